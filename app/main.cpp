#include "app/shell/AppCommands.h"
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kHelp =
    "Usage: tavo [OPTION]... [FILE]...\n"
    "The Tavoscope workbench: opens market price files (MetaStock, Computrac and\n"
    "CSI directories, FutureSource, Synaptrix, BrainMaker, ASCII and CSV files)\n"
    "into workbooks, runs technical indicators and column operations on their\n"
    "columns, draws charts and saves the prepared tables as text.\n"
    "\n"
    "Each FILE opens as File Open would; a directory holding a MASTER, XMASTER or\n"
    "QMASTER file opens the data-directory browser.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "Qt's own options (-platform, -style, ...) are taken as well.\n"
    "\n"
    "Environment:\n"
    "  TAVO_COLOR_SCHEME=dark|light\n"
    "                      the workbench's own dark or light scheme, not the\n"
    "                      desktop's\n"
    "  TAVO_THREADS=N      threads for loading and saving long text files\n"
    "\n"
    "Files:\n"
    "  tavo.set, TAVO.LIB, USER.LIB\n"
    "                      the settings and the indicator libraries, in the start\n"
    "                      directory: the current one when it holds TAVO.LIB,\n"
    "                      else $XDG_DATA_HOME/tavoscope (~/.local/share/tavoscope),\n"
    "                      filled from the installed share/tavoscope on the first\n"
    "                      start\n"
    "  ~/.config/Tavoscope/tavo.conf\n"
    "                      the recent files and the appearance\n"
    "\n"
    "tavo-batch does the same work without a window.\n";

constexpr const char* kNoDisplay =
    "tavo: no display found: tavo needs a graphical desktop (X11 or Wayland). Check\n"
    "DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run; tavo-batch needs none.\n";

QtMessageHandler previousHandler = nullptr;
bool displayUnreachable = false;

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Without a platform plugin Qt ends the program before any window exists;
// the user gets the program's own word on the terminal instead, and an
// exit code in place of Qt's abort.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("could not connect to display") ||
        text.contains("Failed to create wl_display")) {
        displayUnreachable = true;
        return;
    }
    if (type == QtFatalMsg && text.contains("platform plugin")) {
        // A plugin named in QT_QPA_PLATFORM that needs no display is
        // another matter.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool displayPlugin = !platform || !*platform ||
                                   std::strncmp(platform, "xcb", 3) == 0 ||
                                   std::strncmp(platform, "wayland", 7) == 0;
        const bool noDisplay =
            displayUnreachable || (displayPlugin && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"));
        std::fputs(noDisplay ? kNoDisplay : tavo::kNoPanelProviderText, stderr);
        std::_Exit(1);
    }
    // Qt's word on the plugin that was found but could not be loaded
    // would only repeat ours.
    if (text.contains("Could not load the Qt platform plugin")) return;
    if (previousHandler) previousHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    // Help and version are printed without a window, so without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tavo (Tavoscope) %s\n", TAVO_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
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
    const tavo::StartDirectoryChoice choice =
        tavo::ChooseStartDirectory(startDir, shipped, tavo::PerUserStartDirectory());
    startDir = choice.dir;

    tavo::app::CTavoApp tavoApp(startDir);
    if (!tavoApp.InitInstance(tavo::app::AppMessages())) return 1;
    tavo::app::CMainFrame* frame = tavoApp.MainFrame();
    frame->Recent()->UseUserSettings();
    tavo::app::LoadResultDecimalsSetting();
    // The first start in the user's own start directory offers the shipped
    // sample data, into the folders File Open looks in by default.
    if (choice.filled && tavo::HasSampleData(shipped)) {
        QTimer::singleShot(0, frame, [shipped, startDir] {
            tavo::Messages& messages = tavo::app::AppMessages();
            if (messages.Ask(tavo::kOfferSampleData, tavo::Buttons::YesNo) == tavo::Answer::Yes &&
                !tavo::CopySampleData(shipped, startDir))
                messages.Inform(tavo::kSampleDataNotCopied);
        });
    }
    // "tavo FILE..." (a desktop entry's Exec=tavo %F): the files open once
    // the window is up.
    if (!files.isEmpty())
        QTimer::singleShot(0, frame, [frame, files] { tavo::app::OpenNamedFiles(*frame, files); });
    return app.exec();
}
