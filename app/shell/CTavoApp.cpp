#include "app/shell/CTavoApp.h"

#include "app/shell/CAboutDlg.h"
#include "app/shell/Theme.h"
#include "app/workbook/CGridEntry.h"

#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace tavo::app {

void SetDialogBackground() {
    // On a dark desktop the light grey would sit under light texts: the
    // dialogs keep the desktop's own colours there.
    if (IsDarkPalette()) return;
    QPalette pal = QApplication::palette("QDialog");
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // The desktop's grey for disabled texts is meant for its own lighter
    // window and all but vanishes on this one: the dark grey that went
    // with it.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, r, QColor(128, 128, 128));
    QApplication::setPalette(pal, "QDialog");
}

CTavoApp::CTavoApp(std::filesystem::path startDir) : startDir_(std::move(startDir)) {
    showAbout = [this](QWidget* parent) {
        CAboutDlg about(parent, startDir_);
        about.exec();
        return true;
    };
}

CTavoApp::~CTavoApp() = default;

bool CTavoApp::InitInstance(Messages& messages) {
    SetDialogBackground();
    return RunStartup(*this, messages);
}

bool CTavoApp::LoadGridProvider() {
    // The grid widget: a table view over a cell store must come up.
    Grid grid;
    grid.SetRows(2);
    grid.SetCols(2);
    GridModel model(grid, true);
    GridTableView view;
    view.setModel(&model);
    return view.model() == &model && model.rowCount() == 1 && model.columnCount() == 1;
}

bool CTavoApp::LoadPanelProvider() {
    // Panels, check boxes and frames come from the platform plugin and a style.
    return qApp && !QApplication::platformName().isEmpty() && QApplication::style() != nullptr;
}

bool CTavoApp::CreateMainFrame() {
    frame_ = std::make_unique<CMainFrame>(startDir_);
    // Without a window manager to maximise it, the window still fills the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
    return true;
}

void CTavoApp::RecordStartDirectory() {
    frame_->SetStartDir(startDir_);
}

bool CTavoApp::ShowAboutBox() {
    return showAbout && showAbout(frame_.get());
}

bool CTavoApp::ReadSettings() {
    return frame_->LoadSettings();
}

void CTavoApp::ToggleSmallPalette() {
    frame_->RunCommand(ID_VIEW_PALETTE);
}

} // namespace tavo::app
