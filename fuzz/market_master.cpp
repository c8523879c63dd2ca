// The master-file listings on in-memory files. Byte 0 picks the listing
// and the maxListedFiles setting; the rest is the master file. With bit
// 0x20 of byte 0 the listing is MASTER's and XMASTER's: byte 1 is MASTER's
// record count k after its header (0xFF: no MASTER at all), MASTER takes
// the next (k + 1) x 53 bytes, XMASTER the rest.

#include "formats/MasterListing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::int16_t kLimits[] = {500, 0, 5, 10, 11, 100, -5, 32767};
    const std::int16_t maxListed = kLimits[(data[0] >> 1) & 7];
    const bool steps = (data[0] & 0x10) != 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    tavo::SilentMessages messages;
    tavo::MasterListing listing;
    bool ok = false;
    if (data[0] & 0x20) {
        if (size < 2) return 0;
        const bool noMaster = data[1] == 0xFF;
        const std::size_t masterSize =
            noMaster ? 0 : std::min(size - 2, (std::size_t{data[1]} + 1) * tavo::kMasterRecord);
        tavo::MemorySource master(std::string_view(bytes + 2, masterSize));
        tavo::MemorySource xmaster(std::string_view(bytes + 2 + masterSize, size - 2 - masterSize));
        ok = tavo::ListMaster(noMaster ? nullptr : &master, &xmaster, maxListed, steps, messages,
                              listing);
        if (ok && listing.masterEntries > listing.count) __builtin_trap();
        // The first XMASTER record parsed on its own.
        if (size - 2 - masterSize >= 2 * tavo::kXMasterRecord) {
            const tavo::MasterRecord m =
                tavo::ParseXMasterRecord(data + 2 + masterSize + tavo::kXMasterRecord);
            if (m.fieldsPerRecord > 8 || m.recordLength != 4 * m.fieldsPerRecord) __builtin_trap();
            if (tavo::MasterDataFileName(m).empty()) __builtin_trap();
        }
    } else {
        tavo::MemorySource file(std::string_view(bytes + 1, size - 1));
        ok = (data[0] & 1) ? tavo::ListQMaster(&file, maxListed, messages, listing)
                           : tavo::ListMaster(&file, maxListed, steps, messages, listing);
    }
    if (ok && listing.lines.size() > static_cast<std::size_t>(tavo::ListingCapacity(maxListed)))
        __builtin_trap();
    for (const std::string& line : listing.lines)
        if (line.size() > tavo::kListingLineMax) __builtin_trap();
    return 0;
}
