// The cell store at its page limit, on a limit of a few small pages: a
// write that cannot be stored fails without touching what is there, and
// compaction runs only when it gives back room.

#include "workbook/CellColumn.h"

#include "formats/ReadDataFile.h"
#include "support/RecordingMessages.h"
#include "support/ScratchDir.h"
#include "workbook/Grid.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace tavo {
namespace {

// Pages of 4, 8, 16 and 32 KiB: 60 KiB of texts at most.
constexpr std::uint32_t kLimit = 4;

std::string TextOf(int row) {
    return "row " + std::to_string(row) + std::string(90, 'x');
}

// Fills rows 0, 1, ... until a write fails; returns the rows written.
int FillUntilFull(CellColumn& column) {
    for (int r = 0;; ++r) {
        try {
            column.Set(r, TextOf(r));
        } catch (const std::bad_alloc&) {
            return r;
        }
    }
}

void ExpectRows(const CellColumn& column, int rows) {
    for (int r = 0; r < rows; ++r)
        ASSERT_EQ(column.Get(r), TextOf(r)) << "row " << r;
}

TEST(CellColumnLimit, FullColumnRefusesWritesAndKeepsItsTexts) {
    CellColumn column(100000, kLimit);
    const int rows = FillUntilFull(column);
    ASSERT_GT(rows, 400);
    EXPECT_EQ(column.Pages(), kLimit);
    const std::size_t bytes = column.MemoryBytes();
    // Further writes fail at once: nothing to compact, nothing copied.
    for (int k = 0; k < 1000; ++k)
        EXPECT_THROW(column.Set(rows + k, TextOf(rows + k)), std::bad_alloc);
    // A replacement that does not fit in place fails too, keeping the old.
    EXPECT_THROW(column.Set(3, std::string(200, 'y')), std::bad_alloc);
    EXPECT_EQ(column.MemoryBytes(), bytes);
    ExpectRows(column, rows);
    EXPECT_TRUE(column.Get(rows).empty());
    // A shorter text still fits where the old one was.
    column.Set(3, "short");
    EXPECT_EQ(column.Get(3), "short");
}

TEST(CellColumnLimit, CompactsWhenThatFreesRoom) {
    CellColumn column(100000, kLimit);
    const int rows = FillUntilFull(column);
    // Emptying every other row leaves half the pages garbage.
    for (int r = 0; r < rows; r += 2)
        column.Set(r, {});
    for (int r = rows; r < rows + rows / 4; ++r)
        ASSERT_NO_THROW(column.Set(r, TextOf(r))) << "row " << r;
    EXPECT_LE(column.Pages(), kLimit);
    for (int r = 0; r < rows + rows / 4; ++r) {
        if (r < rows && r % 2 == 0)
            EXPECT_TRUE(column.Get(r).empty()) << "row " << r;
        else
            ASSERT_EQ(column.Get(r), TextOf(r)) << "row " << r;
    }
}

TEST(CellColumnLimit, TextLargerThanTheLimitAllowsIsRefused) {
    CellColumn column(10, 1);
    column.Set(0, "kept");
    EXPECT_THROW(column.Set(1, std::string(8192, 'z')), std::bad_alloc);
    EXPECT_THROW(column.Set(0, std::string(8192, 'z')), std::bad_alloc);
    EXPECT_EQ(column.Get(0), "kept");
    EXPECT_TRUE(column.Get(1).empty());
}

TEST(CellColumnLimit, ReaderReportsAFullStore) {
    tavo_test::ScratchDir dir;
    std::string text = "date close\n";
    for (int r = 0; r < 20000; ++r)
        text += std::to_string(950101 + r) + " " + std::to_string(100 + r) + ".25\n";
    dir.Write("big.txt", text);
    Workbook wb;
    wb.data = Grid(kLimit);
    wb.fileType = kFileAscii;
    LoadRequest request;
    request.type = kFileAscii;
    request.directory = dir.Path();
    request.fileName = "big.txt";
    request.loadAll = true;
    RecordingMessages messages;
    wb.InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, messages); });
    EXPECT_FALSE(wb.loadResult);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Not enough memory to load the file."});
}

// A copy kept for undo holds only the bytes in use; put back into a grid it
// must still take new texts, short and long (a text longer than a page
// too), and keep every old one.
TEST(CellColumnClone, ACopyTakesNewTextsAfterItsPagesWereCutToSize) {
    CellColumn column(3000);
    const std::string big(3u << 20, 'b');
    for (int r = 0; r < 2000; ++r)
        column.Set(r, TextOf(r));
    column.Set(2000, big);
    column.Set(2001, "after the big one");
    CellColumn copy = column.Clone();
    EXPECT_LE(copy.MemoryBytes(), column.MemoryBytes());
    for (int r = 2002; r < 3000; ++r)
        copy.Set(r, TextOf(r));
    copy.Set(5, "replaced");
    copy.Set(2999, big + "!");
    for (int r = 0; r < 3000; ++r) {
        const std::string want = r == 5      ? "replaced"
                                 : r == 2000 ? big
                                 : r == 2001 ? "after the big one"
                                 : r == 2999 ? big + "!"
                                             : TextOf(r);
        ASSERT_EQ(copy.Get(r), want) << r;
    }
    EXPECT_EQ(column.Get(5), TextOf(5));
}

// Large blocks start on a 2 MiB boundary and hold whole 2 MiB pages,
// every byte of them writable; small ones are the heap's own.
TEST(BlockAllocator, LargeBlocksAreWholeAlignedPages) {
    EXPECT_EQ(BlockFootprint(100), 100u);
    EXPECT_EQ(BlockFootprint(1u << 20), 2u << 20);
    EXPECT_EQ(BlockFootprint((2u << 20) + 1), 4u << 20);
    std::vector<void*> blocks;
    for (std::size_t bytes : {std::size_t{1} << 20, (std::size_t{3} << 20) + 7,
                              std::size_t{2} << 20, std::size_t{100}, std::size_t{900000}}) {
        char* p = static_cast<char*>(AllocateBlock(bytes));
        ASSERT_NE(p, nullptr);
        if (bytes >= (1u << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2u << 20), 0u);
        }
        const std::size_t usable = bytes >= (1u << 20) ? BlockFootprint(bytes) : bytes;
        p[0] = 'a';
        p[usable - 1] = 'z';
        blocks.push_back(p);
    }
    for (void* p : blocks)
        FreeBlock(p);
    FreeBlock(nullptr);
}

} // namespace
} // namespace tavo
