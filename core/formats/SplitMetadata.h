#pragma once
// NAME.split.json: what a split export holds, for the program that trains
// on it and for one that must scale new rows the same way.

#include "formats/SplitArrays.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

inline constexpr const char* kProgramVersion = "Tavoscope 1.08a";

// The metadata text: the same workbook and export give the same bytes
// (no time, no absolute path).
std::string SplitMetadataText(const Workbook& workbook, const SplitResult& split,
                              const SplitArrays& arrays, const std::vector<FoldScales>& scales,
                              const std::filesystem::path& path, bool npy);

} // namespace tavo
