// SETUP.INF: what each kind of line stores, the requests that read it back,
// and the checks made before anything is copied.

#include "SetupInf.h"

#include "support/ScratchDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tavo::setup {
namespace {

// Gives the text a request leaves in its string argument and drops the return value. The string
// starts empty, so a request that writes nothing reads as "".
std::string Text(SetupRecords& r, int code, int index = 0) {
    std::string s;
    SetupInfoSys(r, code, index, s);
    return s;
}

// The counterpart for requests that answer through the return value; whatever text they write is
// thrown away.
int32_t Value(SetupRecords& r, int code, int index = 0) {
    std::string s;
    return SetupInfoSys(r, code, index, s);
}

// Zero or a negative count gives an empty string.
std::string Repeat(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

// Each file name carries its position, F0.DAT first, so a test can tell from the name alone which
// lines were kept. All the lines use directory 1 and disk 1, which the header lists.
std::string NumberedFiles(int n) {
    std::string out = "[Dirs]\r\n1 = .\r\n[Disks]\r\n1 = Disk\r\n[Files]\r\n";
    for (int i = 0; i < n; ++i)
        out += "F, F" + std::to_string(i) + ".DAT, 1, 1, N\r\n";
    return out;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The text is a std::string because some rows build theirs by repetition.
struct ParseCase {
    const char* name;
    std::string inf;
    std::function<void(SetupRecords&)> expect;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupInfParse : public ::testing::TestWithParam<ParseCase> {};

// Each row parses into new records, so counts and problems can't carry over from one row to the
// next.
TEST_P(SetupInfParse, Stores) {
    SetupRecords r;
    ParseSetupInf(GetParam().inf, r);
    GetParam().expect(r);
}

const ParseCase kParseCases[] = {
    {"LowerCaseSection", "[application]\r\nappname = My App\r\n",
     [](SetupRecords& r) { EXPECT_EQ(Text(r, SI_APPNAME), "My App"); }},
    {"DigitsStopAtComma", "[Application]\r\nSpaceNeeded = 2,500\r\n",
     [](SetupRecords& r) { EXPECT_EQ(Value(r, SI_SPACENEEDED), 2); }},
    {"NoDigitsIsZero", "[Application]\r\nSpaceNeeded = -5\r\n",
     [](SetupRecords& r) { EXPECT_EQ(Value(r, SI_SPACENEEDED), 0); }},
    {"DefPMGroupSplit", "[Application]\r\nDefPMGroup = MYAPP.GRP, My Tools\r\n",
     [](SetupRecords& r) {
         // The comma splits the value: the group file comes before it, the group name after it
         // without the leading blank.
         EXPECT_EQ(Text(r, SI_PMGROUPFILENAME), "MYAPP.GRP");
         EXPECT_EQ(Text(r, SI_PMGROUPNAME), "My Tools");
     }},
    {"DefPMGroupWithoutFile", "[Application]\r\nDefPMGroup = My Tools\r\n",
     [](SetupRecords& r) {
         // With no comma the whole value is the group name and the file name stays empty.
         EXPECT_EQ(Text(r, SI_PMGROUPFILENAME), "");
         EXPECT_EQ(Text(r, SI_PMGROUPNAME), "My Tools");
     }},
    {"KeysAnyCaseOthersIgnored",
     "; a comment\r\n\r\n  [APPLICATION]  \r\n\tDEFDIR = ~/App \r\nColour = red\r\n",
     [](SetupRecords& r) { EXPECT_EQ(Text(r, SI_DEFDIR), "~/App"); }},
    {"PMInfoOwnIcon",
     "[Dirs]\r\n1 = BIN\r\n[Files]\r\nProg, PROG.EXE, 1, 1, N\r\n[PM Info]\r\nPROG.EXE, Prog\r\n",
     [](SetupRecords& r) {
         ASSERT_EQ(Value(r, SI_NUMPMFILES), 1);
         EXPECT_EQ(Text(r, SI_PMDESC), "Prog");
         std::string icon;
         // This request answers twice: the icon's file name in the string, and two numbers packed
         // in the return value, the icon field in the upper 16 bits and a directory entry in the
         // lower 16. A line with no icon fields falls back to the program itself and icon 0.
         const int32_t v = SetupInfoSys(r, SI_PMICON, 0, icon);
         EXPECT_EQ(icon, "PROG.EXE");
         EXPECT_EQ(v >> 16, 0);
         EXPECT_EQ(v & 0xFFFF, 0);
     }},
    {"PMInfoIconFields",
     "[Dirs]\r\n1 = BIN\r\n2 = ICONS\r\n[Files]\r\nProg, PROG.EXE, 1, 1, N\r\nIcon, PROG.ICO, 2, "
     "1, N\r\n[PM Info]\r\nPROG.EXE, Prog, PROG.ICO, 2\r\n",
     [](SetupRecords& r) {
         std::string icon;
         const int32_t v = SetupInfoSys(r, SI_PMICON, 0, icon);
         EXPECT_EQ(icon, "PROG.ICO");
         // The last field of the line. Packed with directory entry 1, the whole value is 2 * 65536
         // + 1 = 131073.
         EXPECT_EQ(v >> 16, 2);
         EXPECT_EQ(v & 0xFFFF, 1); // the second directory entry
         EXPECT_EQ(Value(r, SI_PMFILENAME), 0);
     }},
    {"FilesFields",
     "[Dirs]\r\n7 = BIN\r\n[Disks]\r\n3 = Disk three\r\n[Files]\r\nThe program , "
     "prog.exe,7,3, yes\r\nData, DATA.DAT, 7, 3, N\r\n",
     [](SetupRecords& r) {
         // The numbers 7 and 3 are labels matched against [Dirs] and [Disks], not positions: the
         // single directory sits at entry 0 yet is found as 7. Blanks around fields are dropped,
         // and "yes" counts as compressed just as N does not.
         ASSERT_EQ(Value(r, SI_NUMFILES), 2);
         EXPECT_EQ(Text(r, SI_FILEDESC, 0), "The program");
         EXPECT_EQ(Text(r, SI_FILENAME, 0), "prog.exe");
         EXPECT_EQ(Text(r, SI_FILEDIR, 0), "BIN");
         EXPECT_EQ(Text(r, SI_FILEDISK, 0), "Disk three");
         EXPECT_EQ(Value(r, SI_FILECOMPRESSED, 0), 1);
         EXPECT_EQ(Value(r, SI_FILECOMPRESSED, 1), 0);
         // Here the string carries the name in. Case is ignored, so PROG.EXE finds prog.exe, and a
         // miss gives -1 because 0 is a valid answer.
         std::string name = "PROG.EXE";
         EXPECT_EQ(SetupInfoSys(r, SI_FINDFILEDIR, 0, name), 0);
         name = "NONE.EXE";
         EXPECT_EQ(SetupInfoSys(r, SI_FINDFILEDIR, 0, name), -1);
     }},
    {"EntriesSearchedFromTheLast", "[Dirs]\r\n1 = FIRST\r\n1 = SECOND\r\n2 = OTHER\r\n",
     [](SetupRecords& r) {
         // Entries 0 and 1 both carry the number 1, and the later one wins. Searching from the
         // front would give 0.
         EXPECT_EQ(Value(r, SI_DIRPOS, 1), 1);
         EXPECT_EQ(Value(r, SI_DIRPOS, 3), -1);
     }},
    {"UnknownSectionIgnoredEndStops",
     "[Other]\r\nAppName = Wrong\r\n[Application]\r\nAppName = Right\r\n[End]\r\nDefDir = x\r\n",
     [](SetupRecords& r) {
         EXPECT_EQ(Text(r, SI_APPNAME), "Right");
         EXPECT_EQ(Text(r, SI_DEFDIR), "");
     }},
    {"LineLongerThanItsField",
     "[Application]\r\nAppName = " + std::string(60, 'A') +
         "\r\n[Disks]\r\n1 = " + std::string(80, 'd') + "\r\n",
     [](SetupRecords& r) {
         // The limits count bytes: 39 for the name, 49 for a disk label. In the next row 38
         // letters and a two-byte character would need 40, so that character is dropped whole and
         // 38 bytes remain.
         EXPECT_EQ(Text(r, SI_APPNAME), std::string(39, 'A'));
         EXPECT_EQ(Text(r, SI_DISKDESC, 0), std::string(49, 'd'));
     }},
    {"CutNeverSplitsACharacter",
     "[Application]\r\nAppName = " + std::string(38, 'A') + "\xC3\xA9\xC3\xA9\r\n",
     [](SetupRecords& r) { EXPECT_EQ(Text(r, SI_APPNAME), std::string(38, 'A')); }},
    {"Capacities", NumberedFiles(205),
     [](SetupRecords& r) {
         // Of 205 lines the first 200 are kept, at positions 0 to 199.
         EXPECT_EQ(Value(r, SI_NUMFILES), 200);
         EXPECT_EQ(Text(r, SI_FILENAME, 199), "F199.DAT");
         EXPECT_EQ(Text(r, SI_FILENAME, 200), "");
         // Five lines are turned away, but the overflow is noted once, not once a line.
         ASSERT_EQ(r.problems.size(), 1u);
         EXPECT_EQ(r.problems[0].kind, SetupInfProblem::TooManyEntries);
     }},
    {"DiskAndDirCapacities",
     "[Disks]\r\n" + Repeat("1 = D\r\n", 12) + "[Dirs]\r\n" + Repeat("1 = X\r\n", 30),
     [](SetupRecords& r) {
         // Lines that repeat a number still take an entry each, so 12 and 30 equal lines fill both
         // tables.
         EXPECT_EQ(Value(r, SI_NUMDISKS), 10);
         EXPECT_EQ(Value(r, SI_NUMDIRS), 25);
     }},
    {"OnlyTheFirst10240Bytes",
     // Padding of comment lines pushes the second key past the limit.
     "[Application]\r\nAppName = Seen\r\n" + Repeat(";" + std::string(98, 'x') + "\r\n", 102) +
         "DefDir = Lost\r\n",
     [](SetupRecords& r) {
         // The two opening lines take 31 bytes and the padding 102 * 101 = 10302, so DefDir starts
         // at byte offset 10333, beyond the limit.
         EXPECT_EQ(Text(r, SI_APPNAME), "Seen");
         EXPECT_EQ(Text(r, SI_DEFDIR), "");
     }},
    {"ShortFilesLineNoted", "[Files]\r\nOnly, three, 1\r\n",
     [](SetupRecords& r) {
         EXPECT_EQ(Value(r, SI_NUMFILES), 0);
         ASSERT_EQ(r.problems.size(), 1u);
         EXPECT_EQ(r.problems[0].line, 2);
     }},
    {"OutOfRangeIndex", "[Disks]\r\n1 = One\r\n",
     [](SetupRecords& r) {
         // One past the last entry and one before the first both read as empty text.
         EXPECT_EQ(Text(r, SI_DISKDESC, 1), "");
         EXPECT_EQ(Text(r, SI_DISKDESC, -1), "");
         EXPECT_EQ(Value(r, 99), 0);
     }},
};

// Names each test after its row, as in Lines/SetupInfParse.Stores/LowerCaseSection, instead of by
// number.
INSTANTIATE_TEST_SUITE_P(Lines, SetupInfParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The order matters: the first request must run before the file is written. The same records are
// used throughout, so a failed read must not spoil a later one.
TEST(SetupInfRead, FileMissingOrPresent) {
    tavo_test::ScratchDir dir;
    SetupRecords r;
    std::string name = (dir / "SETUP.INF").string();
    EXPECT_EQ(SetupInfoSys(r, SI_READFILE, 0, name), kReadCannotOpen);
    name = dir.Path().string(); // a directory is no file
    EXPECT_EQ(SetupInfoSys(r, SI_READFILE, 0, name), kReadCannotOpen);
    name = dir.Write("SETUP.INF", "[Application]\r\nAppName = Read\r\n").string();
    EXPECT_EQ(SetupInfoSys(r, SI_READFILE, 0, name), kReadDone);
    EXPECT_EQ(Text(r, SI_APPNAME), "Read");
}

TEST(SetupInfCheck, RefusesNamesOutsideTheDestination) {
    struct Row {
        const char* dir;
        const char* file;
        bool refused;
    };
    // Both kinds of slash count as separators, and ".." is refused only as a whole path component,
    // which is why BIN.. and PROG..EXE pass. A nested A/B is fine.
    const Row rows[] = {
        {"BIN", "PROG.EXE", false},
        {".", "PROG.EXE", false},
        {"A/B", "PROG.EXE", false},
        {"../BIN", "PROG.EXE", true},
        {"..\\BIN", "PROG.EXE", true},
        {"BIN/../..", "PROG.EXE", true},
        {"/usr/bin", "PROG.EXE", true},
        {"\\BIN", "PROG.EXE", true},
        {"BIN", "../PROG.EXE", true},
        {"BIN", "/etc/passwd", true},
        {"BIN", "..", true},
        {"BIN..", "PROG..EXE", false},
    };
    for (const Row& row : rows) {
        SetupRecords r;
        // Disk 1 and directory 1 are both listed, so the names are the only thing left to complain
        // about.
        ParseSetupInf(std::string("[Disks]\r\n1 = D\r\n[Dirs]\r\n1 = ") + row.dir +
                          "\r\n[Files]\r\nThe file, " + row.file + ", 1, 1, N\r\n",
                      r);
        const std::vector<std::string> problems = CheckSetupInfo(r);
        EXPECT_EQ(!problems.empty(), row.refused) << row.dir << " " << row.file;
        // EXPECT doesn't stop the test, so the emptiness check must come before problems[0] is
        // read.
        if (row.refused && !problems.empty()) {
            EXPECT_NE(problems[0].find("\"..\" are refused"), std::string::npos) << problems[0];
        }
    }
}

TEST(SetupInfCheck, UnlistedDirectoryDiskAndItemFiles) {
    SetupRecords r;
    // A.EXE has a good disk and B.EXE a good directory, so each gives one complaint. The item Bee
    // starts a listed file and fails only on its icon.
    ParseSetupInf("[Disks]\r\n1 = D\r\n[Dirs]\r\n1 = BIN\r\n[Files]\r\nA, A.EXE, 2, 1, N\r\nB, "
                  "B.EXE, 1, 5, N\r\n[PM Info]\r\nC.EXE, See\r\nB.EXE, Bee, NONE.ICO, 1\r\n",
                  r);
    const std::vector<std::string> p = CheckSetupInfo(r);
    // Stops here on a wrong count, as the lines below index the vector. File complaints come
    // before item complaints, each in line order.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], "The file A.EXE names directory 2, which [Dirs] does not list.");
    EXPECT_EQ(p[1], "The file B.EXE names disk 5, which [Disks] does not list.");
    EXPECT_EQ(p[2], "The item See starts C.EXE, which [Files] does not install.");
    EXPECT_EQ(p[3], "The item Bee shows the icon NONE.ICO, which [Files] does not install.");
}

// Reads the real data/SETUP.INF through TAVO_SOURCE_DIR, a string literal the build must define.
// Editing that file can fail this test; adding a second disk does.
TEST(SetupInfCheck, OurDistributionIsInstallable) {
    SetupRecords r;
    std::string name = std::string(TAVO_SOURCE_DIR) + "/data/SETUP.INF";
    ASSERT_EQ(SetupInfoSys(r, SI_READFILE, 0, name), kReadDone);
    EXPECT_TRUE(CheckSetupInfo(r).empty());
    EXPECT_GT(Value(r, SI_NUMFILES), 5);
    EXPECT_GE(Value(r, SI_NUMPMFILES), 1);
    EXPECT_EQ(Value(r, SI_NUMDISKS), 1);
}

} // namespace
} // namespace tavo::setup
