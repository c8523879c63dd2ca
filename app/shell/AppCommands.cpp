#include "app/shell/AppCommands.h"

#include <map>

namespace tavo::app {

namespace {
std::map<int, CommandHandler>& Handlers() {
    static std::map<int, CommandHandler> handlers;
    return handlers;
}
} // namespace

void RegisterCommand(int id, CommandHandler handler) { Handlers()[id] = std::move(handler); }

const CommandHandler* FindCommand(int id) {
    auto it = Handlers().find(id);
    return it == Handlers().end() ? nullptr : &it->second;
}

} // namespace tavo::app
