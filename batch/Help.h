#pragma once
// tavo-batch --help and --version: the help is printed from the step table,
// so a new step shows in it (and in the man page made from it) by itself.

#include <ostream>
#include <span>
#include <string_view>

namespace tavo::batch {

struct GlobalOption {
    std::string_view name;  // with its dashes
    std::string_view value; // the value's placeholder, empty for a flag
    std::string_view meaning;
};

// The options before the first step, as --help lists them.
std::span<const GlobalOption> GlobalOptions();

// The whole help text, on standard output, exit code 0.
void PrintHelp(std::ostream& out);
void PrintVersion(std::ostream& out, std::string_view version);

// True for the first argument that asks for help or the version.
bool IsHelpRequest(std::string_view arg);
bool IsVersionRequest(std::string_view arg);

} // namespace tavo::batch
