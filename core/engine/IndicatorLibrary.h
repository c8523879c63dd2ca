#pragma once
// The indicator library files: one indicator per text line, read in pieces
// of at most 144 characters. The catalogue lists the entry lines for the
// Indicators dialog; the chosen entry is parsed into a LibraryEntry.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

inline constexpr const char* kTavoLibraryName = "TAVO.LIB";
inline constexpr const char* kUserLibraryName = "USER.LIB";
inline constexpr const char* kTaLibLibraryName = "TALIB.LIB";

// The library files the workbench ships, by the name recipes and tavo-batch's
// --lib give them.
struct LibraryFile {
    std::string_view name;
    const char* fileName;
};
inline constexpr LibraryFile kLibraryFiles[] = {
    {"tavo", kTavoLibraryName},
    {"user", kUserLibraryName},
    {"talib", kTaLibLibraryName},
};
// The file of a library name; nullptr for a name not in the list.
const char* LibraryFileNamed(std::string_view name);
// The name of a library file (its case ignored); "tavo" for any other file.
std::string_view LibraryNameOfFile(std::string_view fileName);

// Shown when the library cannot be opened as the Indicators dialog is
// created (the dialog is then not shown), and when it cannot be opened again
// as OK is pressed (the dialog ends as if cancelled). Both name both files.
inline constexpr const char* kLibraryMissingMessage =
    "Error - The library file TaVO.LIB or USER.LIB cannot be found.  Place it on the TaVO "
    "directory.";
inline constexpr const char* kLibraryMissingAtOkMessage =
    "Error - The TaVO.LIB or USER.LIB file cannot be found.  Place it on the TaVO directory.";
// Shown when the chosen line has no keyword, no input label or no output
// label, or is no longer in the file; no run starts.
inline constexpr const char* kLibraryEntryUnusableMessage =
    "Error - The chosen library entry cannot be used.  An entry reads: keyword - description "
    "= input labels , heading = output labels , name=value ...";

inline constexpr std::size_t kLibraryPieceChars = 144;
inline constexpr std::size_t kCatalogueMaxEntries = 130;
inline constexpr std::size_t kCatalogueMaxChars = 149;
inline constexpr std::size_t kCatalogueTabColumn = 18;
inline constexpr std::size_t kMaxInputLabels = 5;
inline constexpr std::size_t kMaxOutputLabels = 3;
inline constexpr std::size_t kMaxParameters = 6;

struct LibraryEntry {
    std::string keyword;
    std::vector<std::string> inputLabels;  // 1..5 in a usable entry
    std::vector<std::string> outputLabels; // 1..3 in a usable entry
    std::vector<std::string> parameterNames;
    std::vector<float> parameterDefaults; // as many as parameterNames, at most 6
    // Where the entry was chosen: a name of kLibraryFiles, and its entry number.
    std::string library;
    std::int32_t number = -1;

    // A line that breaks the grammar parses to an entry without a keyword,
    // inputs or outputs; such an entry is listed but never run.
    bool Usable() const {
        return !keyword.empty() && !inputLabels.empty() && !outputLabels.empty();
    }
};

// The display texts of the entry lines, in file order; line k is entry k.
using IndicatorCatalogue = std::vector<std::string>;

enum class LibraryResult {
    Ok,
    FileMissing,
    NoSuchEntry, // the file ends, or its end marker comes, before entry k
};

class IndicatorLibrary {
public:
    // The path of a library file in the start directory. When the file is
    // not there under its own name, a file whose name differs only in case
    // is taken (libraries copied from case-insensitive disks).
    static std::filesystem::path PathIn(const std::filesystem::path& startDir,
                                        std::string_view fileName);

    static LibraryResult LoadCatalogue(const std::filesystem::path& path,
                                       IndicatorCatalogue& catalogue);
    static LibraryResult LoadEntry(const std::filesystem::path& path, std::int32_t k,
                                   LibraryEntry& entry);
    // The number of the first listed entry with the keyword, or -1 (also
    // when the file cannot be read).
    static std::int32_t FindKeyword(const std::filesystem::path& path, std::string_view keyword);

    // The display text of one entry line: up to the first ',', with the
    // first '-' moved to an 18-character TAB column, cut at 149 characters.
    static std::string DisplayText(std::string_view line);
    // Parses one entry line by the entry grammar; never reads past its end.
    static LibraryEntry ParseEntry(std::string_view line);
};

} // namespace tavo
