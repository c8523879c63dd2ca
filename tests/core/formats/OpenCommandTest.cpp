// The Open command's logic with scripted windows: the too-many-files
// question, the dialog guard, the missing-directory fallback, the flags
// and titles by type, and a failed load. Also the directory dialogs' logic.

#include "TextTestSupport.h"
#include "formats/FileTypes.h"
#include "shell/DirectoryPaths.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// The command runs here against FakeUi, which answers each dialog from preset fields, records what
// it was handed and loads nothing: loadOk alone decides whether a window succeeds. OpenFixture
// joins it to real directories, settings and an OpenState that the ui also watches. A run passes
// through the type dialog, then the file dialog or the data browser, then OpenWindow, and the
// counters show how far it got. The last two tests use DirectoryPaths and DirectorySelection
// directly, with no ui.
class FakeUi : public OpenUi {
public:
    int windows = 0;
    std::int16_t choose = kFileSynaptrix;
    std::vector<DialogResult> dialogResults; // then Ok
    std::optional<std::string> file;
    bool browserOk = true;
    bool loadOk = true;
    // What the command did.
    int dialogs = 0, browsed = 0, fileDialogs = 0;
    std::filesystem::path fileDialogDir;
    std::string filter;
    std::unique_ptr<Workbook> opened;
    LoadRequest request;
    bool guardDuringDialog = false;
    // Not owned. While it is null, guardDuringDialog is simply recorded as false.
    OpenState* state = nullptr;

    int WorkbookWindowCount() override { return windows; }
    DialogResult ShowDirectoryPaths(Settings&, std::int16_t& type, bool& steps) override {
        ++dialogs;
        // The guard can be seen only from inside the dialog, since the command has cleared it
        // again by the time it returns.
        guardDuringDialog = state && state->guard;
        DialogResult r = DialogResult::Ok;
        if (!dialogResults.empty()) {
            r = dialogResults.front();
            dialogResults.erase(dialogResults.begin());
        }
        // Type and steps are filled in for every result, Cancel and NotShown included, so the
        // command has to go by the result and not by these values.
        type = choose;
        steps = true;
        return r;
    }
    bool BrowseDataDirectory(std::int16_t, LoadRequest& r) override {
        ++browsed;
        // Copied before the title is changed, so after a cancelled browse it shows the request as
        // the command passed it. After a successful one OpenWindow overwrites it.
        request = r;
        r.title = "IBM(MetaStock)";
        return browserOk;
    }
    std::optional<std::string> ChooseFile(const std::filesystem::path& dir, std::string_view f,
                                          std::string_view) override {
        ++fileDialogs;
        fileDialogDir = dir;
        filter = std::string(f);
        return file;
    }
    WindowResult OpenWindow(std::unique_ptr<Workbook> wb, const LoadRequest& r) override {
        // The workbook is kept even when the load is reported as failed, so a test can look at its
        // title and flags in either case.
        opened = std::move(wb);
        request = r;
        return loadOk ? WindowResult::Loaded : WindowResult::LoadFailed;
    }
};

struct OpenFixture : ::testing::Test {
    // The order of these members matters: settings is built from the path of start, so start has
    // to be declared first.
    ScratchDir start;
    Settings settings = Settings::Defaults(start.Path());
    OpenState state;
    FakeUi ui;
    RecordingMessages m;
    OpenFixture() {
        // With all the directories present, the fallback to the start directory happens only in a
        // test that removes one.
        for (const auto& d : settings.directories)
            std::filesystem::create_directories(d);
        ui.state = &state;
        // The file dialog answers with a full path, which the command must split into directory
        // and file name.
        ui.file = settings.directories[kDirSynaptrix] + "/DATA.TXT";
    }
    bool Run() { return RunOpenCommand(ui, settings, state, start.Path(), m); }
};

TEST_F(OpenFixture, SynaptrixFileGetsTagHeaderFlagAndNoCharts) {
    // Set to 1 so that the 0 expected below proves the command turned charts off.
    settings.displayCharts = 1;
    EXPECT_TRUE(Run());
    EXPECT_TRUE(ui.guardDuringDialog);
    EXPECT_FALSE(state.guard);
    EXPECT_EQ(ui.filter, "Synaptrix (*.txt)");
    EXPECT_EQ(ui.fileDialogDir, settings.directories[kDirSynaptrix]);
    ASSERT_TRUE(ui.opened);
    EXPECT_EQ(ui.opened->title, "DATA.TXT(SYNX)");
    EXPECT_EQ(ui.opened->fileName, "DATA.TXT");
    EXPECT_EQ(ui.opened->fileType, kFileSynaptrix);
    EXPECT_EQ(ui.opened->chartsShown, 0);
    EXPECT_EQ(settings.header, 1);
    EXPECT_EQ(settings.displayCharts, 0);
    EXPECT_EQ(settings.lastFileType, kFileSynaptrix);
    EXPECT_EQ(ui.request.fileName, "DATA.TXT");
    EXPECT_EQ(ui.request.directory, settings.directories[kDirSynaptrix]);
    EXPECT_TRUE(ui.request.stepMessages);
    EXPECT_TRUE(m.entries.empty());
}

TEST_F(OpenFixture, FutureSourceOpensWithCharts) {
    ui.choose = kFileFutureSource;
    ui.file = settings.directories[kDirFutureSource] + "/CL.DCH";
    EXPECT_TRUE(Run());
    EXPECT_EQ(ui.opened->title, "CL.DCH(FutureSource)");
    EXPECT_EQ(ui.opened->chartsShown, 1);
    EXPECT_EQ(settings.displayCharts, 1);
    EXPECT_EQ(settings.header, 0);
}

// Five open windows are still allowed without a question; the sixth brings it.
TEST_F(OpenFixture, MoreThanFiveWindowsAskFirst) {
    ui.windows = 5;
    EXPECT_TRUE(Run());
    EXPECT_TRUE(m.entries.empty());

    ui.windows = 6;
    m.script = {Answer::Cancel};
    EXPECT_FALSE(Run());
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kTooManyFiles});
    EXPECT_EQ(m.entries[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(ui.dialogs, 1); // only the first run showed the dialog

    // There are still 6 windows, so the question comes again; with no answer scripted, the
    // recorder replies OK.
    m.Clear();
    EXPECT_TRUE(Run()); // OK proceeds
    EXPECT_EQ(ui.dialogs, 2);
}

TEST_F(OpenFixture, GuardAndCancelAndADialogThatCannotBeShown) {
    // A guard already set means an open is under way, so the command must leave before it shows
    // any dialog.
    state.guard = true;
    EXPECT_FALSE(Run());
    EXPECT_EQ(ui.dialogs, 0);
    state.guard = false;

    ui.dialogResults = {OpenUi::DialogResult::Cancel};
    EXPECT_FALSE(Run());
    EXPECT_EQ(ui.fileDialogs, 0);
    EXPECT_FALSE(state.guard);

    ui.dialogResults = {OpenUi::DialogResult::NotShown, OpenUi::DialogResult::Ok};
    EXPECT_TRUE(Run()); // shown at the second try
    // The dialog gets two tries. A third would find the script used up and receive Ok, so the
    // false result also proves that there was none.
    ui.dialogResults = {OpenUi::DialogResult::NotShown, OpenUi::DialogResult::NotShown};
    EXPECT_FALSE(Run());
    // One message covers all the runs so far, so the cancel and the success at the second try were
    // silent.
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kDialogMissing});
    EXPECT_FALSE(state.guard);
}

TEST_F(OpenFixture, MissingDirectoryFallsBackToTheStartDirectory) {
    std::filesystem::remove_all(settings.directories[kDirAscii]);
    const auto cwd = std::filesystem::current_path();
    ui.choose = kFileAscii;
    ui.file = (start.Path() / "x.txt").string();
    EXPECT_TRUE(Run());
    EXPECT_EQ(ui.filter, "all (*.*)");
    EXPECT_EQ(ui.fileDialogDir, start.Path());
    // The fallback is written back to the settings, so the next open starts from a directory that
    // exists.
    EXPECT_EQ(settings.directories[kDirAscii], start.Path().string());
    EXPECT_EQ(ui.opened->title, "x.txt(ascii)");
    EXPECT_EQ(std::filesystem::current_path(), cwd); // the process's directory is left alone

    // MetaStock uses the browser, never the file dialog, on the start directory.
    std::filesystem::remove_all(settings.directories[kDirMetaStock]);
    ui.choose = kFileMetaStock;
    // The ASCII run has already used the file dialog once, so the count is compared with this
    // value and not with zero.
    const int files = ui.fileDialogs;
    settings.displayCharts = 1;
    EXPECT_TRUE(Run());
    EXPECT_EQ(ui.fileDialogs, files);
    EXPECT_EQ(ui.browsed, 1);
    EXPECT_EQ(ui.request.directory, start.Path());
    EXPECT_EQ(settings.directories[kDirMetaStock], start.Path().string());
    // This title was set by the browser, so the command must build the workbook from the request
    // as the browser left it.
    EXPECT_EQ(ui.opened->title, "IBM(MetaStock)");
    EXPECT_EQ(ui.opened->chartsShown, 1);
    EXPECT_EQ(settings.header, 0);
}

TEST_F(OpenFixture, FailedLoadSaysSorryAndTurnsChartsOff) {
    ui.choose = kFileFutureSource;
    ui.file = settings.directories[kDirFutureSource] + "/CL.DCH";
    ui.loadOk = false;
    EXPECT_FALSE(Run());
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kUnableToLoad});
    EXPECT_EQ(settings.displayCharts, 0);

    // Cancel in the file dialog or the browser ends the command quietly.
    m.Clear();
    ui.file.reset();
    // The failed run left its workbook here; without the reset the check at the end would see that
    // one.
    ui.opened.reset();
    EXPECT_FALSE(Run());
    // CSI goes through the browser, so this covers the second way to cancel. That opened stays
    // empty shows OpenWindow was not reached either time.
    ui.choose = kFileCsi;
    ui.browserOk = false;
    EXPECT_FALSE(Run());
    EXPECT_FALSE(ui.opened);
    EXPECT_TRUE(m.entries.empty());
}

TEST(DirectoryPathsLogic, SelectBoxesActAsOneGroup) {
    Settings s = Settings::Defaults("/start");
    s.lastFileType = 0; // no box of its own: MetaStock
    DirectoryPaths d(s);
    EXPECT_EQ(d.ChosenType(), 4);
    EXPECT_FALSE(d.StepMessages());
    d.Select(7);
    EXPECT_TRUE(d.IsSelected(7));
    EXPECT_FALSE(d.IsSelected(4));
    // Selecting the chosen box again does not clear it, so the group is never left without a
    // choice.
    d.Select(7);
    EXPECT_EQ(d.ChosenType(), 7);
    d.Select(2); // not a box
    EXPECT_EQ(d.ChosenType(), 7);
    d.ToggleStepMessages();
    EXPECT_TRUE(d.StepMessages());

    EXPECT_EQ(d.Directory(8), "/start/SYNX");
    d.SetDirectory(8, "/data/synx");
    EXPECT_EQ(s.directories[kDirSynaptrix], "/start/SYNX"); // until Open
    // Edits stay in the dialog object until Accept copies them out, so dropping the object
    // discards them.
    d.Accept(s);
    EXPECT_EQ(s.directories[kDirSynaptrix], "/data/synx");

    s.lastFileType = 9;
    EXPECT_EQ(DirectoryPaths(s).ChosenType(), 9);
    EXPECT_STREQ(DirectoryPaths::RowOfType(8)->heading, "- For SYNX Data Files:");
    EXPECT_EQ(DirectoryPaths::Rows().size(), 7u);
}

TEST(DirectorySelectionLogic, ListsAndBrowses) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.Path() / "b" / "inner");
    std::filesystem::create_directories(dir.Path() / "a");
    dir.Write("f2.txt", "x");
    dir.Write("f1.txt", "x");
    DirectorySelection s("- For ASCII Data Files:", dir.Path().string());
    // f2.txt was written first, so the list is sorted by name and not by creation.
    EXPECT_EQ(s.Files(), (std::vector<std::string>{"f1.txt", "f2.txt"}));
    EXPECT_EQ(s.Directories(), (std::vector<std::string>{"..", "a", "b", "/"}));
    // A bare name is taken relative to the current path, and both lists are read again for the new
    // directory.
    s.SelectDirectory("b");
    EXPECT_EQ(s.Path(), (dir.Path() / "b").string());
    EXPECT_EQ(s.Directories(), (std::vector<std::string>{"..", "inner", "/"}));
    EXPECT_TRUE(s.Files().empty());
    s.SelectDirectory("..");
    EXPECT_EQ(s.Path(), dir.Path().string());
    s.SelectDirectory("/"); // the root ends the list, as the drives once did
    EXPECT_EQ(s.Path(), "/");
    EXPECT_EQ(s.Directories().front(), "..");
    // At the root the closing entry is left out, as it would lead back to the same place.
    EXPECT_NE(s.Directories().back(), "/");
    s.SelectDirectory(dir.Path().string());
    s.SelectDirectory("nosuch"); // nothing changes
    EXPECT_EQ(s.Path(), dir.Path().string());
    // A typed path is taken as it stands and handed back by Accept.
    s.SetPath("/typed/path");
    EXPECT_EQ(s.Accept(), "/typed/path");
}

} // namespace
