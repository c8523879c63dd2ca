#include "app/shell/CMainFrame.h"

#include <QApplication>
#include <QPalette>
#include <filesystem>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavoscope");
    // The start directory is where the program was started: the settings
    // file and the indicator libraries live there.
    const std::filesystem::path startDir = std::filesystem::current_path();
    tavo::app::CMainFrame frame(startDir);
    frame.showMaximized();
    frame.LoadSettings();
    return app.exec();
}
