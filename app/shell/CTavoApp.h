#pragma once
// The application: start-up of the main window, its About box and settings.

#include "app/shell/CMainFrame.h"
#include "shell/Startup.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tavo::app {

class CTavoApp : public StartupHost {
public:
    // startDir: the current directory when the program started.
    explicit CTavoApp(std::filesystem::path startDir);
    ~CTavoApp() override;

    // Runs start-up; false when the program must end.
    bool InitInstance(Messages& messages);
    CMainFrame* MainFrame() { return frame_.get(); }

    // How the About box is shown (modal by default; tests replace it).
    std::function<bool(QWidget* parent)> showAbout;

    bool LoadGridProvider() override;
    bool LoadPanelProvider() override;
    bool CreateMainFrame() override;
    void RecordStartDirectory() override;
    bool ShowAboutBox() override;
    bool ReadSettings() override;
    void ToggleSmallPalette() override;

private:
    std::filesystem::path startDir_;
    std::unique_ptr<CMainFrame> frame_;
};

// The light grey of the program's dialogs.
void SetDialogBackground();

} // namespace tavo::app
