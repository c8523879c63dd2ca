#pragma once
// The logic of File Open: the too-many-files question, the directory-paths
// dialog and its guard, the missing-directory fallback, the file choice,
// the flags and title by type, and the new workbook window. The windows it
// needs are reached through OpenUi, so that tests drive it without a display.

#include "formats/LoadRequest.h"
#include "support/Messages.h"
#include "support/Settings.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

class OpenUi {
public:
    enum class DialogResult { Ok, Cancel, NotShown };
    enum class WindowResult { Loaded, LoadFailed, Cancelled, NotCreated };

    virtual ~OpenUi() = default;
    virtual int WorkbookWindowCount() = 0;
    // The directory-paths dialog over the settings' directories; on OK it
    // has stored them and gives the chosen type and step-messages flag.
    virtual DialogResult ShowDirectoryPaths(Settings& settings, std::int16_t& chosenType,
                                            bool& stepMessages) = 0;
    // Types 3 to 5: the data-directory browser fills the request (and the
    // load options and display-charts flag of the settings); false unless OK.
    virtual bool BrowseDataDirectory(std::int16_t type, LoadRequest& request) = 0;
    // Types 6 to 9: the file-open dialog; the chosen path, or none on Cancel.
    virtual std::optional<std::string> ChooseFile(const std::filesystem::path& directory,
                                                  std::string_view filter,
                                                  std::string_view pattern) = 0;
    // Creates the workbook window, whose first update runs the reader.
    virtual WindowResult OpenWindow(std::unique_ptr<Workbook> workbook,
                                    const LoadRequest& request) = 0;
    // Type 10: the CSV import preview on the file, starting from the
    // detected options; false on Cancel.
    virtual bool PreviewCsv(const std::filesystem::path& path, CsvOptions& options) {
        (void)path;
        (void)options;
        return true;
    }
};

struct OpenState {
    bool guard = false;                     // the directory-paths dialog is showing
    std::filesystem::path currentDirectory; // the current data directory
};

inline constexpr const char* kTooManyFiles = "You have opened too many files.  OK to proceed?";
inline constexpr const char* kDialogMissing =
    "Sorry, I am not able to open the dialog box.  Probably the file 'threed.vbx' was missing.";
inline constexpr const char* kNoWindow =
    "Not enough memory/resources to open new file.  Close some and try again.";
inline constexpr const char* kUnableToLoad = "Sorry - Unable to load the file.";

// Runs File Open. Returns true when a workbook window was opened and loaded.
bool RunOpenCommand(OpenUi& ui, Settings& settings, OpenState& state,
                    const std::filesystem::path& startDir, Messages& messages);

// The workbook of a file of types 6 to 9 (File Open and tavo-batch): type,
// file name, title with its tag, and charts as the type has them.
std::unique_ptr<Workbook> MakeTextWorkbook(std::int16_t type, const std::string& fileName,
                                           std::int16_t displayCharts);
// The workbook of a security chosen in the data-directory browser (types 3
// to 5, File Open and tavo-batch): its file name is the security's name
// (the data file only when the name is blank), so that two securities read
// from different directories tell apart; the reader takes the data file
// from the request.
std::unique_ptr<Workbook> MakeSecurityWorkbook(std::int16_t type, const LoadRequest& request,
                                               std::int16_t displayCharts);
// The request for such a file, opened from directory.
LoadRequest MakeFileRequest(std::int16_t type, const std::filesystem::path& directory,
                            const std::string& fileName, bool stepMessages);

} // namespace tavo
