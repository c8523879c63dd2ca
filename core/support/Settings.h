#pragma once
// The settings file "tavo.set" in the start directory: display and load
// options, the master-file listing limit and the seven data directories.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tavo {

// The data directories, in the order of the settings file.
enum DataDirectory {
    kDirMetaStock,
    kDirComputrac,
    kDirCsi,
    kDirSynaptrix,
    kDirBrainMaker,
    kDirAscii,
    kDirFutureSource,
    kDirCount
};

struct Settings {
    std::int16_t displayCharts = 0;
    std::int16_t header = 0;
    std::int16_t loadAll = 0;
    std::int16_t lastFileType = 4;
    std::int32_t rowsToLoad = 50;
    std::int16_t maxListedFiles = 500;
    std::array<std::string, kDirCount> directories;

    // The defaults, with the directories under the start directory.
    static Settings Defaults(const std::filesystem::path& startDir);
    // The default directory of one kind of data.
    static std::string DefaultDirectory(const std::filesystem::path& startDir, int which);
    // The data directory of a file type (3 CSI, 4 MetaStock, 5 Computrac,
    // 6 ASCII, 7 BrainMaker, 8 Synaptrix, 9 FutureSource); -1 for others.
    static int DirectoryOfType(int fileType);
    // Replaces each out-of-range value by its default.
    void Validate();
};

inline constexpr const char* kSettingsFileName = "tavo.set";
inline constexpr const char* kSettingsFirstLine = "//Tavo initialization file.  Do not modify.";

// Reads "tavo.set" from the start directory. Returns false when the file is
// missing or one of its first three lines cannot be read in full; settings
// then holds the defaults.
bool ReadSettings(const std::filesystem::path& startDir, Settings& settings);
// The same from a stream open for reading (not closed here).
bool ReadSettingsFrom(std::FILE* in, const std::filesystem::path& startDir, Settings& settings);
// The file's text: ten lines, CR LF between them, none after the last.
std::string SettingsText(const Settings& settings);
// Writes "tavo.set" into the start directory, atomically.
bool WriteSettings(const std::filesystem::path& startDir, const Settings& settings,
                   std::string* error = nullptr);

} // namespace tavo
