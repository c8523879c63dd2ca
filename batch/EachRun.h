#pragma once
// One recipe over many securities: every entry of a market-data directory's
// master listing, or every file of a list, each replayed by a tavo-batch
// process of its own and saved into an output directory under the
// security's name.

#include "batch/Batch.h"

#include <optional>
#include <string>
#include <vector>

namespace tavo::batch {

struct EachOptions {
    std::string recipe;
    std::string source; // a data directory or a list file
    std::string outDir;
    std::string outType = "csv";
    unsigned jobs = 0; // 0: one per core
    // Global options handed on to each run.
    std::vector<std::string> passOn;
    // Steps of the command line, run after the recipe's in each run.
    std::vector<std::string> steps;
};

// One input of the run: the path for --input, the master entry for a data
// directory (-1 for a file), the name its output takes.
struct EachInput {
    std::string path;
    std::int32_t security = -1;
    std::string name;
};

// The file name made of a security's name or symbol: blanks and characters
// a file name should not hold become '_'; never empty.
std::string OutputName(std::string_view text);

// Runs the recipe once per input and prints a summary line per input in
// input order; 0 when every input succeeded, 1 when any failed, 2 on usage.
int RunEach(BatchContext& ctx, const EachOptions& options);

} // namespace tavo::batch
