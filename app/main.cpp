#include "app/shell/CTavoApp.h"
#include "app/shell/OpenByName.h"
#include "app/shell/QtMessages.h"
#include "app/shell/RecentMenu.h"
#include "app/shell/Theme.h"
#include "shell/StartDirectory.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

QtMessageHandler previousHandler = nullptr;

// Without a platform plugin Qt ends the program before any window exists;
// the user still gets the program's own word on the terminal.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains("platform plugin"))
        std::fputs(tavo::kNoPanelProviderText, stderr);
    if (previousHandler) previousHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setApplicationName("Tavoscope");
    tavo::app::ApplyColorScheme(tavo::app::RequestedColorScheme());
    // Files named on the command line are taken against the directory the
    // program was started in.
    const QStringList files = tavo::app::CommandLineFiles(QApplication::arguments());

    // The start directory is where the program was started: the settings
    // file, the indicator libraries and the help file live there. Started
    // elsewhere, an installed program takes the user's own start directory,
    // filled from its shipped data directory on the first start.
    std::error_code ec;
    std::filesystem::path startDir = std::filesystem::current_path(ec);
    if (ec) startDir = ".";
    const std::filesystem::path shipped =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
        TAVO_SHIPPED_DATA_DIR;
    startDir = tavo::ChooseStartDirectory(startDir, shipped, tavo::PerUserStartDirectory()).dir;

    tavo::app::CTavoApp tavoApp(startDir);
    if (!tavoApp.InitInstance(tavo::app::AppMessages())) return 1;
    tavo::app::CMainFrame* frame = tavoApp.MainFrame();
    frame->Recent()->UseUserSettings();
    // "tavo FILE..." (a desktop entry's Exec=tavo %F): the files open once
    // the window is up.
    if (!files.isEmpty())
        QTimer::singleShot(0, frame, [frame, files] { tavo::app::OpenNamedFiles(*frame, files); });
    return app.exec();
}
