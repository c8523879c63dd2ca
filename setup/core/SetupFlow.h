#pragma once
// The installer's run: read SETUP.INF, ask for the destination, check the
// free space, create the directory tree, copy the files, register the menu
// group and report. The windows are behind SetupUi; every answer that
// changes the course of the run comes back through it.

#include "SetupFiles.h"
#include "SetupInf.h"

#include <functional>
#include <optional>
#include <string>

namespace tavo::setup {

enum class MsgStyle { Info, Warning, RetryCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Retry, Yes, No };

// What the insert-disk dialog asks for: the label of the disk that holds
// the missing file, the file as it lies on that disk ("BIN/DATA.DAT"), the
// source directory it is not in, and the directory the dialog's edit
// starts with (the disk's own folder beside the first, when the
// distribution has one that holds the file).
struct MissingDisk {
    std::string diskLabel;
    std::string file;
    std::string lookedIn;
    std::string suggestedSource;
};

// "The file BIN/DATA.DAT is not in /media/DISK1/."
std::string MissingFileText(const MissingDisk& disk);

// The folder of disk n beside the source, when the source is a disk folder
// ("DISK1", any case) and that folder holds the file; else the source.
std::string DiskFolderFor(const std::string& source, int diskNumber, const std::string& dir,
                          const std::string& file);

class SetupUi {
public:
    virtual ~SetupUi() = default;
    // A message box with the caption "Setup - Korlane".
    virtual MsgAnswer MsgBox(const std::string& text, MsgStyle style) = 0;
    // The welcome dialog with the edit preset to defDir: the text taken on
    // OK, nothing on Cancel.
    virtual std::optional<std::string> Welcome(const std::string& caption,
                                               const std::string& defDir) = 0;
    // The insert-disk dialog (it beeps when shown): the new source directory
    // on OK, nothing on Cancel.
    virtual std::optional<std::string> InsertDisk(const std::string& caption,
                                                  const MissingDisk& disk) = 0;
    // The status dialog. Showing it enables Cancel, clears both texts and
    // sets the bar to 0 of 0.
    virtual void StatusShow() = 0;
    virtual void StatusHide() = 0;
    virtual void StatusStep(const std::string& text) = 0;
    virtual void StatusItem(const std::string& text) = 0;
    virtual void StatusJob(int parts) = 0;
    virtual void StatusComplete(int parts) = 0;
    // Lets pending window messages run; true once the user has confirmed
    // Cancel in the status dialog (its button is then disabled).
    virtual bool PumpMessages() = 0;
};

// The status dialog's Cancel: asks 1005 and, on Yes, is to disable the
// button. True on Yes.
bool ConfirmStatusCancel(SetupUi& ui);

// The welcome dialog's OK is enabled only while its edit is not empty.
inline bool WelcomeOkEnabled(const std::string& text) {
    return !text.empty();
}

// Creates the destination and every [Dirs] entry below it, one level each.
bool CreateDstDirTree(SetupRecords& records, SetupUi& ui, const std::string& destination);

// Copies every [Files] entry; source may be changed by the insert-disk
// dialog. False when cancelled.
bool CopyAllFiles(SetupRecords& records, SetupUi& ui, const std::string& destination,
                  std::string& source);

enum class SetupOutcome {
    NoInf,            // SETUP.INF missing or unreadable
    BadInf,           // SETUP.INF names something that cannot be installed
    Cancelled,        // the welcome dialog was cancelled
    NotInstalled,     // copying failed or was cancelled (1006)
    Installed,        // copied and registered (1009)
    InstalledNoGroup, // copied, registration failed (1010)
};

struct SetupRun {
    // The directory of SETUP.INF and the distribution, with its separator.
    std::string sourceDir;
    // The destination to propose instead of DefDir.
    std::optional<std::string> destination;
    // The free space of the drive that holds a path.
    std::function<DiskFree(const std::string&)> diskFree = GetDiskFreeSpace;
    // The menu registration; true when every command was accepted.
    std::function<bool(SetupRecords&, const std::string& destination)> registerGroup;
};

SetupOutcome WinMain(SetupUi& ui, SetupRun& run);

} // namespace tavo::setup
