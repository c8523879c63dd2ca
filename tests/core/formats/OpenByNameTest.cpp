// Opening by name: the type detection table, what DetectPath refuses, the
// recent-files list, and opening several named paths through scripted
// windows (one that cannot be read does not stop the others).

#include "TextTestSupport.h"
#include "formats/CsvReader.h"
#include "formats/FileDetect.h"
#include "formats/FileTypes.h"
#include "formats/OpenNamed.h"
#include "formats/RecentFiles.h"
#include "support/MarketFixtures.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// These tests check opening by name at three depths: DetectFileType on bytes held in memory,
// DetectPath on real entries in a scratch directory, and OpenNamedPaths on a whole list of paths,
// with the RecentFiles list tested on its own in between. ScriptedUi answers for the windows, but
// its OpenWindow runs the real ReadDataFile, so a file counts as opened only if its bytes truly
// load. The ui and the command write into the same RecordingMessages, which keeps reader messages
// and command messages in one order. A test must therefore set ui.messages before it opens a path.
std::string FutureSourceBytes() {
    return fixtures::FutureSourceHeader('D', 0, 150) +
           fixtures::FutureSourceRecord({100}, {1, 2, 3, 4}, false, 10);
}

// The rows pin the order of precedence. The same bytes "1 2 3\n" come out as BrainMaker for x.dat,
// FutureSource for x.DCH and ASCII for x.txt or no extension, so without a recognised header the
// name alone decides. The extension is matched in either case, as prices.CSV shows.
TEST(TypeDetection, ContentFirstThenExtensionThenAscii) {
    const std::string synx = "TITLE\tIBM\r\nCOLUMNS\t2\r\nDATE\t1\r\nTARGET\t2\r\nDATA\r\n1 2\r\n";
    struct Row {
        std::string head;
        const char* name;
        std::int16_t type;
    } rows[] = {
        {synx, "ibm.dat", kFileSynaptrix}, // the header wins over the extension
        {"\xEF\xBB\xBF" + synx, "x", kFileSynaptrix},
        {"\n\n  TITLE x\nDATA\n", "x.csv", kFileSynaptrix},
        {FutureSourceBytes(), "odd.name", kFileFutureSource},
        {"DATE OPEN CLOSE\n1 2 3\n", "labels.dat", kFileBrainMaker}, // no DATA line: no header
        {"TITLE\n", "t.txt", kFileAscii},                            // a keyword without a value
        {"date,close\n1,2\n", "prices.CSV", kFileCsv},
        {"a\tb\n", "x.tsv", kFileCsv},
        {"1 2 3\n", "x.dat", kFileBrainMaker},
        {"1 2 3\n", "x.DCH", kFileFutureSource}, // the reader will say it is not one
        {"1 2 3\n", "x.txt", kFileAscii},
        {"1 2 3\n", "noextension", kFileAscii},
        {std::string(200, '\0'), "zeros", kFileAscii},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DetectFileType(r.head, r.name), r.type) << r.name;
}

// Every entry is made on disk first, because DetectPath looks at what a path is and at its content
// as well as its name.
TEST(TypeDetection, PathsThatCannotBeOpenedSaySo) {
    ScratchDir dir;
    dir.Write("empty.txt", "");
    // The literal is in two pieces because E is a hex digit and would otherwise be read as part of
    // the \x7f escape. The length is given since the text holds NULs: 1 byte, 3 letters and 3 NULs
    // make 7.
    dir.Write("binary.bin", std::string("\x7f"
                                        "ELF\0\0\0",
                                        7));
    std::filesystem::create_directory(dir / "plain");
    std::filesystem::create_directory(dir / "ms");
    // The lower-case name is deliberate: the directory must be taken as MetaStock although the
    // refusal message spells the file MASTER.
    dir.Write("ms/master", std::string(53, '\0'));
    std::filesystem::create_directory(dir / "csi");
    dir.Write("csi/QMASTER", std::string(64, '\0'));
    dir.Write("prices.csv", "a,b\n1,2\n");
    dir.Write("fs.dch", FutureSourceBytes());
    // A socket named like a data file.
    const std::string sock = (dir / "sock.csv").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to be shorter than sun_path so that a terminating NUL still fits; the zeroed
    // addr supplies that NUL. With a longer scratch path, or no socket at all, the socket check is
    // skipped and the test does not fail.
    bool haveSocket = fd >= 0 && sock.size() < sizeof addr.sun_path;
    if (haveSocket) {
        std::copy(sock.begin(), sock.end(), addr.sun_path);
        // Binding is what creates the entry in the file system; nothing needs to listen on it.
        haveSocket = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }

    struct Row {
        std::string name;
        DetectedPath::Kind kind;
        std::int16_t type;
        const char* says;
    } rows[] = {
        {"missing.txt", DetectedPath::Kind::Refused, 0, "no such file"},
        {"empty.txt", DetectedPath::Kind::Refused, 0, "is empty"},
        {"binary.bin", DetectedPath::Kind::Refused, 0, "binary data"},
        {"plain", DetectedPath::Kind::Refused, 0, "no MASTER or QMASTER"},
        {"ms", DetectedPath::Kind::DataDirectory, kFileMetaStock, ""},
        {"csi", DetectedPath::Kind::DataDirectory, kFileCsi, ""},
        {"prices.csv", DetectedPath::Kind::File, kFileCsv, ""},
        {"fs.dch", DetectedPath::Kind::File, kFileFutureSource, ""},
    };
    for (const Row& r : rows) {
        const DetectedPath d = DetectPath(dir / r.name);
        EXPECT_EQ(d.kind, r.kind) << r.name;
        if (r.kind == DetectedPath::Kind::Refused) {
            // The row holds only a fragment of the message, so the rest of the wording may change
            // without breaking the test.
            EXPECT_NE(d.message.find(r.says), std::string::npos) << d.message;
            // Searching backwards from position 0 can match only at the start, so this demands
            // that the message begins with the full path.
            EXPECT_EQ(d.message.rfind((dir / r.name).string(), 0), 0u) << d.message;
        } else {
            // Only accepted paths have their type compared; the 0 in the refused rows is a filler
            // that is not checked.
            EXPECT_EQ(d.type, r.type) << r.name;
        }
    }
    if (haveSocket) {
        const DetectedPath d = DetectPath(sock);
        EXPECT_EQ(d.kind, DetectedPath::Kind::Refused);
        EXPECT_NE(d.message.find("pipe, socket or device"), std::string::npos);
    }
    // This depends on fd and not on haveSocket, so the descriptor is also released when the path
    // was too long or the bind failed.
    if (fd >= 0) ::close(fd);
}

TEST(RecentFilesList, NewestFirstEightAtMostNoTwiceAndStoredAsLines) {
    RecentFiles r;
    // Ten entries go in, f0 to f9. The newest stands first and eight are kept, so f9 leads, f2 is
    // last, and f0 and f1 have fallen off.
    for (int i = 0; i < 10; ++i)
        r.Add({"/d/f" + std::to_string(i), kFileAscii, false});
    ASSERT_EQ(r.Entries().size(), RecentFiles::kLimit);
    EXPECT_EQ(r.Entries().front().path, "/d/f9");
    EXPECT_EQ(r.Entries().back().path, "/d/f2");
    // The path alone decides what counts as the same entry. The old f5 is taken out and comes back
    // in front with its new type, so the size stays at the limit and f9 moves to index 1.
    r.Add({"/d/f5", kFileCsv, false}); // opened again, as another type
    EXPECT_EQ(r.Entries().size(), RecentFiles::kLimit);
    EXPECT_EQ(r.Entries()[0], (RecentEntry{"/d/f5", kFileCsv, false}));
    EXPECT_EQ(r.Entries()[1].path, "/d/f9");
    r.Add({"/data/MS & co", kFileMetaStock, true});

    // Entries survive the trip through lines with order, type and directory flag intact, even with
    // spaces and an ampersand in the path.
    const RecentFiles back = RecentFiles::FromLines(r.Lines());
    EXPECT_EQ(back.Entries(), r.Entries());
    // Lines that do not parse, or name a type the way it cannot be opened, are dropped.
    const RecentFiles bad = RecentFiles::FromLines(
        {"x 0 /a", "6 2 /b", "6 0 ", "4 0 /file-as-metastock", "99 0 /c", "6 0 /ok", "6 0 /ok"});
    // A line is a type number, a 0 or 1 for directory, and the path. The first five fail in turn
    // on the number, the flag, the empty path, MetaStock as a plain file, and an unknown type; the
    // repeated /ok counts once.
    ASSERT_EQ(bad.Entries().size(), 1u);
    EXPECT_EQ(bad.Entries()[0].path, "/ok");

    // Menu numbers start at 1 while indexes start at 0. The ampersand in the path is doubled
    // because a single one would mark the next character as the menu key.
    EXPECT_EQ(RecentFiles::MenuText(0, r.Entries()[0]), "&1 /data/MS && co (MetaStock directory)");
    EXPECT_EQ(RecentFiles::MenuText(1, r.Entries()[1]), "&2 /d/f5 (CSV)");
    const std::string longPath = "/" + std::string(100, 'a') + "/DATA.TXT";
    // The path has 110 characters, so it must be shortened in the middle, where the directory name
    // is, keeping the file name and the type readable. The last 16 characters are 9 of
    // "/DATA.TXT", a space and 6 of "(SYNX)".
    const std::string text = RecentFiles::MenuText(7, {longPath, kFileSynaptrix, false});
    EXPECT_LT(text.size(), 80u);
    EXPECT_NE(text.find("aaa...aaa"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 16), "/DATA.TXT (SYNX)") << text;
}

TEST(RecentFilesList, AVanishedEntrySaysSoAndIsRemoved) {
    ScratchDir dir;
    const auto kept = dir.Write("kept.txt", "1 2\n");
    const auto gone = dir.Write("gone.txt", "1 2\n");
    RecentFiles r;
    r.Add({kept.string(), kFileAscii, false});
    r.Add({gone.string(), kFileAscii, false});
    // Newest first, the list is now the directory at 0, gone.txt at 1 and kept.txt at 2.
    r.Add({dir.Path().string(), kFileCsi, true});
    std::filesystem::remove(gone);
    RecordingMessages messages;
    EXPECT_TRUE(r.Choose(0, messages));
    EXPECT_FALSE(r.Choose(1, messages));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The file " + gone.string() +
                                       " is no longer there.  It is removed from the list of "
                                       "recent files."});
    // The removal moved kept.txt from index 2 to 1, so the same index that just failed now
    // succeeds.
    ASSERT_EQ(r.Entries().size(), 2u);
    EXPECT_EQ(r.Entries()[1].path, kept.string());
    EXPECT_TRUE(r.Choose(1, messages));
    // Past the list: nothing to open, nothing said.
    messages.Clear();
    EXPECT_FALSE(r.Choose(2, messages));
    EXPECT_FALSE(r.Choose(5, messages));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(r.Entries().size(), 2u);
}

class ScriptedUi : public OpenUi {
public:
    int windows = 0;
    bool previewOk = true;
    std::vector<std::string> opened; // titles
    std::vector<LoadRequest> requests;
    int previews = 0, browsed = 0;
    // Not owned, and dereferenced by OpenWindow without a check, so it must be set before any path
    // gets that far.
    RecordingMessages* messages = nullptr;

    int WorkbookWindowCount() override { return windows; }
    DialogResult ShowDirectoryPaths(Settings&, std::int16_t&, bool&) override {
        return DialogResult::Cancel;
    }
    bool BrowseDataDirectory(std::int16_t, LoadRequest& request) override {
        ++browsed;
        request.title = "browsed";
        return false; // the user cancels the browser
    }
    std::optional<std::string> ChooseFile(const std::filesystem::path&, std::string_view,
                                          std::string_view) override {
        return std::nullopt;
    }
    // The workbook is owned here and destroyed on return, so whatever a test wants to see later
    // has to be copied out.
    WindowResult OpenWindow(std::unique_ptr<Workbook> workbook,
                            const LoadRequest& request) override {
        // Recorded before the load, so requests also holds the files that fail, while opened holds
        // only those that loaded.
        requests.push_back(request);
        workbook->InitialUpdate([&](Workbook& wb) { return ReadDataFile(wb, request, *messages); });
        if (!workbook->loadResult) return WindowResult::LoadFailed;
        // The count grows with each success, so a later call to OpenNamedPaths sees the windows
        // left by an earlier one.
        ++windows;
        opened.push_back(workbook->title);
        return WindowResult::Loaded;
    }
    bool PreviewCsv(const std::filesystem::path&, CsvOptions& options) override {
        ++previews;
        options.decimalComma = true;
        return previewOk;
    }
};

TEST(OpenByName, EachPathOpensAndABadOneDoesNotStopTheOthers) {
    ScratchDir dir;
    const auto ascii = dir.Write("a.txt", "1 2\n3 4\n");
    const auto csv = dir.Write("b.csv", "x;y\n1,5;2\n");
    // The extension makes this a FutureSource file for the detection, so the failure comes later,
    // from the reader.
    const auto fs = dir.Write("bad.dch", "not a futuresource file at all\n");
    const auto synx = dir.Write("s.dat", "TITLE\tt\nCOLUMNS\t2\nDATE\t1\nTARGET\t2\nDATA\n1 2\n");
    std::filesystem::create_directory(dir / "ms");
    dir.Write("ms/MASTER", std::string(53, '\0'));
    ScriptedUi ui;
    RecordingMessages messages;
    ui.messages = &messages;
    Settings settings = Settings::Defaults(dir.Path());
    OpenState state;
    const int n = OpenNamedPaths(ui, settings, state,
                                 {ascii, dir / "missing.txt", fs, csv, synx, dir / "ms"}, messages);
    // Of six paths, a.txt, b.csv and s.dat load. The missing file is refused, bad.dch fails in its
    // reader, and the browser for ms is cancelled.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ui.opened, (std::vector<std::string>{"a.txt(ascii)", "b.csv(CSV)", "s.dat(SYNX)"}));
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(ui.browsed, 1);
    // The preview's choice reached the reader.
    ASSERT_EQ(ui.requests.size(), 4u);
    // Requests arrive in path order: a.txt, bad.dch, b.csv, s.dat. Index 2 is thus the CSV file;
    // the missing file and the directory never reached OpenWindow.
    ASSERT_TRUE(ui.requests[2].csv);
    EXPECT_TRUE(ui.requests[2].csv->decimalComma);
    // PreviewCsv leaves the delimiter alone, so the semicolon was worked out from the file itself.
    EXPECT_EQ(ui.requests[2].csv->delimiter, ';');
    const auto texts = messages.Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_NE(texts[0].find("no such file"), std::string::npos);
    EXPECT_EQ(texts.back(), kUnableToLoad); // after the FutureSource reader's own message
    // The directory is remembered even though its browser was cancelled.
    EXPECT_EQ(state.currentDirectory, dir.Path() / "ms");
}

TEST(OpenByName, TooManyWindowsAsksOnceAndCancelStops) {
    ScratchDir dir;
    const auto a = dir.Write("a.txt", "1\n");
    const auto b = dir.Write("b.txt", "2\n");
    ScriptedUi ui;
    ui.windows = 6;
    RecordingMessages messages;
    ui.messages = &messages;
    messages.script = {Answer::Ok};
    Settings settings = Settings::Defaults(dir.Path());
    OpenState state;
    // Both files open after a single question, although the first one raises the window count from
    // 6 to 7 before the second is opened.
    EXPECT_EQ(OpenNamedPaths(ui, settings, state, {a, b}, messages), 2);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kTooManyFiles});
    messages.Clear();
    messages.script = {Answer::Cancel};
    EXPECT_EQ(OpenNamedPaths(ui, settings, state, {a, b}, messages), 0);
    ui.previewOk = false;
    const auto c = dir.Write("c.csv", "1,2\n");
    // Going back to 0 keeps the window question out of the way, so the refused preview alone
    // accounts for the result.
    ui.windows = 0;
    EXPECT_EQ(OpenNamedPaths(ui, settings, state, {c}, messages), 0);
}

} // namespace
