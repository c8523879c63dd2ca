#pragma once
// The master files of the market-data directories and the listing lines
// the data-directory browser shows: "MASTER" (MetaStock and Computrac,
// 53-byte records after a header record) and "QMASTER" (CSI, 64-byte
// records up to the "99999" end marker).

#include "formats/MbfBytes.h"
#include "support/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

inline constexpr std::size_t kMasterRecord = 53;
inline constexpr std::size_t kQMasterRecord = 64;
// A listing line holds at most this many characters.
inline constexpr std::size_t kListingLineMax = 99;

struct MasterRecord {
    std::uint8_t fileNumber = 0; // data file "F%d.dat", descriptor "F%d.dop"
    std::uint8_t recordLength = 0;
    std::uint8_t fieldsPerRecord = 0;
    std::string name;   // up to 15 characters, to its first NUL
    std::string symbol; // up to 13 characters, to its first NUL
    float firstDate = 0.0f, lastDate = 0.0f;
    char period = ' ';
};
MasterRecord ParseMasterRecord(const unsigned char* record);

struct QMasterRecord {
    bool end = false;   // "99999" in place of the name
    std::string name;   // 19 characters
    std::string symbol; // 5 characters
    char period = ' ';
    char kind = ' ';
    std::int16_t priceCode = 0;
};
// Turns the record's zero bytes into blanks first, as the listing does.
QMasterRecord ParseQMasterRecord(unsigned char* record);

// The listing lines (i is the 0-based entry number).
std::string MasterLine(int i, const MasterRecord& record);
std::string QMasterLine(int i, const QMasterRecord& record);

struct MasterListing {
    std::vector<std::string> lines;
    std::int16_t count = -1; // -1 until a master file has been read
};

// The most entries a listing holds for the setting.
std::int32_t ListingCapacity(std::int16_t maxListedFiles);

// Reads a master file into the listing, with the browser's messages; a
// null source is a master file that cannot be opened. False on failure.
bool ListMaster(ByteSource* master, std::int16_t maxListedFiles, bool stepMessages,
                Messages& messages, MasterListing& listing);
bool ListQMaster(ByteSource* qmaster, std::int16_t maxListedFiles, Messages& messages,
                 MasterListing& listing);

inline constexpr const char* kMasterMissing =
    "Error - Cannot find the master file 'master' in the selected directory.";
inline constexpr const char* kQMasterMissing =
    "Error - Cannot find the master file 'qmaster' in the selected directory.";
inline constexpr const char* kQMasterErrors =
    "Warning - The master file 'qmaster' may contain errors.";
inline constexpr const char* kMasterCorrupted = "Error - Master file corrupted.";
inline constexpr const char* kMasterErrors = "Warning - Master file may contain errors.";
inline constexpr const char* kMasterEmpty =
    "Error - total number of files in the Master file is found to be zero";

} // namespace tavo
