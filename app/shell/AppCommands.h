#pragma once
// Handlers of the program's commands, by command id. A menu item, toolbar
// button or accelerator whose command has no handler stays disabled; each
// part of the workbench registers the handlers it offers from its
// Register...Commands function, called at start-up (RegisterCommands.cpp).

#include <functional>

namespace tavo::app {

class CMainFrame;
class CGridEntry;

struct CommandContext {
    CMainFrame& frame;
    CGridEntry* view; // the active workbook's grid view, or nullptr
};

struct CommandHandler {
    std::function<void(CommandContext&)> run;
    // Whether the command can run now; empty means always.
    std::function<bool(const CommandContext&)> enabled;
};

void RegisterCommand(int id, CommandHandler handler);
const CommandHandler* FindCommand(int id);

// Registers every part's handlers (once).
void RegisterAllCommands();

} // namespace tavo::app
