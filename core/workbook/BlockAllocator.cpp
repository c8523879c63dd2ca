#include "workbook/BlockAllocator.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // Large blocks given back, kept mapped for the next ones: their pages
    // are resident already, so a block taken from here costs no page
    // faults and no zeroing by the kernel. Oldest first.
    struct Kept {
        void* p;
        std::size_t size;
        bool inParts; // given back by FreeBlockInParts
    };
    std::vector<Kept> kept;
    std::size_t keptBytes = 0;
};
// The most bytes of given-back blocks kept for reuse.
constexpr std::size_t kKeepBytes = std::size_t{256} << 20;
LargeBlocks& Large() {
    static LargeBlocks* blocks = new LargeBlocks; // outlives every static column
    return *blocks;
}

// The smallest kept block that holds rounded bytes, cut to that size; the
// rest of one given back in parts stays kept for the next.
void* TakeKept(std::size_t rounded) {
    LargeBlocks& large = Large();
    std::lock_guard<std::mutex> hold(large.lock);
    std::size_t best = large.kept.size();
    for (std::size_t i = 0; i < large.kept.size(); ++i)
        if (large.kept[i].size >= rounded &&
            (best == large.kept.size() || large.kept[i].size < large.kept[best].size))
            best = i;
    if (best == large.kept.size()) return nullptr;
    const LargeBlocks::Kept kept = large.kept[best];
    try {
        large.sizes.emplace(kept.p, rounded);
    } catch (...) {
        return nullptr;
    }
    char* const rest = static_cast<char*>(kept.p) + rounded;
    if (kept.size > rounded && kept.inParts) {
        // Whole 2 MiB pages: the rest starts on a boundary of its own.
        large.kept[best] = {rest, kept.size - rounded, true};
        large.keptBytes -= rounded;
        return kept.p;
    }
    large.kept.erase(large.kept.begin() + static_cast<std::ptrdiff_t>(best));
    large.keptBytes -= kept.size;
    if (kept.size > rounded) ::munmap(rest, kept.size - rounded);
    return kept.p;
}

// Keeps a block given back, making room by unmapping the oldest kept;
// false when it is not kept (then the caller unmaps it).
bool Keep(LargeBlocks& large, void* p, std::size_t size, bool inParts) noexcept {
    if (size > kKeepBytes) return false;
    try {
        large.kept.reserve(large.kept.size() + 1);
    } catch (...) {
        return false;
    }
    while (large.keptBytes + size > kKeepBytes) {
        ::munmap(large.kept.front().p, large.kept.front().size);
        large.keptBytes -= large.kept.front().size;
        large.kept.erase(large.kept.begin());
    }
    large.kept.push_back({p, size, inParts});
    large.keptBytes += size;
    return true;
}
} // namespace

void ReleaseKeptBlocks() noexcept {
    LargeBlocks& large = Large();
    std::lock_guard<std::mutex> hold(large.lock);
    for (const LargeBlocks::Kept& kept : large.kept)
        ::munmap(kept.p, kept.size);
    large.kept.clear();
    large.keptBytes = 0;
}

std::size_t KeptBlockBytes() noexcept {
    LargeBlocks& large = Large();
    std::lock_guard<std::mutex> hold(large.lock);
    return large.keptBytes;
}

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
    if (void* reused = TakeKept(rounded)) return reused;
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

void* ShrinkBlock(void* p, std::size_t& held, std::size_t bytes) noexcept {
    if (!p || bytes == 0 || bytes >= held) return p;
    if (held < kHugeFrom) {
        void* q = std::realloc(p, bytes);
        if (!q) return p; // still the whole block
        held = bytes;
        return q;
    }
    // A large block gives back its whole 2 MiB pages past the bytes kept.
    const std::size_t keep = BlockFootprint(bytes);
    if (keep < kHugeFrom) {
        // Little of it used: those bytes move to the heap.
        void* q = std::malloc(bytes);
        if (!q) return p;
        std::memcpy(q, p, bytes);
        FreeBlock(p);
        held = bytes;
        return q;
    }
    LargeBlocks& large = Large();
    std::lock_guard<std::mutex> hold(large.lock);
    auto it = large.sizes.find(p);
    if (it == large.sizes.end() || keep >= it->second) return p;
    ::munmap(static_cast<char*>(p) + keep, it->second - keep);
    it->second = keep;
    held = keep;
    return p;
}

namespace {
void GiveBack(void* p, bool inParts) noexcept {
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
                if (Keep(large, p, size, inParts)) return;
            }
        }
        if (size) {
            ::munmap(p, size);
            return;
        }
    }
    std::free(p);
}
} // namespace

void FreeBlock(void* p) noexcept {
    GiveBack(p, false);
}

void FreeBlockInParts(void* p) noexcept {
    GiveBack(p, true);
}

} // namespace tavo
