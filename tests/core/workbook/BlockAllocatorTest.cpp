// Large blocks given back are kept mapped, up to a bound, and handed out
// again: the next table of the same size costs no fresh pages.

#include "workbook/BlockAllocator.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tavo {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(BlockAllocator, GivenBackBlocksAreReusedWithinTheBound) {
    ReleaseKeptBlocks();
    void* a = AllocateBlock(6 * kMiB);
    std::memset(a, 1, 6 * kMiB);
    FreeBlock(a);
    EXPECT_EQ(KeptBlockBytes(), 6 * kMiB);
    // A smaller block takes the kept one, cut to its size; what it held
    // is there to be written over, and the whole of it is usable.
    void* b = AllocateBlock(3 * kMiB);
    EXPECT_EQ(b, a);
    EXPECT_EQ(KeptBlockBytes(), 0u);
    std::memset(b, 2, 3 * kMiB);
    // A block too large for what is kept is mapped afresh.
    void* c = AllocateBlock(10 * kMiB);
    EXPECT_NE(c, b);
    FreeBlock(b);
    FreeBlock(c);
    EXPECT_EQ(KeptBlockBytes(), 4 * kMiB + 10 * kMiB);
    // Past the bound the oldest go back to the system first; a block
    // larger than the bound is never kept.
    void* huge = AllocateBlock(300 * kMiB);
    FreeBlock(huge);
    EXPECT_EQ(KeptBlockBytes(), 14 * kMiB);
    void* blocks[20];
    for (void*& p : blocks)
        p = AllocateBlock(20 * kMiB);
    for (void* p : blocks)
        FreeBlock(p);
    EXPECT_LE(KeptBlockBytes(), 256 * kMiB);
    EXPECT_GE(KeptBlockBytes(), 240 * kMiB);
    ReleaseKeptBlocks();
    EXPECT_EQ(KeptBlockBytes(), 0u);
    // Small blocks come from the heap as before.
    void* small = AllocateBlock(100);
    FreeBlock(small);
    EXPECT_EQ(KeptBlockBytes(), 0u);
}

} // namespace
} // namespace tavo
