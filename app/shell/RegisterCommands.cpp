#include "app/shell/AppCommands.h"

namespace tavo::app {

void RegisterShellCommands();

void RegisterAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterShellCommands();
}

} // namespace tavo::app
