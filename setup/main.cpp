// setup [--silent] [--dest DIR]: installs the distribution that SETUP.INF
// beside this program describes. --help and --version need no display.

#include "DesktopMenu.h"
#include "SetupFlow.h"
#include "SetupStrings.h"
#include "SilentUi.h"
#include "app/SetupDialogs.h"

#include <QApplication>
#include <QIcon>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage = "Usage: setup [--silent] [--dest DIR]\n";
constexpr const char* kHelp =
    "Installs the Tavoscope distribution that SETUP.INF beside this program\n"
    "describes: asks for the destination, copies the files from the disks and adds\n"
    "a Tavoscope group to the desktop's application menu.\n"
    "\n"
    "Options:\n"
    "  --silent      install without windows: messages go to standard error, a\n"
    "                missing disk or file cancels\n"
    "  --dest DIR    the destination directory (default: SETUP.INF's, or ~/Tavoscope\n"
    "                with --silent)\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  installed, with the menu entries\n"
    "  1  not installed\n"
    "  2  usage\n"
    "  3  installed, the menu entries not written (--silent)\n";

} // namespace

// Options are read first, then the lock is taken, then one SetupRun is filled for both forms of
// the installer; they differ in the user interface handed to WinMain and in the exit code.
int main(int argc, char** argv) {
    using namespace tavo::setup;
    bool silent = false;
    std::optional<std::string> dest;
    // Options act in order: a later --dest replaces an earlier one, and --help or --version ends
    // the program before the rest is read. A --dest with nothing after it falls to the usage
    // error.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--silent") {
            silent = true;
        } else if (a == "--dest" && i + 1 < argc) {
            dest = argv[++i];
        } else if (a.starts_with("--dest=")) {
            dest = a.substr(7);
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage << kHelp;
            // The flush shows whether the text really got out; a failed write ends with 1.
            return std::cout.flush() ? 0 : 1;
        } else if (a == "--version") {
            std::cout << "setup (Tavoscope) " << TAVO_VERSION << '\n';
            return std::cout.flush() ? 0 : 1;
        } else {
            std::cerr << kUsage << "Try 'setup --help' for more information.\n";
            return 2;
        }
    }
    // An empty text, as from "--dest=", is not the same as no option: without one dest holds no
    // value and the default applies.
    if (dest && dest->empty()) {
        std::cerr << "setup: --dest needs a directory\n";
        return 2;
    }

    // One installer at a time.
    SingleInstance instance;
    // instance lives to the end of main, which keeps the lock for the whole run. A second windowed
    // start ends without a word and with 0.
    if (!instance.Acquired()) {
        if (silent) std::cerr << MsgBoxText(IDS_RUNNING) << '\n';
        return silent ? 1 : 0;
    }
    DdeSystem& desktop = DesktopDde();
    if (!RegisterDDEClient(desktop)) return 1;

    SetupRun run;
    run.sourceDir = OwnDirectory();
    run.destination = dest;
    run.registerGroup = [&desktop](SetupRecords& records, const std::string& destination) {
        return CreatePMInfo(records, destination, desktop);
    };

    if (silent) {
        // This branch returns before QApplication is created, so a silent run needs no display.
        SilentUi ui(std::cerr);
        return SilentExitCode(WinMain(ui, run));
    }

    // Without a display Qt would end the program with its own words.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // QT_QPA_PLATFORM alone is enough, as it can name a Qt platform that needs no display, such as
    // offscreen.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
        std::cerr << "setup: no display to show the installer on; use --silent to install "
                     "without windows\n";
        return 1;
    }
    // Must exist before the icon and the dialogs are made.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavoscope Setup");
    QApplication::setWindowIcon(QIcon(":/setup/setup.svg"));
    app::QtSetupUi ui;
    const SetupOutcome outcome = WinMain(ui, run);
    // Missing menu entries count as success here; a silent run tells them apart with 3.
    return outcome == SetupOutcome::Installed || outcome == SetupOutcome::InstalledNoGroup ? 0 : 1;
}
