#pragma once
// The last net under every command and batch step: an allocation that
// fails ends the command with a message, never the program. Work that has
// a memory message of its own (a load, a run) catches sooner and says so.

#include "support/Messages.h"

#include <new>

namespace tavo {

inline constexpr const char* kCommandOutOfMemory =
    "Error - Not enough memory to complete the command.  Close some files and try again.";

// Runs body(); on std::bad_alloc shows the message and returns fallback.
template <class Body, class Result>
Result RunGuardingMemory(Messages& messages, Result fallback, Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        messages.Inform(kCommandOutOfMemory);
        return fallback;
    }
}

// The same for work that returns nothing; false when memory ran out.
template <class Body> bool RunGuardingMemory(Messages& messages, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::bad_alloc&) {
        messages.Inform(kCommandOutOfMemory);
        return false;
    }
}

} // namespace tavo
