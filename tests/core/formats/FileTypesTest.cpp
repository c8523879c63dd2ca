// The table of file types walked row by row: every row says what its
// callers need (a written type has a writer, a name ending, a filter, a
// TYPE word), names do not clash, the other tables keyed by type agree with
// it, and what a type's writer writes its reader reads back, is recognised
// as that type and has the rows the table says.

#include "formats/FileTypes.h"

#include "TextTestSupport.h"
#include "formats/CsvWriter.h"
#include "formats/FileDetect.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"
#include "shell/CommandTable.h"
#include "shell/DirectoryPaths.h"
#include "support/Settings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace tavo;
using namespace tavo::testing;

namespace {

// The name endings of a row, one by one.
std::vector<std::string> Endings(const FileTypeInfo& t) {
    std::vector<std::string> out;
    std::string_view rest = t.extensions;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        out.emplace_back(rest.substr(0, blank));
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return out;
}

TEST(FileTypes, RowsAreCompleteAndTheirNamesUnique) {
    std::set<std::int16_t> codes;
    std::set<std::string_view> words, commands;
    std::set<std::string> endings;
    int firstOnClose = 0;
    for (const FileTypeInfo& t : FileTypes()) {
        SCOPED_TRACE(t.code);
        EXPECT_TRUE(codes.insert(t.code).second) << "a second row for the code";
        EXPECT_EQ(FindFileType(t.code), &t);
        if (!t.batchName.empty()) {
            EXPECT_TRUE(words.insert(t.batchName).second) << t.batchName;
            EXPECT_EQ(FindFileTypeByName(t.batchName), &t);
        }
        EXPECT_FALSE(t.commentName.empty());
        if (t.reader) {
            EXPECT_FALSE(t.batchName.empty()) << "a type that is read has a TYPE word";
            EXPECT_FALSE(t.titleTag.empty());
            EXPECT_EQ(ReaderTypeOf(t.code).reader, t.reader);
        }
        if (t.browsed) {
            EXPECT_NE(t.reader, nullptr);
            EXPECT_GE(t.directory, 0) << "a browsed type opens from a data directory";
            EXPECT_FALSE(t.masterFile.empty());
            EXPECT_FALSE(t.directoryTag.empty());
            EXPECT_EQ(t.chartsFlag, -1) << "the browser's load options decide the charts";
            EXPECT_EQ(t.writer, nullptr) << "market data is never written";
        } else if (t.reader) {
            EXPECT_FALSE(t.openFilter.empty()) << "a file type has a filter in the Open dialog";
            EXPECT_TRUE(t.chartsFlag == 0 || t.chartsFlag == 1) << t.chartsFlag;
        }
        for (const std::string& e : Endings(t)) {
            EXPECT_TRUE(endings.insert(e).second) << e << " names two types";
            EXPECT_EQ(e.front(), '.') << e;
            for (char c : e)
                EXPECT_FALSE(c >= 'A' && c <= 'Z') << e << ": endings are compared in lower case";
        }
        EXPECT_EQ(t.writer != nullptr, t.save != nullptr) << "a writer writes blocks and files";
        EXPECT_EQ(IsWritableType(t.code), t.writer != nullptr);
        if (t.writer) {
            EXPECT_FALSE(t.batchName.empty()) << "a written type has a TYPE word";
            EXPECT_FALSE(t.saveFilter.empty()) << "a written type has a Save As filter";
            ASSERT_GT(t.extension.size(), 1u);
            EXPECT_EQ(t.extension.front(), '.');
            EXPECT_EQ(&WriterTypeOf(t.code), &t);
            ASSERT_NE(t.saveCommand, 0) << "a written type has its File > Save as command";
            const CommandRow* row = FindCommandRow(t.saveCommand);
            ASSERT_NE(row, nullptr) << t.saveCommand;
            EXPECT_EQ(row->menu, MenuId::File);
            EXPECT_TRUE(commands.insert(row->text).second) << row->text;
            firstOnClose += t.firstOnClose;
        } else {
            EXPECT_EQ(t.saveCommand, 0);
            EXPECT_TRUE(t.saveFilter.empty() && t.extension.empty());
            EXPECT_FALSE(t.firstOnClose || t.combinesDateTime || t.noteBeside);
            EXPECT_EQ(&WriterTypeOf(t.code), FindFileType(kFileAscii));
        }
        EXPECT_FALSE(t.binary && t.writer) << "the writers write text";
        EXPECT_FALSE(t.priceGuard && t.writer) << "only market data guards its prices";
    }
    EXPECT_LE(firstOnClose, 1) << "one type is offered first when a workbook closes";
    EXPECT_FALSE(WritableTypes().empty());
    for (const FileTypeInfo* t : WritableTypes())
        EXPECT_TRUE(t->writer);
}

// The data directory of a type is kept in tavo.set and chosen in the
// directory-paths dialog; both say the same as the table.
TEST(FileTypes, DataDirectoriesAgreeWithTheSettingsAndTheDialog) {
    for (const FileTypeInfo& t : FileTypes()) {
        SCOPED_TRACE(t.code);
        EXPECT_EQ(Settings::DirectoryOfType(t.code), t.directory);
        const DirectoryPaths::Row* row = DirectoryPaths::RowOfType(t.code);
        EXPECT_EQ(row != nullptr, t.directory >= 0);
        if (row) {
            EXPECT_EQ(row->directory, t.directory);
        }
    }
}

// A small table with a date column, a look-ahead column and a missing cell.
std::unique_ptr<Workbook> SmallGrid(bool withTime) {
    const std::vector<std::string> labels =
        withTime ? std::vector<std::string>{"date", "time", "close", "vol"}
                 : std::vector<std::string>{"date", "close", "vol", "lead"};
    std::vector<std::vector<std::string>> rows = {
        {"950103", "101.5000", "1200", "0.2500"},
        {"991231", "102.2500", "1300", "empty"},
        {"1240131", "99.1250", "900", "-1.7500"},
    };
    if (withTime)
        for (auto& row : rows)
            row[1] = "09.30";
    auto wb = TableOf(labels, rows);
    wb->roles = kNoRoles;
    wb->roles[kRoleDate] = 0;
    if (withTime) {
        wb->roles[kRoleTime] = 1;
        wb->roles[kRoleClose] = 2;
        wb->roles[kRoleVol] = 3;
    } else {
        wb->roles[kRoleClose] = 1;
        wb->roles[kRoleVol] = 2;
        wb->data.SetColumnLooksAhead(4, true, 1);
    }
    wb->title = "small";
    wb->SyncCounts();
    return wb;
}

// A cell as the number it holds, for texts written with other padding or
// read back into another form of the same value.
double Value(std::string_view cell) {
    const std::string s(cell);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? -1e300 : v;
}

class WrittenTypes : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(WrittenTypes, WhatTheWriterWritesTheReaderReadsBack) {
    const FileTypeInfo& t = *FindFileType(GetParam());
    ASSERT_NE(t.reader, nullptr) << "every written type is read as well";
    for (const bool note : {false, true}) {
        SCOPED_TRACE(note ? "with the look-ahead note" : "without a note");
        const auto wb = SmallGrid(false);
        ScratchDir dir;
        const auto path = dir / ("small" + std::string(t.extension));
        RecordingMessages m;
        std::tm when{};
        when.tm_year = 124;
        when.tm_mon = 0;
        when.tm_mday = 31;
        WriteOptions o{.outputType = t.code, .time = when, .lookAheadNote = note};
        ASSERT_TRUE(WriteWorkbookFile(*wb, o, path, m)) << ::testing::PrintToString(m.Texts());
        // The note goes beside the file or into it, as the table says.
        EXPECT_EQ(std::filesystem::exists(ColumnsSidecarPath(path)), note && t.noteBeside);
        // The file opens as its type, by its content or its name ending.
        const std::string bytes = ReadAll(path);
        EXPECT_EQ(DetectFileType(std::string_view(bytes).substr(0, kDetectBytes),
                                 path.filename().string()),
                  t.code);
        EXPECT_EQ(WrittenDataRows(path, t), 3);
        // The same bytes as the block writer gives a set export or stdout.
        std::string blocks;
        ASSERT_TRUE(t.writer(*wb, o, m, [&](std::string_view b) {
            blocks.append(b);
            return true;
        }));
        EXPECT_EQ(blocks, bytes);

        RecordingMessages r;
        const Loaded back = LoadFile(t.code, path, r);
        ASSERT_TRUE(back.ok) << ::testing::PrintToString(r.Texts());
        ASSERT_GE(back.wb->lastUsedColumn, 4);
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 4; ++col) {
                const std::string_view was = wb->data.Cell(row, col);
                const std::string_view now = back.wb->data.Cell(row, col);
                if (IsMissing(was)) {
                    EXPECT_TRUE(IsMissing(now) || Value(now) == 0)
                        << row << "," << col << ": " << now;
                } else {
                    EXPECT_DOUBLE_EQ(Value(now), Value(was)) << row << "," << col << ": " << now;
                }
            }
    }
}

// The date-and-time question is asked by the types the table says ask it
// (a set export asks it once for its three files).
TEST_P(WrittenTypes, AsksToCombineTheDateAndTimeAsTheTableSays) {
    const FileTypeInfo& t = *FindFileType(GetParam());
    const auto wb = SmallGrid(true);
    RecordingMessages m;
    m.answerPositive = false;
    WriteOptions o{.outputType = t.code};
    ASSERT_TRUE(t.writer(*wb, o, m, [](std::string_view) { return true; }));
    EXPECT_EQ(m.Said(kCombineQuestion), t.combinesDateTime);
}

std::vector<std::int16_t> WrittenCodes() {
    std::vector<std::int16_t> out;
    for (const FileTypeInfo* t : WritableTypes())
        out.push_back(t->code);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWritten, WrittenTypes, ::testing::ValuesIn(WrittenCodes()),
                         [](const auto& row) {
                             return std::string(FindFileType(row.param)->batchName);
                         });

} // namespace
