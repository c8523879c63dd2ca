/*
 * Runs the registration functions of the command groups, once per process; later calls return at
 * once.
 */
#include "app/shell/AppCommands.h"

namespace tavo::app {

void RegisterShellCommands();
void RegisterFormatCommands();
void RegisterMarketCommands();
void RegisterEngineCommands();
void RegisterChartCommands();
void RegisterEditingCommands();
void RegisterOperationCommands();
void RegisterWorkbookCommands();
void RegisterTrainingCommands();

void RegisterAllCommands() {
    static bool done = false;
    if (done) return;
    // Set before the groups run, so that a nested call would return instead of registering them
    // again.
    done = true;
    RegisterShellCommands();
    RegisterFormatCommands();
    RegisterMarketCommands();
    RegisterEngineCommands();
    RegisterChartCommands();
    RegisterEditingCommands();
    RegisterOperationCommands();
    RegisterWorkbookCommands();
    RegisterTrainingCommands();
}

} // namespace tavo::app
