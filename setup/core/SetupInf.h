#pragma once
// SETUP.INF: the records it fills, the one request interface through which
// every step of the installer reads them, and the checks made before
// anything is copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::setup {

// The most bytes of SETUP.INF the installer reads; a longer file is
// refused as a whole (a cut one would install part of the distribution).
inline constexpr std::size_t kSetupInfMaxBytes = 10240;

struct SETUPINFO {
    char szAppName[40];
    char szDefDir[66];
    uint16_t wSpaceNeeded;
    char szPMGroupFileName[14];
    char szPMGroupName[30];
    uint16_t wNumDisks;
    uint16_t wNumDirs;
    uint16_t wNumFiles;
    uint16_t wNumPMFiles;
};

struct DISKINFO {
    uint16_t wNum;
    char szDesc[50];
};

struct DIRINFO {
    uint16_t wNum;
    char szDesc[30];
};

struct FILEINFO {
    char szDesc[50];
    char szFileName[14];
    uint16_t wDirNum;
    uint16_t wDiskNum;
    int16_t fCompressed;
};

struct PMINFO {
    char szFileName[14];
    char szDesc[30];
    char szIconFileName[14];
    uint16_t wIconPos;
};

inline constexpr std::size_t kMaxDisks = 10;
inline constexpr std::size_t kMaxDirs = 25;
inline constexpr std::size_t kMaxFiles = 200;
inline constexpr std::size_t kMaxPMFiles = 20;

// What the reader met that the records cannot hold: reported by
// CheckSetupInfo before anything is copied.
struct SetupInfProblem {
    enum Kind { ShortFilesLine, ShortPMLine, TooManyEntries } kind;
    int line;            // 1-based line of the file
    std::string section; // as the section is named in the file's own table
};

struct SetupRecords {
    SETUPINFO SetupInfo{};
    std::array<DISKINFO, kMaxDisks> DiskInfo{};
    std::array<DIRINFO, kMaxDirs> DirInfo{};
    std::array<FILEINFO, kMaxFiles> FileInfo{};
    std::array<PMINFO, kMaxPMFiles> PMInfo{};
    std::vector<SetupInfProblem> problems;
};

enum SETUPINFOMSG : int {
    SI_READFILE = 0,
    SI_APPNAME = 1,
    SI_DEFDIR = 2,
    SI_SPACENEEDED = 3,
    SI_NUMDISKS = 4,
    SI_DISKDESC = 5,
    SI_DISKPOS = 6,
    SI_NUMDIRS = 7,
    SI_DIRDESC = 8,
    SI_DIRPOS = 9,
    SI_NUMFILES = 10,
    SI_FILEDESC = 11,
    SI_FILENAME = 12,
    SI_FILEDIR = 13,
    SI_FILEDISK = 14,
    SI_FILECOMPRESSED = 15,
    SI_FINDFILEDIR = 16,
    SI_PMGROUPNAME = 17,
    SI_PMGROUPFILENAME = 18,
    SI_NUMPMFILES = 19,
    SI_PMFILENAME = 20,
    SI_PMDESC = 21,
    SI_PMICON = 22,
};

// Results of SI_READFILE.
inline constexpr int32_t kReadDone = 0;
inline constexpr int32_t kReadNoMemory = 1;
inline constexpr int32_t kReadCannotOpen = 2;
// The file is longer than kSetupInfMaxBytes: nothing was read.
inline constexpr int32_t kReadTooLong = 3;

// The leading decimal digits of the text; 0 without any. No sign, no blanks.
long latoi(std::string_view text);

// Fills the records from the file's bytes (only the first kSetupInfMaxBytes
// count; SI_READFILE refuses a longer file before this). The records are
// cleared first.
void ParseSetupInf(std::string_view bytes, SetupRecords& records);

// The request interface. For requests that copy a text, buffer receives it;
// for SI_READFILE and SI_FINDFILEDIR the buffer holds the name asked for.
// Index arguments are 0-based entry positions; one out of range gives an
// empty text and 0. Any other code returns 0.
int32_t SetupInfoSys(SetupRecords& records, int code, int index, std::string& buffer);

// Directory and file names are relative to the destination and the source:
// backslashes count as separators; an absolute name or one with a ".."
// part would reach outside them.
std::string NormaliseInfName(std::string_view name);
bool IsContainedName(std::string_view name);

// Every reason the records cannot be installed as they stand, as the texts
// shown to the user; empty when they can.
std::vector<std::string> CheckSetupInfo(SetupRecords& records);

} // namespace tavo::setup
