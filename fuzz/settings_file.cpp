// The settings file "tavo.set" as the program reads it at start-up. What
// was read must be in range, and must come back the same once written.

#include "support/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool Same(const tavo::Settings& a, const tavo::Settings& b) {
    if (a.displayCharts != b.displayCharts || a.header != b.header || a.loadAll != b.loadAll ||
        a.lastFileType != b.lastFileType || a.rowsToLoad != b.rowsToLoad ||
        a.maxListedFiles != b.maxListedFiles)
        return false;
    for (int i = 0; i + 1 < tavo::kDirCount; ++i)
        if (a.directories[i] != b.directories[i]) return false;
    // The last line has no line end after it, so a CR that ends it reads as
    // one: a last directory ending in CR loses it (or reads as the default).
    std::string last = a.directories[tavo::kDirCount - 1];
    if (last == b.directories[tavo::kDirCount - 1]) return true;
    if (last.empty() || last.back() != '\r') return false;
    last.pop_back();
    const std::size_t from = last.find_first_not_of(" \t");
    if (from == std::string::npos)
        return b.directories[tavo::kDirCount - 1] ==
               tavo::Settings::DefaultDirectory("/start", tavo::kDirCount - 1);
    last = last.substr(from, last.find_last_not_of(" \t") - from + 1);
    return last == b.directories[tavo::kDirCount - 1];
}

bool Read(const void* data, std::size_t size, tavo::Settings& s) {
    // fmemopen refuses an empty buffer; an empty file reads as no lines.
    static const char kNothing = 0;
    std::FILE* f = ::fmemopen(const_cast<void*>(size ? data : &kNothing), size ? size : 1, "rb");
    if (!f) __builtin_trap();
    if (!size) std::fgetc(f); // past the stand-in byte
    const bool ok = tavo::ReadSettingsFrom(f, "/start", s);
    std::fclose(f);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavo::Settings s;
    const bool ok = Read(data, size, s);
    if (s.displayCharts < 0 || s.displayCharts > 1 || s.header < 0 || s.header > 1 ||
        s.loadAll < 0 || s.loadAll > 1 || s.lastFileType < 0 || s.lastFileType > 8 ||
        s.rowsToLoad < 10 || s.rowsToLoad > 1000 || s.maxListedFiles < 10 || s.maxListedFiles > 500)
        __builtin_trap();
    if (!ok) return 0;
    const std::string text = tavo::SettingsText(s);
    tavo::Settings back;
    if (!Read(text.data(), text.size(), back) || !Same(s, back)) __builtin_trap();
    return 0;
}
