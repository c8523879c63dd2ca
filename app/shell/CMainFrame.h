#pragma once
// The main window: an MDI area holding the workbook windows.

#include "app/workbook/CSplitterFrame.h"
#include "shell/Settings.h"
#include "workbook/Workbook.h"

#include <QMainWindow>
#include <QMdiArea>
#include <filesystem>

namespace tavo::app {

inline constexpr const char* kMainTitle = "Tavoscope for Windows v1.08a";

// Command ids.
enum : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_APP_EXIT = 57665,
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(const std::filesystem::path& startDir, QWidget* parent = nullptr);
    ~CMainFrame() override;

    const std::filesystem::path& StartDir() const { return startDir_; }
    Settings& AppSettings() { return settings_; }
    QMdiArea* MdiArea() { return mdi_; }
    WindowCounter& Windows() { return windows_; }

    // Reads the settings file; false when the defaults were taken.
    bool LoadSettings();
    bool SaveSettings();

    // Creates a workbook window whose initial update runs the reader; returns
    // nullptr when it could not be created.
    CSplitterFrame* OpenWorkbookWindow(std::unique_ptr<Workbook> workbook, const Workbook::Reader& reader);
    // File New.
    CSplitterFrame* NewWorkbook();

    // The active workbook's grid view, or nullptr.
    CGridEntry* ActiveView() const;
    // Runs a command by id through its registered handler.
    bool RunCommand(int id);
    // Enables the actions whose commands have handlers and can run.
    void UpdateCommandStates();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    QAction* CommandAction(QMenu* menu, int id, const QString& text, const QKeySequence& keys, const QString& prompt);

    std::filesystem::path startDir_;
    Settings settings_;
    QMdiArea* mdi_;
    WindowCounter windows_;
    std::vector<std::pair<int, QAction*>> actions_;
};

} // namespace tavo::app
