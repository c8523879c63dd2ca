#pragma once
// The master files of the market-data directories and the listing lines
// the data-directory browser shows: "MASTER" (MetaStock and Computrac,
// 53-byte records after a header record), "XMASTER" (newer MetaStock
// directories keep their securities past the 255th there, 150-byte
// records after a header record) and "QMASTER" (CSI, 64-byte records up
// to the "99999" end marker).

#include "formats/MbfBytes.h"
#include "support/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

inline constexpr std::size_t kMasterRecord = 53;
inline constexpr std::size_t kQMasterRecord = 64;
inline constexpr std::size_t kXMasterRecord = 150;
// A listing line holds at most this many characters.
inline constexpr std::size_t kListingLineMax = 99;

struct MasterRecord {
    // Data file "F%d.dat" (from XMASTER "F%d.mwd"), descriptor "F%d.dop".
    std::uint16_t fileNumber = 0;
    std::uint8_t recordLength = 0;
    std::uint8_t fieldsPerRecord = 0;
    // Up to 15 and 13 characters (XMASTER 46 and 15), to the first NUL.
    std::string name;
    std::string symbol;
    // YYMMDD, with a leading 1 from 2000 on.
    float firstDate = 0.0f, lastDate = 0.0f;
    char period = ' ';
    bool extended = false; // an XMASTER record
};
MasterRecord ParseMasterRecord(const unsigned char* record);
// An XMASTER record: the dates, stored there as whole YYYYMMDD numbers,
// in the form of MASTER's; the record holds one field per bit set in its
// field mask.
MasterRecord ParseXMasterRecord(const unsigned char* record);
// The data and descriptor file names of a record.
std::string MasterDataFileName(const MasterRecord& record);
std::string MasterDescriptorFileName(const MasterRecord& record);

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
    // The first entries come from MASTER, the rest from XMASTER in its
    // record order.
    std::int16_t masterEntries = 0;
};

// The most entries a listing holds for the setting.
std::int32_t ListingCapacity(std::int16_t maxListedFiles);

// Reads a master file into the listing, with the browser's messages; a
// null source is a master file that cannot be opened. False on failure.
// The XMASTER entries, when there is such a file, follow MASTER's; the
// listing limit counts them all. A directory with an XMASTER alone lists it.
bool ListMaster(ByteSource* master, ByteSource* xmaster, std::int16_t maxListedFiles,
                bool stepMessages, Messages& messages, MasterListing& listing);
inline bool ListMaster(ByteSource* master, std::int16_t maxListedFiles, bool stepMessages,
                       Messages& messages, MasterListing& listing) {
    return ListMaster(master, nullptr, maxListedFiles, stepMessages, messages, listing);
}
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
inline constexpr const char* kXMasterErrors =
    "Warning - The master file 'xmaster' may contain errors.";
inline constexpr const char* kMasterEmpty =
    "Error - total number of files in the Master file is found to be zero";

} // namespace tavo
