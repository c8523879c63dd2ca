#pragma once
// Handlers of the program's commands, by command id. A menu item, toolbar
// button or accelerator whose command has no handler stays disabled; each
// part of the workbench registers the handlers it offers from its
// Register...Commands function, called at start-up (RegisterCommands.cpp).
//
// A command goes first to the active workbook's grid view, then to its
// frame, then to the main frame, then to the application: the first level
// with a handler takes it. View and frame handlers are reached only while a
// workbook window is active.

#include "shell/CommandTable.h"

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

// For on/off commands (bars, the Clipper): whether the command is on now.
// Its menu item, button and dialog-bar check box show this state.
using CommandCheck = std::function<bool(const CommandContext&)>;
void RegisterCommandCheck(int id, CommandCheck checked);
const CommandCheck* FindCommandCheck(int id);

// Registers at the level the command table gives the id (the application
// level for ids the table does not know).
void RegisterCommand(int id, CommandHandler handler);
void RegisterCommand(int id, CommandLevel level, CommandHandler handler);
// The handler registered for the id at any level, the view's first.
const CommandHandler* FindCommand(int id);
// The handler that takes the command in this context, or nullptr.
const CommandHandler* RouteCommand(int id, const CommandContext& context);

// Registers every part's handlers (once).
void RegisterAllCommands();

// Sets the decimals of result columns from the user's settings (tavo.conf).
void LoadResultDecimalsSetting();

} // namespace tavo::app
