#include "batch/Batch.h"
#include "batch/Help.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Asked for alone, as the command line's habit has it: before any step.
    if (!args.empty() && tavo::batch::IsHelpRequest(args[0])) {
        tavo::batch::PrintHelp(std::cout);
        return std::cout.flush() ? 0 : 1;
    }
    if (!args.empty() && tavo::batch::IsVersionRequest(args[0])) {
        tavo::batch::PrintVersion(std::cout, TAVO_VERSION);
        return std::cout.flush() ? 0 : 1;
    }
    return tavo::batch::RunBatch(args, std::cout, std::cerr);
}
