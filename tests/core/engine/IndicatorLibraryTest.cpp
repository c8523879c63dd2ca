// The library files: the entry grammar, the catalogue's display texts, the
// pieces of 144 characters, the limits, and the Indicators dialog's logic.

#include "engine/IndicatorLibrary.h"

#include "EngineTestSupport.h"
#include "engine/IndicatorDialogs.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavo;
using tavo::testing::ScratchDir;

namespace {

using Labels = std::vector<std::string>;
using Values = std::vector<float>;

struct GrammarCase {
    const char* name;
    // A std::string and not a character pointer, because one of the lines contains a NUL
    // character.
    std::string line;
    std::string keyword;
    Labels inputs;
    Labels outputs;
    Labels paramNames;
    Values paramValues;
    bool usable;
};

// Makes GoogleTest print the name of the case where it would otherwise dump the bytes of the
// struct.
void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryGrammar : public ::testing::TestWithParam<GrammarCase> {};

// The keyword ends at a dash, and the description runs to the first equals sign. Inputs follow up
// to a comma, outputs after a second equals sign up to the next comma, and then pairs of name and
// value. "sma-simple average = close, = sma, period=10" gives sma, close, sma and period with 10.
TEST_P(EntryGrammar, ParsesTheLine) {
    const GrammarCase& c = GetParam();
    const LibraryEntry e = IndicatorLibrary::ParseEntry(c.line);
    EXPECT_EQ(e.keyword, c.keyword);
    EXPECT_EQ(e.inputLabels, c.inputs);
    EXPECT_EQ(e.outputLabels, c.outputs);
    EXPECT_EQ(e.parameterNames, c.paramNames);
    EXPECT_EQ(e.parameterDefaults, c.paramValues);
    EXPECT_EQ(e.Usable(), c.usable);
}

// At most five inputs, three outputs and six parameters are kept, and the surplus is dropped
// without an error. Usable needs a keyword, an input and an output, but no parameter. A value is
// read as far as it is a number, so ".5x" is 0.5 and "abc" is 0, while a name without a value is
// dropped. CR and NUL end the line wherever they stand. The NUL case states its length of 24
// because the string constructor would otherwise stop at the NUL.
const GrammarCase kGrammarCases[] = {
    {"DashEndsKeyword",
     "sma-simple average = close, = sma, period=10",
     "sma",
     {"close"},
     {"sma"},
     {"period"},
     {10.0f},
     true},
    {"SpacedLine",
     "ema - exponential average = close, = ema, period=14",
     "ema",
     {"close"},
     {"ema"},
     {"period"},
     {14.0f},
     true},
    {"SpacesBeforeInputComma",
     "x - d = high low close   , = a, p=1",
     "x",
     {"high", "low", "close"},
     {"a"},
     {"p"},
     {1.0f},
     true},
    {"SpacesBeforeOutputComma",
     "bbands - bands = close , bands = upper lower , period = 14 factor=2.5",
     "bbands",
     {"close"},
     {"upper", "lower"},
     {"period", "factor"},
     {14.0f, 2.5f},
     true},
    {"NameWithoutValueDropped",
     "k - d = close, = o, period=14 factor",
     "k",
     {"close"},
     {"o"},
     {"period"},
     {14.0f},
     true},
    {"LeadingSpaces", "   lead - d = close, = o", "lead", {"close"}, {"o"}, {}, {}, true},
    {"NoParameters", "k - d = close, = o", "k", {"close"}, {"o"}, {}, {}, true},
    {"TrailingSpacesAfterComma", "k - d = close, = o,   ", "k", {"close"}, {"o"}, {}, {}, true},
    {"Compact", "k-d=close,=o,p=7", "k", {"close"}, {"o"}, {"p"}, {7.0f}, true},
    {"LimitsFiveThreeSix",
     "k - d = a b c d e f g, = o1 o2 o3 o4, p1=1 p2=2 p3=3 p4=4 p5=5 p6=6 p7=7",
     "k",
     {"a", "b", "c", "d", "e"},
     {"o1", "o2", "o3"},
     {"p1", "p2", "p3", "p4", "p5", "p6"},
     {1, 2, 3, 4, 5, 6},
     true},
    {"NonNumericValueIsZero",
     "k - d = close, = o, period=abc",
     "k",
     {"close"},
     {"o"},
     {"period"},
     {0.0f},
     true},
    {"ScanfStyleNumbers",
     "k - d = close, = o, a=2.5e1 b=-3 c=.5x",
     "k",
     {"close"},
     {"o"},
     {"a", "b", "c"},
     {25.0f, -3.0f, 0.5f},
     true},
    {"CrEndsTheLine", "k - d = close, = o, p=5\r", "k", {"close"}, {"o"}, {"p"}, {5.0f}, true},
    {"CrBeforeOutputs", "k - d = close, = o\r, p=5", "k", {"close"}, {"o"}, {}, {}, true},
    {"NulEndsTheLine",
     std::string("k - d = close, = o\0, p=5", 24),
     "k",
     {"close"},
     {"o"},
     {},
     {},
     true},
    {"DashFirstBelongsToKeyword", "-k = close, = o", "-k", {"close"}, {"o"}, {}, {}, true},
    {"DashInDescription", "k - a-b = c, = o", "k", {"c"}, {"o"}, {}, {}, true},
    {"NoCommaAfterInputs", "k - d = close = o", "k", {"close", "=", "o"}, {}, {}, {}, false},
    {"NoSecondEquals", "k - d = close, no outputs here", "k", {"close"}, {}, {}, {}, false},
    {"OnlySpacesForInputs", "k - d =    , = o", "k", {}, {"o"}, {}, {}, false},
    {"OnlySpacesForOutputs", "k - d = close, =   , p=1", "k", {"close"}, {}, {"p"}, {1}, false},
    {"NoEquals", "k - just a description", "k", {}, {}, {}, {}, false},
    {"KeywordOnly", "k", "k", {}, {}, {}, {}, false},
    {"Empty", "", "", {}, {}, {}, {}, false},
    {"OnlySpaces", "      ", "", {}, {}, {}, {}, false},
    {"EqualsAtEnd", "k - d =", "k", {}, {}, {}, {}, false},
};

// The name of the case becomes part of the test's name, so it must be unique in its table and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lines, EntryGrammar, ::testing::ValuesIn(kGrammarCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct DisplayCase {
    const char* name;
    std::string line;
    std::string display;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

// These cases check the text of a line in the catalogue, which is built separately from the parsed
// entry and keeps the description.
class CatalogueDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CatalogueDisplay, BuildsTheText) {
    EXPECT_EQ(IndicatorLibrary::DisplayText(GetParam().line), GetParam().display);
}

// The part before the first dash is padded to 18 characters and followed by a tab, so the
// descriptions line up: "sma" gets 15 spaces. Seventeen characters still leave room for one space;
// from 18 on the line is copied without padding or tab. The text stops at the first comma, and
// leading spaces count towards the 18. In the longest case 18 + 1 + 1 + 142 makes 162 characters,
// of which 149 remain.
const DisplayCase kDisplayCases[] = {
    {"DashRightAfterKeyword", "sma-simple average = close, = sma, period=10",
     "sma" + std::string(15, ' ') + "\t-simple average = close"},
    {"SpaceBeforeDash", "ema - exponential average = close, = ema, period=14",
     "ema" + std::string(15, ' ') + "\t- exponential average = close"},
    {"SeventeenBeforeDash", "abcdefghijklmnopq-x, y", "abcdefghijklmnopq \t-x"},
    {"EighteenBeforeDash", "abcdefghijklmnopqr-x, y", "abcdefghijklmnopqr-x"},
    {"LongKeywordNoTab", "averyveryverylongkeyword-x = close, = o",
     "averyveryverylongkeyword-x = close"},
    {"OnlyFirstDash", "a-b-c, x", "a" + std::string(17, ' ') + "\t-b-c"},
    {"NoCommaCopiedWhole", "plain line - no comma", "plain line        \t- no comma"},
    {"LeadingSpacesKept", "  sma-x, y", "  sma" + std::string(13, ' ') + "\t-x"},
    {"CrEnds", "k-d\r", "k" + std::string(17, ' ') + "\t-d"},
    {"CutAt149", "k-" + std::string(142, 'x'),
     ("k" + std::string(17, ' ') + "\t-" + std::string(142, 'x')).substr(0, 149)},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, CatalogueDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Returns the path of a library file in the fixtures directory. The tests only read these files;
// those that change a library write their own into a ScratchDir.
std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(TAVO_FIXTURES_DIR) / "lib" / name;
}

TEST(LibraryFile, CommentsAndEndMarkerAreNotListed) {
    IndicatorCatalogue cat;
    ASSERT_EQ(IndicatorLibrary::LoadCatalogue(Fixture("basic.lib"), cat), LibraryResult::Ok);
    // Comment lines take no number, so an index in the catalogue is also the number that LoadEntry
    // expects. The dialog depends on this when it loads the chosen line.
    ASSERT_EQ(cat.size(), 4u);
    EXPECT_EQ(cat[0], "ema" + std::string(15, ' ') + "\t- exponential average = close");
    EXPECT_EQ(cat[3], "fake" + std::string(14, ' ') + "\t-test average = close");

    LibraryEntry e;
    ASSERT_EQ(IndicatorLibrary::LoadEntry(Fixture("basic.lib"), 0, e), LibraryResult::Ok);
    EXPECT_EQ(e.keyword, "ema");
    ASSERT_EQ(IndicatorLibrary::LoadEntry(Fixture("basic.lib"), 2, e), LibraryResult::Ok);
    EXPECT_EQ(e.keyword, "dm_di");
    EXPECT_EQ(e.inputLabels, (Labels{"high", "low", "close"}));
    // The entry after the end marker is seen by neither.
    EXPECT_EQ(IndicatorLibrary::LoadEntry(Fixture("basic.lib"), 4, e), LibraryResult::NoSuchEntry);
}

TEST(LibraryFile, CrLfLinesKeepNoCr) {
    LibraryEntry e;
    // The parameters stand last in a line, next to its end, so a CR left over there would show in
    // them or in the display text checked below.
    ASSERT_EQ(IndicatorLibrary::LoadEntry(Fixture("crlf.lib"), 1, e), LibraryResult::Ok);
    EXPECT_EQ(e.keyword, "wma");
    EXPECT_EQ(e.parameterNames, Labels{"period"});
    EXPECT_EQ(e.parameterDefaults, Values{5.0f});
    IndicatorCatalogue cat;
    IndicatorLibrary::LoadCatalogue(Fixture("crlf.lib"), cat);
    ASSERT_EQ(cat.size(), 2u);
    EXPECT_EQ(cat[1].find('\r'), std::string::npos);
}

// Lines are read in pieces of 144 characters; the line end after a full
// piece belongs to it.
struct PieceCase {
    const char* name;
    std::string file;
    std::vector<std::string> catalogue;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class LibraryPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LibraryPieces, SplitsLongLines) {
    ScratchDir dir;
    IndicatorCatalogue cat;
    // The file goes through LoadCatalogue, so the expected texts are display texts. The long
    // pieces have no dash or comma and stay under 149 characters, which lets them come through
    // unchanged.
    ASSERT_EQ(IndicatorLibrary::LoadCatalogue(dir.Write("t.lib", GetParam().file), cat),
              LibraryResult::Ok);
    EXPECT_EQ(cat, GetParam().catalogue);
}

// Has to stand above the table: objects at namespace scope in one source file are initialised in
// the order of their definition, and kPieceCases uses this one.
const std::string k200 = std::string(144, 'a') + std::string(56, 'b');
// A line of 200 characters becomes two entries of 144 and 56. One of exactly 144 does not leave a
// blank entry behind, whether it ends in LF or CR LF. The comment of 151 characters is recognised
// only in its first piece, and the 7 characters left over are listed as an entry. Blank lines
// count as entries and so shift the numbers of those after them. The byte order mark must go
// first, or the slash after it would not start the line.
const PieceCase kPieceCases[] = {
    {"TwoHundredIsTwoEntries",
     k200 + "\nnext\n",
     {std::string(144, 'a'), std::string(56, 'b'), "next"}},
    {"ExactlyOnePiece", std::string(144, 'a') + "\nnext\n", {std::string(144, 'a'), "next"}},
    {"ExactlyOnePieceCrLf",
     std::string(144, 'a') + "\r\nnext\r\n",
     {std::string(144, 'a'), "next"}},
    {"NoFinalLineEnd", "one\ntwo", {"one", "two"}},
    {"LongCommentGoesOnAsEntry", "/" + std::string(150, 'c') + "\n", {std::string(7, 'c')}},
    {"BlankLinesAreEntries", "a\n\nb\n", {"a", "", "b"}},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF// comment\nk\n", {"k"}},
    {"ShortFile", "k", {"k"}},
    {"EmptyFile", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, LibraryPieces, ::testing::ValuesIn(kPieceCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The limit counts entries and not lines, since the comment at the top takes no number. With 130
// entries the last index is 129, and listing and loading must stop at the same place. A negative
// index is refused in the same way as one too large.
TEST(LibraryFile, AtMost130EntriesAreListedOrLoaded) {
    std::string text = "// many\n";
    for (int i = 0; i < 140; ++i)
        text += "k" + std::to_string(i) + " - d = close, = o\n";
    ScratchDir dir;
    const auto path = dir.Write("many.lib", text);
    IndicatorCatalogue cat;
    ASSERT_EQ(IndicatorLibrary::LoadCatalogue(path, cat), LibraryResult::Ok);
    ASSERT_EQ(cat.size(), 130u);
    EXPECT_EQ(cat[129].substr(0, 4), "k129");
    LibraryEntry e;
    ASSERT_EQ(IndicatorLibrary::LoadEntry(path, 129, e), LibraryResult::Ok);
    EXPECT_EQ(e.keyword, "k129");
    EXPECT_EQ(IndicatorLibrary::LoadEntry(path, 130, e), LibraryResult::NoSuchEntry);
    EXPECT_EQ(IndicatorLibrary::LoadEntry(path, -1, e), LibraryResult::NoSuchEntry);
}

TEST(LibraryFile, MissingFileAndDirectory) {
    ScratchDir dir;
    IndicatorCatalogue cat;
    LibraryEntry e;
    EXPECT_EQ(IndicatorLibrary::LoadCatalogue(dir.Path() / "none.lib", cat),
              LibraryResult::FileMissing);
    EXPECT_EQ(IndicatorLibrary::LoadEntry(dir.Path() / "none.lib", 0, e),
              LibraryResult::FileMissing);
    // A directory can carry the name of a library, and on some systems opening it succeeds. It has
    // to be reported as a missing file, not as an empty library.
    std::filesystem::create_directory(dir.Path() / "TAVO.LIB");
    EXPECT_EQ(IndicatorLibrary::LoadCatalogue(dir.Path() / "TAVO.LIB", cat),
              LibraryResult::FileMissing);
}

TEST(LibraryFile, FifoAndDeviceAreNoLibrary) {
    ScratchDir dir;
    const auto fifo = dir.Path() / "TAVO.LIB";
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
    // that simply opened it would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    IndicatorCatalogue cat;
    LibraryEntry e;
    // Neither waits for a writer.
    EXPECT_EQ(IndicatorLibrary::LoadCatalogue(fifo, cat), LibraryResult::FileMissing);
    EXPECT_EQ(IndicatorLibrary::LoadEntry(fifo, 0, e), LibraryResult::FileMissing);
    EXPECT_EQ(IndicatorLibrary::FindKeyword(fifo, "sma"), -1);
    // /dev/zero opens at once but has no end, so it has to be refused by its kind and not by
    // trying to read it.
    EXPECT_EQ(IndicatorLibrary::LoadCatalogue("/dev/zero", cat), LibraryResult::FileMissing);
}

TEST(LibraryFile, FindKeywordTakesTheFirstListedEntry) {
    std::string text = "// comments\n/ take no number\n";
    // The remainder makes k0 to k4 appear a second time, at 135 to 139. The search for "k0" must
    // return the first place, 0. "k131" stands at index 131, beyond the 130 listed entries, and is
    // not found.
    for (int i = 0; i < 140; ++i)
        text += "k" + std::to_string(i % 135) + " - d = close, = o\n";
    text += "*\nafter - end = close, = o\n";
    ScratchDir dir;
    const auto path = dir.Write("many.lib", text);
    EXPECT_EQ(IndicatorLibrary::FindKeyword(path, "k0"), 0);
    EXPECT_EQ(IndicatorLibrary::FindKeyword(path, "k129"), 129);
    // Past the listed entries, after the end marker, or a prefix only.
    EXPECT_EQ(IndicatorLibrary::FindKeyword(path, "k131"), -1);
    EXPECT_EQ(IndicatorLibrary::FindKeyword(path, "after"), -1);
    // The whole keyword has to match. A missing file also gives -1, like a keyword that is not
    // there.
    EXPECT_EQ(IndicatorLibrary::FindKeyword(path, "k"), -1);
    EXPECT_EQ(IndicatorLibrary::FindKeyword(dir.Path() / "none.lib", "k0"), -1);
}

TEST(LibraryFile, PathFindsANameDifferingInCase) {
    ScratchDir dir;
    dir.Write("tavo.lib", "sma - d = close, = sma\n");
    // The directory holds only the lower-case name, and the path returned uses the name as it is
    // on disk. Where nothing matches, the result is the path with the name that was asked for,
    // which can then be reported as missing.
    EXPECT_EQ(IndicatorLibrary::PathIn(dir.Path(), kTavoLibraryName), dir.Path() / "tavo.lib");
    EXPECT_EQ(IndicatorLibrary::PathIn(dir.Path(), kUserLibraryName), dir.Path() / "USER.LIB");
}

// The Indicators dialog.

TEST(IndicatorsDialog, OkWithoutAClickLoadsEntryZero) {
    RecordingMessages m;
    IndicatorsDialogLogic dlg(Fixture("basic.lib"), m);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.Catalogue().size(), 4u);
    // Entry 0 is chosen as soon as the dialog is created, so OK works before SelectionChanged has
    // been called.
    EXPECT_EQ(dlg.ChosenIndex(), 0);
    LibraryEntry e;
    ASSERT_TRUE(dlg.Ok(e));
    EXPECT_EQ(e.keyword, "ema");
    dlg.SelectionChanged(1);
    ASSERT_TRUE(dlg.Ok(e));
    EXPECT_EQ(e.keyword, "bbands");
    EXPECT_EQ(e.parameterDefaults, (Values{20.0f, 2.5f}));
    EXPECT_TRUE(m.entries.empty());
}

TEST(IndicatorsDialog, BothFailureMessagesNameBothFiles) {
    ScratchDir dir;
    RecordingMessages m;
    // The two failures have different texts: one for a library that is missing when the dialog is
    // created, the other for one that has gone by the time of OK.
    IndicatorsDialogLogic missing(dir.Path() / "USER.LIB", m);
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(m.Texts(), std::vector<std::string>{"Error - The library file TaVO.LIB or USER.LIB "
                                                  "cannot be found.  Place it on the TaVO "
                                                  "directory."});
    m.Clear();
    const auto path = dir.Write("TAVO.LIB", "sma - d = close, = sma\n");
    IndicatorsDialogLogic dlg(path, m);
    ASSERT_TRUE(dlg.Create());
    // The file disappears after listing. OK notices because it goes back to the file for the entry
    // and does not use the lines it has listed.
    std::filesystem::remove(path);
    LibraryEntry e;
    EXPECT_FALSE(dlg.Ok(e));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{"Error - The TaVO.LIB or USER.LIB file cannot "
                                                  "be found.  Place it on the TaVO directory."});
}

// A library of comments only (USER.LIB as shipped) or of nothing at all
// says that it holds no entries, naming its file; one with an entry does not.
TEST(IndicatorsDialog, EmptyLibrarySaysSo) {
    ScratchDir dir;
    RecordingMessages m;
    const std::pair<const char*, bool> files[] = {
        {"", true},
        {"// only a comment\r\n//sma - mine = close, = sma50, period=50\r\n", true},
        {"sma - mine = close, = sma50, period=50\n", false}};
    for (auto [text, empty] : files) {
        // Each turn writes the same file anew and builds a new dialog on it. Create succeeds for
        // an empty library as well; that it holds nothing is reported through Empty and not as a
        // failure.
        IndicatorsDialogLogic dlg(dir.Write("USER.LIB", text), m);
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.Empty(), empty) << text;
    }
    IndicatorsDialogLogic dlg(dir.Write("USER.LIB", ""), m);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.EmptyText(), "The library USER.LIB holds no indicator entries.  Add one "
                               "indicator per line to the file, as in TAVO.LIB, and open the "
                               "library again.");
    // The notice is only a text for the dialog to show, so no message box may have appeared.
    EXPECT_TRUE(m.entries.empty());
}

TEST(IndicatorsDialog, CatalogueIsReadAgainEachTime) {
    ScratchDir dir;
    RecordingMessages m;
    const auto path = dir.Write("USER.LIB", "// empty for now\n");
    IndicatorsDialogLogic first(path, m);
    ASSERT_TRUE(first.Create());
    // A library without entries still opens. The second dialog is built on the same path after the
    // rewrite and must list the new entry.
    EXPECT_TRUE(first.Catalogue().empty());
    dir.Write("USER.LIB", "// now one\nmine - d = close, = out\n");
    IndicatorsDialogLogic second(path, m);
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(second.Catalogue().size(), 1u);
}

TEST(IndicatorsDialog, UnusableOrVanishedEntryIsRefused) {
    ScratchDir dir;
    RecordingMessages m;
    // Three listed lines: entry 0 has no equals sign, entry 1 is blank, and entry 2 can be used.
    // The first two appear in the list with their numbers and are refused only at OK.
    const auto path = dir.Write("USER.LIB", "broken - no equals\n\nsma - d = close, = sma\n");
    IndicatorsDialogLogic dlg(path, m);
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(dlg.Catalogue().size(), 3u);
    LibraryEntry e;
    for (int k : {0, 1}) {
        m.Clear();
        dlg.SelectionChanged(k);
        EXPECT_FALSE(dlg.Ok(e));
        EXPECT_EQ(m.Texts(), std::vector<std::string>{kLibraryEntryUnusableMessage});
    }
    dlg.SelectionChanged(2);
    EXPECT_TRUE(dlg.Ok(e));
    // The file shrank between listing and OK.
    dir.Write("USER.LIB", "sma - d = close, = sma\n");
    m.Clear();
    // Index 2 is still chosen, but the file now holds one entry. OK must refuse and must not load
    // a different line, and it uses the same message as for an unusable entry.
    EXPECT_FALSE(dlg.Ok(e));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kLibraryEntryUnusableMessage});
}

} // namespace

namespace {

// Every entry of the libraries that go with the program can be run: none
// breaks the grammar, none is cut by the 144-character pieces.
TEST(ShippedLibraries, EveryEntryIsUsable) {
    for (const char* name : {kTavoLibraryName, kUserLibraryName}) {
        const auto path = std::filesystem::path(TAVO_SOURCE_DIR) / "data" / name;
        IndicatorCatalogue cat;
        ASSERT_EQ(IndicatorLibrary::LoadCatalogue(path, cat), LibraryResult::Ok) << name;
        // A library that holds only comments gives an empty catalogue and passes without a turn of
        // this loop.
        for (std::size_t k = 0; k < cat.size(); ++k) {
            LibraryEntry e;
            ASSERT_EQ(IndicatorLibrary::LoadEntry(path, static_cast<std::int32_t>(k), e),
                      LibraryResult::Ok);
            // On a failure the file, the number and the display text of the entry are printed,
            // which is enough to find the line to correct.
            EXPECT_TRUE(e.Usable()) << name << " entry " << k << ": " << cat[k];
        }
    }
}

} // namespace
