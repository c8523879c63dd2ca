// The two master-file listings on in-memory files. Byte 0 picks the
// listing and the maxListedFiles setting; the rest is the master file.

#include "formats/MasterListing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::int16_t kLimits[] = {500, 0, 5, 10, 11, 100, -5, 32767};
    const std::int16_t maxListed = kLimits[(data[0] >> 1) & 7];
    tavo::MemorySource file(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    tavo::SilentMessages messages;
    tavo::MasterListing listing;
    const bool ok = (data[0] & 1) ? tavo::ListQMaster(&file, maxListed, messages, listing)
                                  : tavo::ListMaster(&file, maxListed, (data[0] & 0x10) != 0,
                                                     messages, listing);
    if (ok && listing.lines.size() > static_cast<std::size_t>(tavo::ListingCapacity(maxListed)))
        __builtin_trap();
    for (const std::string& line : listing.lines)
        if (line.size() > tavo::kListingLineMax) __builtin_trap();
    return 0;
}
