/*
 * Keeps the command handlers and the on/off checks in two static maps and finds the one that
 * applies. Handlers are keyed by id and level, so one id can have several, and kRoute fixes the
 * order in which they are tried. FindCommand looks at every level whatever the context, while
 * RouteCommand also needs a handler that has something to run.
 */
#include "app/shell/AppCommands.h"

#include <map>
#include <utility>

namespace tavo::app {

namespace {
using Key = std::pair<int, CommandLevel>;
std::map<Key, CommandHandler>& Handlers() {
    static std::map<Key, CommandHandler> handlers;
    return handlers;
}
constexpr CommandLevel kRoute[] = {CommandLevel::View, CommandLevel::Frame, CommandLevel::MainFrame,
                                   CommandLevel::Application};
} // namespace

void RegisterCommand(int id, CommandHandler handler) {
    const CommandRow* row = FindCommandRow(id);
    RegisterCommand(id, row ? row->level : CommandLevel::Application, std::move(handler));
}

void RegisterCommand(int id, CommandLevel level, CommandHandler handler) {
    // Registering the same id and level again replaces the earlier handler.
    Handlers()[{id, level}] = std::move(handler);
}

namespace {
std::map<int, CommandCheck>& Checks() {
    static std::map<int, CommandCheck> checks;
    return checks;
}
} // namespace

void RegisterCommandCheck(int id, CommandCheck checked) {
    Checks()[id] = std::move(checked);
}

const CommandCheck* FindCommandCheck(int id) {
    auto it = Checks().find(id);
    // An empty function counts as no check, so a non-null result can be called at once.
    return it == Checks().end() || !it->second ? nullptr : &it->second;
}

const CommandHandler* FindCommand(int id) {
    for (CommandLevel level : kRoute) {
        auto it = Handlers().find({id, level});
        if (it != Handlers().end()) return &it->second;
    }
    return nullptr;
}

const CommandHandler* RouteCommand(int id, const CommandContext& context) {
    for (CommandLevel level : kRoute) {
        // With no active view, an id registered at both View and Application level goes to the
        // Application handler.
        if ((level == CommandLevel::View || level == CommandLevel::Frame) && !context.view)
            continue;
        auto it = Handlers().find({id, level});
        if (it != Handlers().end() && it->second.run) return &it->second;
    }
    return nullptr;
}

} // namespace tavo::app
