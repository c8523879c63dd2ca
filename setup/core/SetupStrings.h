#pragma once
// The installer's string table, its message-box caption and the fixed texts
// of its dialogs. MsgBoxText formats a string with its arguments.

#include <string>

namespace tavo::setup {

inline constexpr const char* kSetupCaption = "Setup - Korlane";

enum SetupString : int {
    IDS_NOMETER = 1000,
    IDS_NOMEMORY = 1001,
    IDS_NOINF = 1002,
    IDS_NOSPACE = 1003,
    IDS_NODIR = 1004,
    IDS_CONFIRMCANCEL = 1005,
    IDS_NOTINSTALLED = 1006,
    IDS_INSTALLED = 1009,
    IDS_INSTALLEDNOPM = 1010,
    IDS_COPYNOMEMORY = 1011,
    IDS_NODSTFILE = 1012,
    // Our own: a copy that could not be finished (a read or write failed).
    IDS_COPYINCOMPLETE = 1013,
    // Our own: SETUP.INF cannot be installed as it stands.
    IDS_BADINF = 1014,
    // Our own: another installer is already running (silent mode says so).
    IDS_RUNNING = 1015,
    // Our own: SETUP.INF is longer than the installer reads.
    IDS_INFTOOLONG = 1016,
    // Our own: a folder below the destination is a link to another place.
    IDS_DIRLINK = 1017,
};

// The text of a string, or an empty text for a number not in the table.
const char* LoadSetupString(int id);

// The string's text (at most 199 characters of it) formatted with the
// arguments, as printf would; only the table's own texts are formats.
std::string MsgBoxText(int id);
std::string MsgBoxText(int id, const std::string& s);
// IDS_NOSPACE: the destination, its free space and the space needed.
std::string MsgBoxText(int id, const std::string& where, long freeK, long neededK);

inline constexpr const char* kStepCreatingTree = "Creating destination directory tree...";
inline constexpr const char* kStepCopying = "Copying files....";

inline constexpr const char* kWelcomeText1 =
    "Setup will install this application into the following directory on your hard disk.";
inline constexpr const char* kWelcomeText2 =
    "If you want to install in a different directory or drive, enter below:";
inline constexpr const char* kWelcomeCopyTo = "Copy to:";
inline constexpr const char* kInsertDiskText = "Setup needs the following disk(s):";

// The welcome edit takes at most this many characters, the insert-disk edit
// (a source directory) at most kSourceEditMax.
inline constexpr int kWelcomeEditMax = 65;
inline constexpr int kSourceEditMax = 66;

} // namespace tavo::setup
