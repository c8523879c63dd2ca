#include "workbook/BlockAllocator.h"

#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>

namespace tavo {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = std::size_t{1} << 20;

// The large blocks and their mapped sizes. They are mapped directly, not
// by aligned_alloc: that keeps a whole alignment's worth more than asked
// for beside every block, which no count of the cell store saw.
struct LargeBlocks {
    std::mutex lock;
    std::unordered_map<void*, std::size_t> sizes;
};
LargeBlocks& Large() {
    static LargeBlocks* blocks = new LargeBlocks; // outlives every static column
    return *blocks;
}
} // namespace

std::size_t BlockFootprint(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    return bytes >= kHugeFrom ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
}

void* AllocateBlock(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kHugeFrom) {
        void* p = std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    const std::size_t rounded = BlockFootprint(bytes);
    if (rounded > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
    // Map one alignment more, then give back what lies before and after
    // the aligned block.
    void* raw = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    const std::size_t head = aligned - start;
    if (head) ::munmap(raw, head);
    // NOLINTBEGIN(performance-no-int-to-ptr): the aligned address inside the mapping
    if (kHugePage - head) ::munmap(reinterpret_cast<char*>(aligned) + rounded, kHugePage - head);
    void* p = reinterpret_cast<void*>(aligned);
    // NOLINTEND(performance-no-int-to-ptr)
    ::madvise(p, rounded, MADV_HUGEPAGE);
    try {
        LargeBlocks& large = Large();
        std::lock_guard<std::mutex> hold(large.lock);
        large.sizes.emplace(p, rounded);
    } catch (...) {
        ::munmap(p, rounded);
        throw std::bad_alloc();
    }
    return p;
}

void FreeBlock(void* p) noexcept {
    if (!p) return;
    // Only a large block starts on a 2 MiB boundary for certain; the rare
    // small one that does is simply not found.
    if (reinterpret_cast<std::uintptr_t>(p) % kHugePage == 0) {
        LargeBlocks& large = Large();
        std::size_t size = 0;
        {
            std::lock_guard<std::mutex> hold(large.lock);
            auto it = large.sizes.find(p);
            if (it != large.sizes.end()) {
                size = it->second;
                large.sizes.erase(it);
            }
        }
        if (size) {
            ::munmap(p, size);
            return;
        }
    }
    std::free(p);
}

} // namespace tavo
