#include "batch/Batch.h"
#include "batch/Help.h"
#include "shell/StartDirectory.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Without --start-dir an installed tavo-batch finds its libraries as the
// installed tavo does; started in a directory that holds them (a run
// directory, a build tree) it keeps the current directory.
void DefaultStartDirectory(std::vector<std::string>& args) {
    const auto firstStep = std::find_if(args.begin(), args.end(),
                                        [](const std::string& a) { return !a.starts_with("--"); });
    if (std::find(args.begin(), firstStep, "--start-dir") != firstStep) return;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) return;
    const std::filesystem::path dir = tavo::FindLibraryDirectory(
        current, self.parent_path() / TAVO_SHIPPED_DATA_DIR, tavo::PerUserStartDirectory());
    if (dir != current) args.insert(args.begin(), {"--start-dir", dir.string()});
}

} // namespace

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
    DefaultStartDirectory(args);
    return tavo::batch::RunBatch(args, std::cout, std::cerr);
}
