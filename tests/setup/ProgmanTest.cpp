// The program manager conversation: command texts, which server is kept,
// and the menu entries the desktop's program manager writes for them.

#include "DdeConversation.h"
#include "DesktopMenu.h"
#include "SetupInf.h"
#include "support/ScratchDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace tavo::setup {
namespace {

// Reads bytes unchanged, so line ends are compared as written. A file that cannot be opened gives
// an empty string, and a comparison with its full text then fails as well.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ProgmanCommands, Texts) {
    EXPECT_EQ(CreateGroupCommand("My Tools", "MYAPP.GRP"), "[CreateGroup(My Tools,MYAPP.GRP)]");
    // Without a group file the second argument goes away together with its comma.
    EXPECT_EQ(CreateGroupCommand("My Tools", ""), "[CreateGroup(My Tools)]");
    EXPECT_EQ(AddItemCommand("/app/BIN/PROG", "Prog", "/app/BIN/PROG", 0),
              "[AddItem(/app/BIN/PROG,Prog,/app/BIN/PROG,0)]");
    EXPECT_EQ(AddItemCommand("/app/BIN/PROG", "Prog", "/app/ICONS/PROG.ICO", 2),
              "[AddItem(/app/BIN/PROG,Prog,/app/ICONS/PROG.ICO,2)]");
    // A comma in a name would split it: such an argument goes in quotes.
    EXPECT_EQ(CreateGroupCommand("Tools, extra", ""), "[CreateGroup(\"Tools, extra\")]");
    // The comma is what makes the quotes necessary. Quotes inside a quoted argument are doubled,
    // so that the reader can tell them from the closing one.
    EXPECT_EQ(QuoteDdeArgument("say \"hi\", then"), "\"say \"\"hi\"\", then\"");
    // So would blanks at an end, which the reader of a command trims.
    EXPECT_EQ(QuoteDdeArgument("My Tools "), "\"My Tools \"");

    // Shows what the reader does with blanks and quotes: blanks around an argument go, as in "  /i
    // ", those within stay, as in "/a b/p", and a quote that does not open the argument is an
    // ordinary character.
    const auto parsed = ParseDdeCommands(
        "[CreateGroup(\"Tools, extra\",X.GRP)][AddItem(/a b/p,T \"x\",  /i , 3 )]");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].args, (std::vector<std::string>{"Tools, extra", "X.GRP"}));
    EXPECT_EQ((*parsed)[1].args, (std::vector<std::string>{"/a b/p", "T \"x\"", "/i", "3"}));
    // In turn: no command at all, no brackets, a missing parenthesis, a missing command name and a
    // quote that is never closed. Each refuses the whole text.
    for (const char* bad : {"", "CreateGroup(x)", "[CreateGroup(x]", "[(x)]", "[A(\"x)]"})
        EXPECT_FALSE(ParseDdeCommands(bad)) << bad;
}

// A server that acknowledges every initiate and records what it is sent.
class RecordingServer : public DdeWindow {
public:
    // It acknowledges an initiate without looking at what was asked for, so two of these both
    // answer a client that wants PROGMAN.
    explicit RecordingServer(DdeSystem& s) : DdeWindow(s, "Recorder") {}
    std::vector<std::string> executed;
    int terminates = 0;
    intptr_t WndProc(const DdeMessage& m) override {
        switch (m.msg) {
        case WM_DDE_INITIATE:
            // As in the DDE protocol, the answer to an initiate is sent, so the client has it
            // before its own initiate returns. The answers to execute and terminate are posted.
            system_.Send(m.from, {.msg = WM_DDE_ACK, .from = Handle()});
            break;
        case WM_DDE_EXECUTE:
            executed.push_back(m.command);
            // The positive status is what makes the client's Execute report success.
            system_.Post(m.from, {.msg = WM_DDE_ACK, .from = Handle(), .status = kDdeAckPositive});
            break;
        case WM_DDE_TERMINATE:
            ++terminates;
            // A terminate is answered with a terminate, which lets the other side finish the
            // conversation.
            system_.Post(m.from, {.msg = WM_DDE_TERMINATE, .from = Handle()});
            break;
        default:
            break;
        }
        return 0;
    }
};

TEST(ProgmanConversation, TwoServersAnswerTheFirstIsKept) {
    DdeSystem system;
    // Kept in two variables because the order of construction decides who answers first, and the
    // test expects that one to be kept.
    RecordingServer first(system), second(system);
    {
        // The inner block ends the client's life before the last checks: its destruction is what
        // sends the first server its terminate, counted as 0 inside the block and 1 after it.
        CDdeClient client(system, "PROGMAN", "PROGMAN");
        EXPECT_EQ(client.Server(), first.Handle());
        EXPECT_TRUE(client.Execute("[CreateGroup(G)]"));
        // The second was told to go before any command reached the first.
        EXPECT_EQ(second.terminates, 1);
        EXPECT_EQ(first.terminates, 0);
    }
    EXPECT_EQ(first.executed, std::vector<std::string>{"[CreateGroup(G)]"});
    EXPECT_TRUE(second.executed.empty());
    EXPECT_EQ(first.terminates, 1); // the end of the conversation
}

TEST(ProgmanConversation, NoServerRefusesEveryCommand) {
    DdeSystem system;
    CDdeClient client(system, "PROGMAN", "PROGMAN");
    // A handle of 0 stands for no conversation.
    EXPECT_EQ(client.Server(), 0u);
    EXPECT_FALSE(client.Execute("[CreateGroup(G)]"));
}

// The third field of a [Files] line is a number from [Dirs]: PROG has 1, so it lies in BIN, and
// PROG.SVG has 2, so it lies in ICONS. OTHER names no icon in [PM Info], for the check of an entry
// without one.
constexpr const char* kInf = "[Application]\r\nDefPMGroup = MYAPP.GRP, My Tools\r\n"
                             "[Disks]\r\n1 = D\r\n[Dirs]\r\n1 = BIN\r\n2 = ICONS\r\n"
                             "[Files]\r\nProg, PROG, 1, 1, N\r\nIcon, PROG.SVG, 2, 1, N\r\n"
                             "Other, OTHER, 1, 1, N\r\n"
                             "[PM Info]\r\nPROG, My Prog, PROG.SVG, 2\r\nOTHER, Other one\r\n";

TEST(ProgmanDesktop, CreatePMInfoWritesTheMenuEntries) {
    tavo_test::ScratchDir home;
    SetupRecords r;
    ParseSetupInf(kInf, r);
    // Both directories lie in the scratch directory, so the test never touches the menu of the
    // user who runs it.
    const XdgDirs dirs{home / "data", home / "config"};
    DdeSystem system;
    // Nothing answers at first: the program manager is started by name.
    system.AddStartable("PROGMAN", [dirs](DdeSystem& s) -> std::unique_ptr<DdeWindow> {
        // Called only when a server is wanted and none runs. The directories are captured by
        // value, so the function holds its own copy of them.
        return std::make_unique<CDesktopProgman>(s, dirs);
    });
    ASSERT_FALSE(CreatePMInfo(r, "/opt/my app", system)); // the class is not registered yet
    ASSERT_TRUE(RegisterDDEClient(system));
    ASSERT_TRUE(CreatePMInfo(r, "/opt/my app", system));
    // The started server stays in the system after the call, and its window must be left enabled.
    ASSERT_NE(system.FindWindow("PROGMAN"), nullptr);
    EXPECT_TRUE(system.FindWindow("PROGMAN")->Enabled());

    const fs::path apps = home / "data" / "applications";
    // The file names come from the group file: MYAPP.GRP loses its extension, becomes lower case
    // and gets the prefix setup-. An item adds its title, so "My Prog" gives setup-myapp-my-prog.
    EXPECT_EQ(ReadAll(home / "data" / "desktop-directories" / "setup-myapp.directory"),
              "[Desktop Entry]\nType=Directory\nName=My Tools\n");
    // The blank in "/opt/my app" calls for quotes in Exec, whose value is split into arguments,
    // but not in Path or Icon, which hold one path each.
    EXPECT_EQ(ReadAll(apps / "setup-myapp-my-prog.desktop"),
              "[Desktop Entry]\nType=Application\nName=My Prog\n"
              "Exec=\"/opt/my app/BIN/PROG\"\nPath=/opt/my app/BIN\n"
              "Icon=/opt/my app/ICONS/PROG.SVG\nTerminal=false\n");
    // Without an icon of its own the desktop's default stands in.
    EXPECT_EQ(ReadAll(apps / "setup-myapp-other-one.desktop").find("Icon="), std::string::npos);
    const std::string menu =
        ReadAll(home / "config" / "menus" / "applications-merged" / "setup-myapp.menu");
    // The menu file ties the others together by bare file name, so these names must match the
    // files checked above.
    EXPECT_NE(menu.find("<Directory>setup-myapp.directory</Directory>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>setup-myapp-my-prog.desktop</Filename>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>setup-myapp-other-one.desktop</Filename>"), std::string::npos);

    // The validator is an extra check, left out where the program is not installed.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        for (const auto& e : fs::directory_iterator(apps)) {
            const std::string cmd = "desktop-file-validate '" + e.path().string() + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(e.path());
        }
    }
}

TEST(ProgmanDesktop, RefusedCommandsAndUnsafeNames) {
    tavo_test::ScratchDir home;
    DdeSystem system;
    // Built before the client, which looks for its server when it is constructed.
    CDesktopProgman server(system, {home / "data", home / "config"});
    CDdeClient client(system, "PROGMAN", "PROGMAN");
    ASSERT_EQ(client.Server(), server.Handle());
    EXPECT_FALSE(client.Execute("[AddItem(/a/p,Title,/a/p,0)]")); // no group yet
    EXPECT_FALSE(client.Execute("[DeleteGroup(x)]"));
    EXPECT_FALSE(client.Execute("not a command"));
    // Names become file names only through letters and digits.
    EXPECT_TRUE(client.Execute(CreateGroupCommand("G", "../../EVIL.GRP")));
    // Of "../../EVIL.GRP" only "evil" is left, so the file stays in its directory.
    EXPECT_EQ(server.Menu().DirectoryFile(),
              home / "data" / "desktop-directories" / "setup-evil.directory");
    EXPECT_TRUE(client.Execute(AddItemCommand("/a/$x\\y", "../T", "/a/$x\\y", 0)));
    ASSERT_EQ(server.Menu().ItemFiles().size(), 1u);
    EXPECT_EQ(server.Menu().ItemFiles()[0].parent_path(), home / "data" / "applications");
    EXPECT_NE(ReadAll(server.Menu().ItemFiles()[0]).find("Exec=\"/a/\\\\$x\\\\\\\\y\"\n"),
              std::string::npos)
        << ReadAll(server.Menu().ItemFiles()[0]);
}

// The menu files are replaced whole and nothing is left beside them; a
// directory in a file's place is refused and stays.
TEST(ProgmanDesktop, MenuFilesAreReplacedWhole) {
    tavo_test::ScratchDir home;
    const fs::path dirs = home / "data" / "desktop-directories";
    const fs::path apps = home / "data" / "applications";
    const fs::path merged = home / "config" / "menus" / "applications-merged";
    // Used directly, without a server or a conversation, as only the writing of the files matters
    // here.
    DesktopMenu menu({home / "data", home / "config"});
    ASSERT_TRUE(menu.CreateGroup("First", "G.GRP"));
    ASSERT_TRUE(menu.AddItem("/a/p", "P", "/a/p.svg", 0));
    // The same group file again: the name is replaced and the list of items starts anew, so the
    // item added under "First" is gone from the menu file.
    ASSERT_TRUE(menu.CreateGroup("Second", "G.GRP"));
    EXPECT_EQ(ReadAll(dirs / "setup-g.directory"),
              "[Desktop Entry]\nType=Directory\nName=Second\n");
    EXPECT_EQ(ReadAll(merged / "setup-g.menu").find("<Filename>"), std::string::npos);
    // Any other extension would be a leftover of the writing.
    for (const fs::path& dir : {dirs, apps, merged})
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(ext == ".directory" || ext == ".desktop" || ext == ".menu") << e.path();
        }

    // A file cannot be renamed over a directory, so this makes the replacement fail. The call must
    // report that and leave the directory where it is.
    fs::remove(merged / "setup-g.menu");
    fs::create_directory(merged / "setup-g.menu");
    EXPECT_FALSE(menu.CreateGroup("Third", "G.GRP"));
    EXPECT_TRUE(fs::is_directory(merged / "setup-g.menu"));
}

TEST(ProgmanDesktop, Values) {
    EXPECT_EQ(DesktopExecValue("/opt/app/tavo"), "/opt/app/tavo");
    EXPECT_EQ(DesktopExecValue("/opt/my app/tavo"), "\"/opt/my app/tavo\"");
    // A % starts a field code in Exec, so a literal one is doubled. It needs no quotes.
    EXPECT_EQ(DesktopExecValue("/opt/100%/tavo"), "/opt/100%%/tavo");
    // The quote first becomes \" and then, as part of a string value, \\", with quotes around the
    // whole.
    EXPECT_EQ(DesktopExecValue("/o/a\"b"), "\"/o/a\\\\\"b\"");
    // A leading blank is written \s, as it would otherwise be lost when the file is read.
    EXPECT_EQ(DesktopStringValue(" a\nb\\"), "\\sa\\nb\\\\");
    // E9 alone is not valid UTF-8 and is taken as a single-byte character, U+00E9, which UTF-8
    // writes as C3 A9. Text that is valid already must come back unchanged, or it would be
    // converted twice.
    EXPECT_EQ(AsUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(AsUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    // The blank becomes a hyphen, while the sign at the end leaves none behind.
    EXPECT_EQ(DesktopFileStem("My Tools!"), "my-tools");
}

} // namespace
} // namespace tavo::setup
