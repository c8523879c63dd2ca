#pragma once
// Where the program starts: the current directory when it holds the
// indicator library, as in an installed distribution or a run directory.
// A program installed from a package is started from anywhere; it then
// works in a start directory of the user's own, into which the libraries
// shipped in the installed data directory are copied on the first start.

#include <filesystem>

namespace tavo {

// $XDG_DATA_HOME/tavoscope, or ~/.local/share/tavoscope; empty without
// either.
std::filesystem::path PerUserStartDirectory();

struct StartDirectoryChoice {
    std::filesystem::path dir;
    bool perUser = false; // the user's own start directory was taken
    bool filled = false;  // the shipped library was copied into it just now
};

// current: the current directory; shipped: the installed data directory
// (TAVO.LIB, USER.LIB, the help file); perUser: the user's start directory.
// Files already in the user's directory are never replaced.
StartDirectoryChoice ChooseStartDirectory(const std::filesystem::path& current,
                                          const std::filesystem::path& shipped,
                                          const std::filesystem::path& perUser);

// The sample data shipped beside the libraries: one folder per data
// directory (MS, CPT, CSI, SYNX, BRAINMAK, ASCII, FSDATA).
std::filesystem::path ShippedSamples(const std::filesystem::path& shipped);
bool HasSampleData(const std::filesystem::path& shipped);
// Copies the shipped sample folders into the start directory, where the
// default data directories are; a folder already there is kept as it is.
// False when something could not be copied.
bool CopySampleData(const std::filesystem::path& shipped, const std::filesystem::path& startDir);

inline constexpr const char* kOfferSampleData =
    "Sample data (MetaStock, Computrac, CSI and FutureSource securities and text "
    "tables) is installed with Tavoscope. Copy it into the data directories of your "
    "start directory, so that File Open finds it?";
inline constexpr const char* kSampleDataNotCopied =
    "Not all of the sample data could be copied into the start directory.";

// The same choice for a program that copies nothing (tavo-batch): the
// current directory when it holds the indicator library; else, for an
// installed program (the shipped directory holds one), the user's start
// directory when it holds one, else the shipped directory itself.
std::filesystem::path FindLibraryDirectory(const std::filesystem::path& current,
                                           const std::filesystem::path& shipped,
                                           const std::filesystem::path& perUser);

} // namespace tavo
