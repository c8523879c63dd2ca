#include "app/shell/AppCommands.h"

namespace tavo::app {

void RegisterShellCommands();
void RegisterFormatCommands();
void RegisterMarketCommands();
void RegisterEngineCommands();
void RegisterEditingCommands();
void RegisterOperationCommands();
void RegisterWorkbookCommands();
void RegisterTrainingCommands();

void RegisterAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterShellCommands();
    RegisterFormatCommands();
    RegisterMarketCommands();
    RegisterEngineCommands();
    RegisterEditingCommands();
    RegisterOperationCommands();
    RegisterWorkbookCommands();
    RegisterTrainingCommands();
}

} // namespace tavo::app
