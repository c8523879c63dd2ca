/*
 * Runs an installation from reading SETUP.INF to registering the menu group, putting every
 * question and message through SetupUi. WinMain fills one SetupRecords, stops if CheckSetupInfo
 * finds problems, and repeats the welcome dialog until a destination has enough space and its tree
 * is made. CreateDstDirTree has to succeed before CopyAllFiles, which makes no directories itself.
 * The source directory goes to CopyAllFiles by reference, so a folder chosen for one missing file
 * also serves the files after it.
 */
#include "SetupFlow.h"

#include "SetupStrings.h"
#include "support/TextCase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tavo::setup {

std::string MissingFileText(const MissingDisk& disk) {
    return "The file " + disk.file + " is not in " + disk.lookedIn + ".";
}

// For the source "/media/disk1/" and disk 2 this lists /media, takes an entry such as "Disk2" and
// returns "/media/Disk2/" if the file lies there. The result is only a suggestion for the
// insert-disk dialog; the copy goes on from what the user confirms.
std::string DiskFolderFor(const std::string& source, int diskNumber, const std::string& dir,
                          const std::string& file) {
    namespace fs = std::filesystem;
    if (source.empty()) return source;
    fs::path folder = fs::path(source);
    // After a trailing separator the last part is empty, so the folder's name is one step up.
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = folder.filename().string();
    // At least one digit has to follow: "DISK12" matches, while "DISK" and "DISK1A" do not.
    const bool diskFolder =
        name.size() > 4 && EqualsIgnoringCase(std::string_view(name).substr(0, 4), "DISK") &&
        std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!diskFolder) return source;
    const std::string wanted = "DISK" + std::to_string(diskNumber);
    std::error_code ec;
    // The parent is listed rather than the name composed, because file names may be case-sensitive
    // and the folder may be written "disk2". If the parent cannot be opened the loop has no
    // entries and the source is returned.
    for (const fs::directory_entry& e : fs::directory_iterator(folder.parent_path(), ec)) {
        if (!EqualsIgnoringCase(e.path().filename().string(), wanted) || !e.is_directory(ec))
            continue;
        // The disk folder written as the source was: with its separator.
        const std::string candidate =
            e.path().string() + (source.back() == '/' ? std::string("/") : std::string());
        if (fs::is_regular_file(ComposeFilePath(candidate, dir, file), ec)) return candidate;
    }
    return source;
}

bool ConfirmStatusCancel(SetupUi& ui) {
    return ui.MsgBox(MsgBoxText(IDS_CONFIRMCANCEL), MsgStyle::YesNo) == MsgAnswer::Yes;
}

bool CreateDstDirTree(SetupRecords& r, SetupUi& ui, const std::string& destination) {
    std::string text;
    const int dirs = SetupInfoSys(r, SI_NUMDIRS, 0, text);
    ui.StatusStep(kStepCreatingTree);
    // The destination itself counts as one part. With three entries the job is 4, and the last of
    // them, j = 2, reports 4.
    ui.StatusJob(dirs + 1);
    ui.StatusComplete(0);
    ui.StatusItem(destination);
    // The folders above the destination are made as well: the user named
    // the place, not only its last level.
    if (!MakeDirectories(destination)) {
        ui.MsgBox(MsgBoxText(IDS_NODIR, destination), MsgStyle::Info);
        return false;
    }
    ui.StatusComplete(1);
    for (int j = 0; j < dirs; ++j) {
        // Checked before each directory, so that Cancel takes effect between two of them. Those
        // already made are left in place.
        if (ui.PumpMessages()) return false;
        SetupInfoSys(r, SI_DIRDESC, j, text);
        const std::string path = ComposePath(destination, NormaliseInfName(text));
        ui.StatusItem(path);
        // Has to come before MakeDirectory, which accepts a link to a directory as a directory
        // that exists.
        if (const std::string link = LinkBelow(destination, NormaliseInfName(text));
            !link.empty()) {
            ui.MsgBox(MsgBoxText(IDS_DIRLINK, link), MsgStyle::Info);
            return false;
        }
        // One level each: a parent comes earlier in the list.
        if (!MakeDirectory(path)) {
            ui.MsgBox(MsgBoxText(IDS_NODIR, path), MsgStyle::Info);
            return false;
        }
        ui.StatusComplete(j + 2);
    }
    return true;
}

namespace {

// One file's way through the copy: try it, and on a failure ask until it is
// done, retried or the whole copy is given up.
enum class FileState { Copy, Ask, ConfirmCancel, Done, CancelAll };

} // namespace

// Each file goes through a small state machine. A failed copy sets answer and moves to Ask, which
// leads back to Copy or on to ConfirmCancel; only Done lets the loop reach the next file. The tree
// from CreateDstDirTree must already exist.
bool CopyAllFiles(SetupRecords& r, SetupUi& ui, const std::string& destination,
                  std::string& source) {
    std::string appName, desc, file, dir, disk;
    SetupInfoSys(r, SI_APPNAME, 0, appName);
    const int files = SetupInfoSys(r, SI_NUMFILES, 0, desc);
    ui.StatusStep(kStepCopying);
    ui.StatusJob(files);
    ui.StatusComplete(0);
    for (int i = 0; i < files; ++i) {
        SetupInfoSys(r, SI_FILEDESC, i, desc);
        SetupInfoSys(r, SI_FILENAME, i, file);
        SetupInfoSys(r, SI_FILEDIR, i, dir);
        SetupInfoSys(r, SI_FILEDISK, i, disk);
        file = NormaliseInfName(file);
        dir = NormaliseInfName(dir);
        // This query returns a flag and leaves its buffer alone, so desc still holds the
        // description shown next.
        const bool compressed = SetupInfoSys(r, SI_FILECOMPRESSED, i, desc) != 0;
        ui.StatusItem(desc);
        const std::string target = ComposeFilePath(destination, dir, file);

        FileState state = FileState::Copy;
        MsgAnswer answer = MsgAnswer::Cancel;
        while (state != FileState::Done) {
            switch (state) {
            case FileState::Copy: {
                // Retries pass through here as well, so a cancel confirmed in the status dialog
                // also ends a file that keeps failing.
                if (ui.PumpMessages()) return false;
                if (compressed) {
                    state = FileState::Done;
                    break;
                }
                // Checked at each file: a link may be planted while copying.
                if (const std::string link = LinkBelow(destination, dir); !link.empty()) {
                    ui.MsgBox(MsgBoxText(IDS_DIRLINK, link), MsgStyle::Info);
                    return false;
                }
                const std::string from = ComposeFilePath(source, dir, file);
                switch (CopyFile(from, target)) {
                case COPYFILE_OK:
                    state = FileState::Done;
                    break;
                case COPYFILE_NOMEMORY:
                    answer = ui.MsgBox(MsgBoxText(IDS_COPYNOMEMORY), MsgStyle::RetryCancel);
                    state = FileState::Ask;
                    break;
                case COPYFILE_NOSOURCE: {
                    MissingDisk missing;
                    missing.diskLabel = disk;
                    missing.file = dir == "." || dir.empty() ? file : dir + "/" + file;
                    missing.lookedIn = source;
                    // The index is checked before it reaches the fixed table; outside it the disk
                    // number is 0.
                    missing.suggestedSource =
                        DiskFolderFor(source,
                                      static_cast<std::size_t>(i) < kMaxFiles
                                          ? r.FileInfo[static_cast<std::size_t>(i)].wDiskNum
                                          : 0,
                                      dir, file);
                    if (auto changed = ui.InsertDisk(appName, missing)) {
                        // Written to the caller's variable, so the later files are looked for in
                        // the new directory first.
                        source = *changed;
                        answer = MsgAnswer::Retry;
                    } else {
                        answer = MsgAnswer::Cancel;
                    }
                    state = FileState::Ask;
                    break;
                }
                case COPYFILE_NODEST:
                    answer = ui.MsgBox(MsgBoxText(IDS_NODSTFILE), MsgStyle::RetryCancel);
                    state = FileState::Ask;
                    break;
                case COPYFILE_INCOMPLETE:
                    answer =
                        ui.MsgBox(MsgBoxText(IDS_COPYINCOMPLETE, target), MsgStyle::RetryCancel);
                    state = FileState::Ask;
                    break;
                }
                break;
            }
            case FileState::Ask:
                // Anything but Cancel tries the same file again, with the source as it is now.
                state = answer == MsgAnswer::Cancel ? FileState::ConfirmCancel : FileState::Copy;
                break;
            case FileState::ConfirmCancel:
                // A No returns to Copy, not to the earlier question: the file is tried once more
                // and asked about only if it fails again.
                state = ui.MsgBox(MsgBoxText(IDS_CONFIRMCANCEL), MsgStyle::YesNo) == MsgAnswer::Yes
                            ? FileState::CancelAll
                            : FileState::Copy;
                break;
            case FileState::CancelAll:
                // Files copied before this one stay in the destination.
                return false;
            case FileState::Done:
                break;
            }
        }
        ui.StatusComplete(i + 1);
    }
    return true;
}

// The order matters: the records are checked before the first question, and the group is
// registered only once every file has been dealt with. A destination that fails leads back to the
// welcome dialog, while a copy that is given up ends the run.
SetupOutcome WinMain(SetupUi& ui, SetupRun& run) {
    SetupRecords records;
    // The text is the path going into the query. A second copy is kept for the messages, as the
    // same variable is passed to a later query.
    std::string text = ComposePath(run.sourceDir, "SETUP.INF");
    const std::string infPath = text;
    switch (SetupInfoSys(records, SI_READFILE, 0, text)) {
    case kReadNoMemory:
        ui.MsgBox(MsgBoxText(IDS_NOMEMORY), MsgStyle::Info);
        return SetupOutcome::NoInf;
    case kReadCannotOpen:
        ui.MsgBox(MsgBoxText(IDS_NOINF, infPath), MsgStyle::Info);
        return SetupOutcome::NoInf;
    case kReadTooLong:
        // A cut file would install part of the distribution and call it done.
        ui.MsgBox(MsgBoxText(IDS_INFTOOLONG, infPath), MsgStyle::Warning);
        return SetupOutcome::BadInf;
    default:
        break;
    }
    // Before anything is asked or copied: names that reach outside the
    // destination or the source, and lines the records could not hold.
    if (const std::vector<std::string> problems = CheckSetupInfo(records); !problems.empty()) {
        std::string message = MsgBoxText(IDS_BADINF, infPath);
        // At most eight problems are listed to keep the box readable; ten give eight lines and
        // "...".
        const std::size_t shown = std::min<std::size_t>(problems.size(), 8);
        for (std::size_t k = 0; k < shown; ++k)
            message += (k ? "\n" : "") + problems[k];
        if (shown < problems.size()) message += "\n...";
        ui.MsgBox(message, MsgStyle::Warning);
        return SetupOutcome::BadInf;
    }

    std::string appName, defDir;
    SetupInfoSys(records, SI_APPNAME, 0, appName);
    SetupInfoSys(records, SI_DEFDIR, 0, defDir);
    // Only changes what the dialog proposes; the user still has to confirm it.
    if (run.destination) defDir = *run.destination;
    const long needed = SetupInfoSys(records, SI_SPACENEEDED, 0, text);

    std::string destination;
    while (true) {
        const std::optional<std::string> typed = ui.Welcome(appName, defDir);
        if (!typed) return SetupOutcome::Cancelled;
        // Kept as typed, so that after a refusal the dialog opens with the user's own text and not
        // the default.
        defDir = *typed;
        destination = MakeFullPath(*typed);
        if (destination.empty()) {
            ui.MsgBox(MsgBoxText(IDS_NODIR, *typed), MsgStyle::Info);
            continue;
        }
        const uint64_t freeK = FreeSpaceK(run.diskFree(destination));
        // The need comes from a 16-bit field, so it is never negative and the cast cannot turn it
        // into a huge number. An exact fit is accepted.
        if (freeK >= static_cast<uint64_t>(needed)) {
            ui.StatusShow();
            const bool created = CreateDstDirTree(records, ui, destination);
            // Hidden on success and failure alike, so the welcome dialog never comes back with the
            // status dialog still open.
            ui.StatusHide();
            if (created) break;
            continue;
        }
        ui.MsgBox(MsgBoxText(IDS_NOSPACE, destination, static_cast<long>(freeK), needed),
                  MsgStyle::Warning);
    }

    ui.StatusShow();
    // A copy, so that another disk folder chosen during the run leaves run.sourceDir as it was.
    std::string source = run.sourceDir;
    const bool copied = CopyAllFiles(records, ui, destination, source);
    ui.StatusHide();
    if (!copied) {
        ui.MsgBox(MsgBoxText(IDS_NOTINSTALLED), MsgStyle::Info);
        return SetupOutcome::NotInstalled;
    }
    // An empty function counts as a failed registration, since calling it would throw. The files
    // are in place by now, so either result is still an installation.
    const bool registered = run.registerGroup && run.registerGroup(records, destination);
    ui.MsgBox(MsgBoxText(registered ? IDS_INSTALLED : IDS_INSTALLEDNOPM), MsgStyle::Info);
    return registered ? SetupOutcome::Installed : SetupOutcome::InstalledNoGroup;
}

} // namespace tavo::setup
