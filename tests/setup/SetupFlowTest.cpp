// The installer's run with scripted answers: free space, the directory
// tree, the copy with its retry and cancel flows, and the closing messages.

#include "SetupFlow.h"

#include "SetupStrings.h"
#include "SilentUi.h"
#include "support/ScratchDir.h"

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tavo::setup {
namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Answers from scripts and records what was shown.
class ScriptedUi : public SetupUi {
public:
    // Taken from the front, one for each message box of whatever style. A script must therefore
    // also count the boxes that only want an Ok.
    std::deque<MsgAnswer> answers;
    // When the script is used up, Welcome returns nullopt, which means cancelled. A run that comes
    // back to the welcome more often than expected thus ends instead of looping.
    std::deque<std::optional<std::string>> welcomes;
    std::deque<std::optional<std::string>> disks;
    // Holds message texts and "welcome:" entries in one list, in the order they appeared, so that
    // tests can check what followed what.
    std::vector<std::string> shown;
    std::vector<std::string> items;
    std::vector<std::string> diskLabels;
    std::vector<MissingDisk> missing;
    int copiesBeforeCancel = -1; // PumpMessages says "cancelled" after this many calls

    MsgAnswer MsgBox(const std::string& text, MsgStyle style) override {
        shown.push_back(text);
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        // Without a script a failure ends the run: Cancel on a retry question, then Yes when asked
        // whether to give up.
        return style == MsgStyle::RetryCancel ? MsgAnswer::Cancel
               : style == MsgStyle::YesNo     ? MsgAnswer::Yes
                                              : MsgAnswer::Ok;
    }
    std::optional<std::string> Welcome(const std::string&, const std::string& defDir) override {
        shown.push_back("welcome:" + defDir);
        if (welcomes.empty()) return std::nullopt;
        auto w = welcomes.front();
        welcomes.pop_front();
        return w;
    }
    // The request is recorded before an answer is looked for, so it is seen even when the dialog
    // is then cancelled.
    std::optional<std::string> InsertDisk(const std::string&, const MissingDisk& disk) override {
        diskLabels.push_back(disk.diskLabel);
        missing.push_back(disk);
        if (disks.empty()) return std::nullopt;
        auto d = disks.front();
        disks.pop_front();
        return d;
    }
    void StatusShow() override {}
    void StatusHide() override {}
    void StatusStep(const std::string&) override {}
    void StatusItem(const std::string& t) override { items.push_back(t); }
    void StatusJob(int) override {}
    void StatusComplete(int) override {}
    // With 3 the first three calls return false while the count falls to 0, the fourth returns
    // true and leaves -1, and later calls return false again. The cancel is thus reported once,
    // and the initial -1 never reports it.
    bool PumpMessages() override { return copiesBeforeCancel >= 0 && copiesBeforeCancel-- == 0; }
};

// After the description and the name, a [Files] line has the directory number and then the disk
// number: DATA.DAT belongs in BIN and comes from "Disk two". Directory 1 is ".", the destination
// itself. SpaceNeeded is in K.
constexpr const char* kInf = "[Application]\r\nAppName = My App\r\nDefDir = ~/MyApp\r\n"
                             "SpaceNeeded = 10\r\nDefPMGroup = MYAPP.GRP, My Tools\r\n"
                             "[Disks]\r\n1 = Disk one\r\n2 = Disk two\r\n"
                             "[Dirs]\r\n1 = .\r\n2 = BIN\r\n"
                             "[Files]\r\nReadme, README.TXT, 1, 1, N\r\nProgram, PROG, 2, 1, N\r\n"
                             "Data, DATA.DAT, 2, 2, N\r\n";

// A source disk with the files of kInf; DATA.DAT only when withDisk2.
struct Distribution {
    tavo_test::ScratchDir dir;
    fs::path source;
    fs::path disk2;
    explicit Distribution(bool withDisk2 = true, const std::string& inf = kInf) {
        source = dir / "DISK1";
        disk2 = dir / "DISK2";
        fs::create_directories(source / "BIN");
        fs::create_directories(disk2 / "BIN");
        std::ofstream(source / "SETUP.INF", std::ios::binary) << inf;
        std::ofstream(source / "README.TXT", std::ios::binary) << "read me\n";
        // Takes four blocks of 65535 bytes, the last one with 3395, so the copy has to loop.
        std::ofstream(source / "BIN" / "PROG", std::ios::binary) << std::string(200000, 'p');
        // Marked executable so that a test can see whether the mode reaches the installed file.
        fs::permissions(source / "BIN" / "PROG", fs::perms::owner_exec, fs::perm_options::add);
        // DISK1 has the file by default. Otherwise only DISK2 has it and the run must ask for the
        // second disk.
        std::ofstream(withDisk2 ? source / "BIN" / "DATA.DAT" : disk2 / "BIN" / "DATA.DAT",
                      std::ios::binary)
            << "data";
    }
    // Gives a run that meets no obstacle: the free space is a fixed 2000K against the 10K needed,
    // and registering the group succeeds without a program manager. Tests replace single members
    // to make a step fail.
    SetupRun Run(const fs::path& dest) const {
        SetupRun run;
        // The separator at the end matters to tests that compare this text with the place the
        // dialog names.
        run.sourceDir = source.string() + "/";
        run.destination = dest.string();
        run.diskFree = [](const std::string&) { return DiskFree{1000, 4, 512}; };
        run.registerGroup = [](SetupRecords&, const std::string&) { return true; };
        return run;
    }
};

TEST(SetupFreeSpace, ClustersSectorsBytes) {
    // Clusters times sectors times bytes, in K: 1000 * 4 * 512 / 1024 = 2000. The large case below
    // is 2^30 * 8 * 512 / 1024 = 2^32, one more than 32 bits can hold.
    EXPECT_EQ(FreeSpaceK({1000, 4, 512}), 2000u);
    EXPECT_EQ(FreeSpaceK({0, 4, 512}), 0u);
    // A few terabytes: no 32-bit wrap.
    EXPECT_EQ(FreeSpaceK({1ull << 30, 8, 512}), 4ull << 30);
    // The space is asked for before the destination is created, so a path that does not exist must
    // still give a figure.
    EXPECT_GT(FreeSpaceK(GetDiskFreeSpace("/no/such/dir/below/root")), 0u);
}

TEST(SetupFreeSpace, NotEnoughShowsTheDriveAndAsksAgain) {
    Distribution d;
    SetupRun run = d.Run(d.dir / "app");
    // 2 * 1 * 1024 bytes are 2K, less than the 10K that kInf asks for.
    run.diskFree = [](const std::string&) { return DiskFree{2, 1, 1024}; };
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // The welcome has one scripted answer. After the message it is shown again, finds the script
    // empty and so ends the run as cancelled.
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::Cancelled);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[1], "The disk of " + (d.dir / "app").string() +
                               " contains 2K of free disk space.\nSetup requies a minimum of "
                               "10K.\nPlease select another drive.");
    EXPECT_EQ(ui.shown[2], "welcome:" + (d.dir / "app").string());
    // The space is checked before anything is created.
    EXPECT_FALSE(fs::exists(d.dir / "app"));
}

TEST(SetupPaths, TrailingSeparatorOrNoneGiveTheSamePaths) {
    for (const char* base : {"/opt/app", "/opt/app/"}) {
        EXPECT_EQ(ComposeFilePath(base, "BIN", "PROG"), "/opt/app/BIN/PROG");
        // The directory "." must leave no trace in the path.
        EXPECT_EQ(ComposeFilePath(base, ".", "PROG"), "/opt/app/PROG");
        EXPECT_EQ(ComposePath(MakeFullPath(base), "BIN"), "/opt/app/BIN");
    }
    EXPECT_EQ(MakeFullPath("/opt/x/../app"), "/opt/app");
    // An empty path stays empty instead of turning into the current directory.
    EXPECT_EQ(MakeFullPath(""), "");
    // The tilde can only be checked against a HOME that is set and absolute.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        EXPECT_EQ(MakeFullPath("~/App"), (fs::path(home) / "App").lexically_normal().string());
    }
    EXPECT_EQ(MakeFullPath("rel"), (fs::current_path() / "rel").string());

    // And the same files are installed either way.
    for (const char* tail : {"", "/"}) {
        // New for each pass, so the second installation cannot pass thanks to files left by the
        // first.
        Distribution d;
        const std::string dest = (d.dir / "app").string() + tail;
        SetupRun run = d.Run(dest);
        ScriptedUi ui;
        ui.welcomes = {dest};
        EXPECT_EQ(WinMain(ui, run), SetupOutcome::Installed) << tail;
        EXPECT_TRUE(fs::exists(d.dir / "app" / "BIN" / "DATA.DAT"));
        EXPECT_TRUE(fs::exists(d.dir / "app" / "README.TXT"));
    }
}

TEST(SetupCopy, InstallsEveryFileWithItsTimeAndModes) {
    Distribution d;
    // Far enough back that a file which merely got the time of the copy could not match.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(d.source / "BIN" / "PROG", old);
    // The mask can only be read by setting it, so the old value is kept here to be put back later.
    const mode_t mask = ::umask(0);
    ::umask(0); // even so, nothing is made writable by everyone
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // Stored and checked only after the mask is restored: a failing ASSERT leaves the function at
    // once, and the open mask would then hold for the tests that follow.
    const SetupOutcome outcome = WinMain(ui, run);
    ::umask(mask);
    ASSERT_EQ(outcome, SetupOutcome::Installed);
    EXPECT_EQ(ui.shown.back(), MsgBoxText(IDS_INSTALLED));
    const fs::path prog = d.dir / "app" / "BIN" / "PROG";
    EXPECT_EQ(ReadAll(prog), std::string(200000, 'p')); // several 65535-byte blocks
    EXPECT_EQ(fs::last_write_time(prog), old);
    for (const fs::path& p : {d.dir / "app", d.dir / "app" / "BIN", prog}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << p;
    }
    EXPECT_TRUE(fs::status(prog).permissions() != fs::perms::none &&
                (fs::status(prog).permissions() & fs::perms::owner_exec) != fs::perms::none);
    // No temporary file stays beside the installed ones.
    int entries = 0;
    // PROG and DATA.DAT are the two files kInf puts into BIN, so a third entry would be a leftover
    // of the copy.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.dir / "app" / "BIN"))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(SetupCopy, MissingDiskDialogThenOkFromTheNewSource) {
    Distribution d(false);
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // Given without a separator at the end, which the run has to accept for a source as well.
    ui.disks = {d.disk2.string()};
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::Installed);
    EXPECT_EQ(ui.diskLabels, std::vector<std::string>{"Disk two"});
    // The dialog names the file and where it was looked for, and offers the
    // second disk's folder.
    ASSERT_EQ(ui.missing.size(), 1u);
    EXPECT_EQ(ui.missing[0].file, "BIN/DATA.DAT");
    EXPECT_EQ(ui.missing[0].lookedIn, run.sourceDir);
    // DISK1 in the source becomes DISK2, offered because that folder really holds BIN/DATA.DAT.
    // The separator at the end is kept from the old source.
    EXPECT_EQ(ui.missing[0].suggestedSource, d.disk2.string() + "/");
    EXPECT_EQ(MissingFileText(ui.missing[0]),
              "The file BIN/DATA.DAT is not in " + run.sourceDir + ".");
    EXPECT_EQ(ReadAll(d.dir / "app" / "BIN" / "DATA.DAT"), "data");
}

TEST(SetupCopy, TheDisksFolderIsOfferedWhenItHoldsTheFile) {
    tavo_test::ScratchDir dir;
    // Makes a folder with a BIN in it, and the file only on request, so that a disk's folder can
    // exist without being of use.
    auto make = [&](const char* folder, bool withFile) {
        fs::create_directories(dir / folder / "BIN");
        if (withFile) std::ofstream(dir / folder / "BIN" / "DATA.DAT") << "x";
    };
    make("disk1", false);
    make("Disk2", true);
    make("DISK3", false);
    make("DISK12", true);
    make("media", false);
    const std::string root = dir.Path().string() + "/";
    // The number at the end of the source's last folder is exchanged for the wanted disk. When
    // that gives no folder with the file, the source comes back as it was. A folder that is found
    // is returned as it is spelled on the disk, so disk1 leads to Disk2.
    const struct {
        const char* source;
        int disk;
        std::string want;
    } cases[] = {
        {"disk1/", 2, root + "Disk2/"},   // any case, with its separator
        {"disk1", 2, root + "Disk2"},     // or without
        {"disk1/", 3, root + "disk1/"},   // that disk's folder lacks the file
        {"disk1/", 4, root + "disk1/"},   // no folder for that disk
        {"disk1/", 12, root + "DISK12/"}, // not DISK1 followed by a 2
        {"media/", 2, root + "media/"},   // not a disk folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiskFolderFor(root + c.source, c.disk, "BIN", "DATA.DAT"), c.want)
            << c.source << " " << c.disk;
    // An empty source has no folder name to work from and stays empty.
    EXPECT_EQ(DiskFolderFor("", 2, "BIN", "DATA.DAT"), "");
}

TEST(SetupCopy, CancelThenNoRetriesTheSameFile) {
    Distribution d(false);
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // Cancel the insert-disk dialog, say No to giving up; the same file is
    // asked for again, and then found.
    ui.disks = {std::nullopt, d.disk2.string()};
    // Answers the question whether to give up, which follows the cancelled dialog. The No leads
    // back to the dialog for the same file, where the second entry of disks is used.
    ui.answers = {MsgAnswer::No};
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::Installed);
    EXPECT_EQ(ui.diskLabels, (std::vector<std::string>{"Disk two", "Disk two"}));
    EXPECT_EQ(std::count(ui.shown.begin(), ui.shown.end(), MsgBoxText(IDS_CONFIRMCANCEL)), 1);
    EXPECT_TRUE(fs::exists(d.dir / "app" / "BIN" / "DATA.DAT"));
}

TEST(SetupCopy, CancelThenYesEndsNotInstalled) {
    Distribution d(false);
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // Nothing is scripted beyond the welcome: the disk dialog is cancelled, and the question that
    // follows gets its default, Yes.
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::NotInstalled);
    EXPECT_EQ(ui.shown.back(), MsgBoxText(IDS_NOTINSTALLED));
    // What was copied before stays.
    EXPECT_TRUE(fs::exists(d.dir / "app" / "BIN" / "PROG"));
}

TEST(SetupCopy, StatusCancelConfirmedStopsTheCopy) {
    Distribution d;
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    ui.copiesBeforeCancel = 3; // two directory steps and the first file, then Cancel
    // The fourth call reports the cancel, the confirmation gets its default Yes, and the run stops
    // before PROG is copied.
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::NotInstalled);
    EXPECT_TRUE(fs::exists(d.dir / "app" / "README.TXT"));
    EXPECT_FALSE(fs::exists(d.dir / "app" / "BIN" / "PROG"));
}

TEST(SetupCopy, DestinationThatCannotBeWrittenRetriesThenCancels) {
    Distribution d;
    // A directory where the program should go: no file can take its place.
    fs::create_directories(d.dir / "app" / "BIN" / "PROG");
    SetupRun run = d.Run(d.dir / "app");
    ScriptedUi ui;
    ui.welcomes = {(d.dir / "app").string()};
    // Retry answers the first failure, Cancel the second, and Yes confirms giving up.
    ui.answers = {MsgAnswer::Retry, MsgAnswer::Cancel, MsgAnswer::Yes};
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::NotInstalled);
    // Once for the first attempt and once for the retry.
    EXPECT_EQ(std::count(ui.shown.begin(), ui.shown.end(), MsgBoxText(IDS_NODSTFILE)), 2);
}

TEST(CopyFileResults, EachFailureHasItsCode) {
    tavo_test::ScratchDir dir;
    // A length that is a multiple of the block size leaves no short last block to mark the end, so
    // the copy must neither lose the last block nor report it as incomplete.
    const fs::path src = dir.Write("SRC", std::string(65535 * 2, 'x')); // exactly two blocks
    EXPECT_EQ(CopyFile(src.string(), (dir / "DST").string()), COPYFILE_OK);
    EXPECT_EQ(ReadAll(dir / "DST"), std::string(65535 * 2, 'x'));
    // A missing source and a directory as source give the same code. A destination whose folder
    // does not exist counts as a failure of the destination.
    EXPECT_EQ(CopyFile((dir / "NONE").string(), (dir / "D2").string()), COPYFILE_NOSOURCE);
    EXPECT_EQ(CopyFile(dir.Path().string(), (dir / "D3").string()), COPYFILE_NOSOURCE);
    EXPECT_EQ(CopyFile(src.string(), (dir / "NO" / "DIR").string()), COPYFILE_NODEST);
    // A copy that cannot take its destination's place leaves nothing behind.
    fs::create_directories(dir / "BUSY" / "x");
    EXPECT_EQ(CopyFile(src.string(), (dir / "BUSY").string()), COPYFILE_NODEST);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path()))
        ++entries;
    // D2 and D3 were never created, and no partly written copy is left from the attempt on BUSY.
    EXPECT_EQ(entries, 3); // SRC, DST, BUSY
}

TEST(CopyFileResults, AFailedWriteIsReportedAndKeepsTheOldFile) {
    tavo_test::ScratchDir dir;
    const fs::path src = dir.Write("SRC", std::string(300000, 'n'));
    // Finding this text again after the failure shows that the new contents do not go straight
    // into the old file.
    std::ofstream(dir / "DST") << "old";
    // Files may not grow past 100000 bytes for the moment: the write fails
    // part way, as on a full disk.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that CopyFile can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it is lifted before any check runs: a failing
    // check may want to write as well.
    const COPYFILE_ERROR result = CopyFile(src.string(), (dir / "DST").string());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, COPYFILE_INCOMPLETE);
    EXPECT_EQ(ReadAll(dir / "DST"), "old");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path()))
        ++entries;
    // SRC and the old DST. The part that was written before the failure must be gone.
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(MsgBoxText(IDS_COPYINCOMPLETE, "/d/F"),
              "The /d/F file could not be copied completely.\nCheck the disk and its free space, "
              "then try again or cancel Setup.");
}

TEST(SetupRefusals, NamesOutsideTheDestinationStopBeforeAnything) {
    // One name climbs out of the destination with "..", the other is absolute.
    for (const char* dirs : {"[Dirs]\r\n1 = ../OUT\r\n", "[Dirs]\r\n1 = /tmp/OUT\r\n"}) {
        Distribution d(true, std::string("[Application]\r\nAppName = A\r\n[Disks]\r\n1 = D\r\n") +
                                 dirs + "[Files]\r\nReadme, README.TXT, 1, 1, N\r\n");
        SetupRun run = d.Run(d.dir / "app");
        ScriptedUi ui;
        ui.welcomes = {(d.dir / "app").string()};
        EXPECT_EQ(WinMain(ui, run), SetupOutcome::BadInf);
        // A single entry, the refusal itself, shows that the welcome was never reached.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_NE(ui.shown[0].find("are refused"), std::string::npos) << ui.shown[0];
        EXPECT_FALSE(fs::exists(d.dir / "app"));
        // This is where ../OUT would have led from the destination.
        EXPECT_FALSE(fs::exists(d.dir / "OUT"));
    }
}

TEST(SetupMessages, MissingInfAndRegistrationResult) {
    tavo_test::ScratchDir dir;
    // The members for free space and the group stay unset, as a run without SETUP.INF ends before
    // it needs them.
    SetupRun run;
    run.sourceDir = dir.Path().string();
    ScriptedUi ui;
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::NoInf);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], "The " + (dir / "SETUP.INF").string() +
                               " file cannot be found. \nPlease verify the diskette.");

    Distribution d;
    SetupRun failing = d.Run(d.dir / "app");
    // The files are in place by the time this is called, so a refusal changes the closing message
    // and the outcome but does not undo the copy.
    failing.registerGroup = [](SetupRecords&, const std::string&) { return false; };
    ScriptedUi ui2;
    ui2.welcomes = {(d.dir / "app").string()};
    EXPECT_EQ(WinMain(ui2, failing), SetupOutcome::InstalledNoGroup);
    EXPECT_EQ(ui2.shown.back(), "Setup has installed the program successfully\nbut could not "
                                "added it to the Program Manager.");
}

TEST(SetupTree, MissingParentsAreCreated) {
    Distribution d;
    // Two levels above the destination are missing, so creating only the last directory would not
    // be enough.
    const fs::path dest = d.dir / "no" / "such" / "app";
    SetupRun run = d.Run(dest);
    ScriptedUi ui;
    ui.welcomes = {dest.string()};
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::Installed);
    EXPECT_EQ(ReadAll(dest / "README.TXT"), "read me\n");
    EXPECT_EQ(ReadAll(dest / "BIN" / "DATA.DAT"), "data");
    // Made as the destination is: never writable by everyone.
    EXPECT_EQ(fs::status(d.dir / "no").permissions() & fs::perms::others_write, fs::perms::none);
}

TEST(SetupTree, ParentThatIsAFileGives1004AndTheWelcomeAgain) {
    Distribution d;
    // A plain file where a directory is needed: nothing can be created below it, whatever the
    // permissions.
    std::ofstream(d.dir / "file") << "x";
    const fs::path dest = d.dir / "file" / "app";
    SetupRun run = d.Run(dest);
    ScriptedUi ui;
    ui.welcomes = {dest.string()};
    // The failure leads back to the welcome so that another place can be chosen. The script has no
    // second answer, which ends the run.
    EXPECT_EQ(WinMain(ui, run), SetupOutcome::Cancelled);
    ASSERT_GE(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[1], MsgBoxText(IDS_NODIR, dest.string()));
    EXPECT_EQ(ui.shown[2].rfind("welcome:", 0), 0u);
}

TEST(SetupTree, ALinkPlantedInTheDestinationIsNotFollowed) {
    // A link at a [Dirs] entry, and one planted while the files are copied.
    for (const bool duringCopy : {false, true}) {
        Distribution d;
        // A directory beside the destination that the link points to. It must still be empty at
        // the end, which shows that no file was written through the link.
        const fs::path dest = d.dir / "app", elsewhere = d.dir / "elsewhere";
        fs::create_directories(dest);
        fs::create_directories(elsewhere);
        // In this pass the link is there before the run, so it is met while the directories are
        // made.
        if (!duringCopy) fs::create_directory_symlink(elsewhere, dest / "BIN");
        SetupRun run = d.Run(dest);
        ScriptedUi ui;
        ui.welcomes = {dest.string()};
        if (duringCopy) {
            // Two pumps make the tree, README.TXT goes with the third; at the
            // fourth, before PROG, BIN is swapped for a link.
            struct Planting : ScriptedUi {
                fs::path bin, target;
                int pumps = 0;
                bool PumpMessages() override {
                    // Counts the calls, as they are the only point where the test gets control
                    // during the copy. BIN is still empty then, because README.TXT goes to the
                    // destination itself.
                    if (++pumps == 4) {
                        fs::remove_all(bin);
                        fs::create_directory_symlink(target, bin);
                    }
                    // Never reports a cancel, so the run can only stop because of the link.
                    return false;
                }
            } planting;
            planting.bin = dest / "BIN";
            planting.target = elsewhere;
            planting.welcomes = ui.welcomes;
            // The outcomes of the two passes differ by stage: during the copy the run ends as not
            // installed, while a link met earlier leads back to the welcome, which has no further
            // answer and counts as cancelled.
            EXPECT_EQ(WinMain(planting, run), SetupOutcome::NotInstalled);
            EXPECT_NE(std::find(planting.shown.begin(), planting.shown.end(),
                                MsgBoxText(IDS_DIRLINK, (dest / "BIN").string())),
                      planting.shown.end());
        } else {
            EXPECT_EQ(WinMain(ui, run), SetupOutcome::Cancelled);
            ASSERT_GE(ui.shown.size(), 2u);
            EXPECT_EQ(ui.shown[1], MsgBoxText(IDS_DIRLINK, (dest / "BIN").string()));
        }
        EXPECT_TRUE(fs::is_empty(elsewhere)) << duringCopy;
    }
}

TEST(SetupInfLimit, LongerThan10240BytesIsRefusedBeforeAnything) {
    // The longest size that is accepted and the first that is not.
    for (const std::size_t size : {std::size_t{10240}, std::size_t{10241}}) {
        // Comment lines pad the file to the size; every entry stays early.
        std::string inf = kInf;
        const std::string pad = ";" + std::string(60, 'x') + "\r\n";
        // Each padding line has 63 bytes. For 10240 the 251 bytes of kInf and 158 such lines make
        // 10205.
        while (inf.size() + pad.size() <= size)
            inf += pad;
        // Fills the gap exactly: the 35 bytes left for 10240 become ';' and 34 letters. At least
        // one byte must be left for the ';', or the count would wrap below zero, so check this
        // when kInf changes.
        inf += ";" + std::string(size - inf.size() - 1, 'y');
        ASSERT_EQ(inf.size(), size);
        Distribution d(true, inf);
        SetupRun run = d.Run(d.dir / "app");
        ScriptedUi ui;
        ui.welcomes = {(d.dir / "app").string()};
        if (size == kSetupInfMaxBytes) {
            EXPECT_EQ(WinMain(ui, run), SetupOutcome::Installed);
            EXPECT_TRUE(fs::exists(d.dir / "app" / "BIN" / "DATA.DAT"));
            continue;
        }
        EXPECT_EQ(WinMain(ui, run), SetupOutcome::BadInf);
        // Only the refusal was shown, so the length is checked before the welcome.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], "The " + (d.source / "SETUP.INF").string() +
                                   " file is longer than 10,240 bytes, the most Setup "
                                   "reads.\nNothing was installed.");
        EXPECT_FALSE(fs::exists(d.dir / "app"));
        EXPECT_EQ(SilentExitCode(SetupOutcome::BadInf), 1);
    }
}

TEST(SilentUi, AnswersAndExitCodes) {
    std::ostringstream err;
    SilentUi ui(err);
    // The offered directory is accepted once. A second welcome means that the first choice failed,
    // and since nobody can choose another, the answer is to cancel, which keeps the run from
    // looping.
    EXPECT_EQ(ui.Welcome("A", "/d"), std::optional<std::string>("/d"));
    EXPECT_EQ(ui.Welcome("A", "/d"), std::nullopt);
    // Nobody can change a disk in a silent run, so the dialog turns into a line on the error
    // stream and a cancel.
    EXPECT_EQ(ui.InsertDisk("A", {"Disk two", "BIN/DATA.DAT", "/src/", "/src/"}), std::nullopt);
    EXPECT_NE(
        err.str().find("Setup needs the following disk(s): Disk two. The file BIN/DATA.DAT is "
                       "not in /src/.\n"),
        std::string::npos)
        << err.str();
    // Cancel here and Yes below work together: a failure is not retried, and the question about
    // giving up is then confirmed, so the run ends by itself.
    EXPECT_EQ(ui.MsgBox("Cannot create", MsgStyle::RetryCancel), MsgAnswer::Cancel);
    EXPECT_EQ(ui.MsgBox("Sure?", MsgStyle::YesNo), MsgAnswer::Yes);
    EXPECT_NE(err.str().find("Cannot create\nSure?\n"), std::string::npos);
    EXPECT_EQ(SilentExitCode(SetupOutcome::Installed), 0);
    // The files are installed in this case, yet a calling script must be able to see that the menu
    // group is missing.
    EXPECT_NE(SilentExitCode(SetupOutcome::InstalledNoGroup), 0);
    EXPECT_NE(SilentExitCode(SetupOutcome::NotInstalled), 0);
    EXPECT_NE(SilentExitCode(SetupOutcome::BadInf), 0);
}

} // namespace
} // namespace tavo::setup
