#pragma once
// Memory for the large arrays of the cell store. Blocks of a megabyte or
// more are aligned to 2 MiB and offered to the kernel for transparent huge
// pages: loading a table of millions of rows then costs a few hundred page
// faults instead of tens of thousands. Large blocks given back are kept
// mapped, up to a bound, for the next ones: the kernel then neither faults
// nor zeroes their pages again.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace tavo {

void* AllocateBlock(std::size_t bytes);
void FreeBlock(void* p) noexcept;
// Gives back a large block whose pages are to serve several smaller blocks
// next (a read buffer done with before the table takes its memory): kept
// as FreeBlock keeps it, and a smaller block taken from it leaves the rest
// kept, where FreeBlock's is given back to the system.
void FreeBlockInParts(void* p) noexcept;
// What a block of that many bytes really takes: a large one is a whole
// number of 2 MiB pages.
std::size_t BlockFootprint(std::size_t bytes);
// Shrinks a block of held bytes to about bytes: returns the block, which
// may have moved (its first bytes kept), and sets held to what it holds now.
void* ShrinkBlock(void* p, std::size_t& held, std::size_t bytes) noexcept;
// Unmaps the large blocks kept for reuse (a workbook closed gives its
// memory back to the system), and what they hold.
void ReleaseKeptBlocks() noexcept;
std::size_t KeptBlockBytes() noexcept;

template <class T> struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U> BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { FreeBlock(p); }
    template <class U> bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};

} // namespace tavo
