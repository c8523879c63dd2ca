#pragma once
// The main window: the menus, accelerators, toolbars, palettes, dialog bar
// and status bar built from the command table, and the MDI area holding the
// workbook windows.

#include "app/shell/CHelpWindow.h"
#include "app/workbook/CSplitterFrame.h"
#include "shell/CommandTable.h"
#include "shell/LockKeys.h"
#include "support/Settings.h"
#include "workbook/Workbook.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <filesystem>
#include <map>
#include <memory>

class QLabel;
class QPrinter;
class QToolBar;

namespace tavo::app {

inline constexpr const char* kMainTitle = "Tavoscope for Windows v1.08a";
inline constexpr const char* kHelpFileName = "TAVO.html";
inline constexpr const char* kExitToolTip =
    "Exit Tavoscope (changed workbooks are offered for saving first)";

using ::tavo::ID_APP_EXIT;
using ::tavo::ID_FILE_CLOSE;
using ::tavo::ID_FILE_NEW;
using ::tavo::ID_FILE_OPEN;

class CDialogBar;
class CPalette;
class DisabledPrompts;
class RecentMenu;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(const std::filesystem::path& startDir, QWidget* parent = nullptr);
    ~CMainFrame() override;

    const std::filesystem::path& StartDir() const { return startDir_; }
    void SetStartDir(const std::filesystem::path& dir) { startDir_ = dir; }
    Settings& AppSettings() { return settings_; }
    QMdiArea* MdiArea() { return mdi_; }
    WindowCounter& Windows() { return windows_; }
    // The recent files of the File menu.
    RecentMenu* Recent() const { return recent_; }

    // Reads the settings file; false when the defaults were taken.
    bool LoadSettings();
    bool SaveSettings();

    // Creates a workbook window whose initial update runs the reader (through
    // the runner when one is given); returns nullptr when it could not be
    // created. A window whose load failed is returned unshown, for the
    // caller to delete.
    CSplitterFrame* OpenWorkbookWindow(std::unique_ptr<Workbook> workbook,
                                       const Workbook::Reader& reader,
                                       const CGridEntry::UpdateRunner& runner = {});
    // File New.
    CSplitterFrame* NewWorkbook();

    // The active workbook's window and grid view, or nullptr.
    CSplitterFrame* ActiveFrame() const;
    CGridEntry* ActiveView() const;
    // Runs a command through the handler its route reaches; false when it
    // has none or cannot run now.
    bool RunCommand(int id);
    bool CommandEnabled(int id) const;
    // Enables and checks the actions and switches by their handlers.
    void UpdateCommandStates();

    // The action of a command id (every command of the table has one).
    QAction* Action(int id) const;
    QToolBar* MainToolbar() const { return toolbar_; }
    QToolBar* SizingBar() const { return sizingBar_; }
    CDialogBar* DialogBar() const { return dialogBar_; }
    CPalette* SmallPalette() const { return smallPalette_; }
    CPalette* ToolPalette() const { return toolPalette_; }
    void SetToolbarForm(bool longForm);
    bool Overwrite() const { return overwrite_; }
    void ToggleOverwrite();
    // Shows or hides a bar or palette by its command (59392, 501, 120).
    void ToggleBar(int id);
    bool BarVisible(int id) const;
    // The status-bar indicators.
    QLabel* Indicator(const QString& name) const;
    // The printer the Print, Print Preview and Print Setup commands share.
    QPrinter& Printer();

    // The main-frame commands.
    void PrintActive(bool preview);
    void ShowHelp();
    // The help window, once Help has opened it.
    CHelpWindow* HelpWindow() const { return helpWindow_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Files and directories dropped on the window open as workbooks.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateActions();
    void BuildMenus();
    void BuildBars();
    void BuildStatusBar();
    void PlacePalettes();
    void FillToolbar(QToolBar* bar, std::span<const std::int32_t> ids);
    void ShowActiveCell();
    void UpdateIndicators();

    std::filesystem::path startDir_;
    Settings settings_;
    QMdiArea* mdi_;
    WindowCounter windows_;
    std::map<int, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    QToolBar* sizingBar_ = nullptr;
    QToolBar* dialogBarHolder_ = nullptr;
    CDialogBar* dialogBar_ = nullptr;
    CPalette* smallPalette_ = nullptr;
    CPalette* toolPalette_ = nullptr;
    QLabel* ovr_ = nullptr;
    QLabel* cap_ = nullptr;
    QLabel* num_ = nullptr;
    bool longForm_ = true;
    bool overwrite_ = false;
    bool palettesPlaced_ = false;
    LockKeys lockKeys_;
    std::unique_ptr<QPrinter> printer_;
    QWidget* watchedView_ = nullptr;
    QPointer<CHelpWindow> helpWindow_;
    DisabledPrompts* prompts_ = nullptr;
    RecentMenu* recent_ = nullptr;
};

} // namespace tavo::app
