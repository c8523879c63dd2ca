#include "app/shell/CTavoApp.h"
#include "app/shell/QtMessages.h"
#include "shell/StartDirectory.h"
#include "shell/Startup.h"

#include <QApplication>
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
    return app.exec();
}
