#include "app/shell/AppCommands.h"

namespace tavo::app {

void RegisterShellCommands();
void RegisterFormatCommands();
void RegisterEngineCommands();

void RegisterAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterShellCommands();
    RegisterFormatCommands();
    RegisterEngineCommands();
}

} // namespace tavo::app
