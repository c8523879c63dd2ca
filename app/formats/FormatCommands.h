#pragma once
// File Open and the Save commands of the workbook windows.

#include "formats/OpenFlow.h"

namespace tavo::app {

class CGridEntry;
class CMainFrame;

enum : int {
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_ASCII = 32806,
    ID_FILE_SAVE_BRAINMAKER = 32807,
    ID_FILE_SAVE_SYNAPTRIX = 32808,
    ID_FILE_OPEN_CSV = 32840,
    ID_FILE_SAVE_CSV = 32841,
};

// The program-wide state of File Open (its guard, the current data
// directory).
OpenState& AppOpenState();

// The Open command's windows: the directory-paths dialog, the file dialog,
// the browser hook and the new workbook window with its load progress.
class QtOpenUi : public OpenUi {
public:
    explicit QtOpenUi(CMainFrame& frame) : frame_(frame) {}
    int WorkbookWindowCount() override;
    DialogResult ShowDirectoryPaths(Settings& settings, std::int16_t& chosenType,
                                    bool& stepMessages) override;
    bool BrowseDataDirectory(std::int16_t type, LoadRequest& request) override;
    std::optional<std::string> ChooseFile(const std::filesystem::path& directory,
                                          std::string_view filter,
                                          std::string_view pattern) override;
    WindowResult OpenWindow(std::unique_ptr<Workbook> workbook,
                            const LoadRequest& request) override;
    bool PreviewCsv(const std::filesystem::path& path, CsvOptions& options) override;

private:
    CMainFrame& frame_;
};

// The Save of a changed workbook about to close: its own Save, or for a
// type that has none a Save As in the text format the user picks. True
// when the file was written.
bool SaveBeforeClose(CMainFrame& frame, CGridEntry& view);

// Registers Open, Save and the Save-as command of every written type.
void RegisterFormatCommands();

} // namespace tavo::app
