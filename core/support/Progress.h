#pragma once
// Progress of long work, and Cancel. The window that runs a command opens
// a scope naming the work; loops deep in the core report how far they are
// without knowing who listens. A report returns false once the user asked
// to cancel: the loop stops, and the command takes back what it did.

#include <cstdint>
#include <string_view>

namespace tavo {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // `what` names the work; done of total (total 0: unknown). False: cancel.
    virtual bool Report(std::string_view what, std::uint64_t done, std::uint64_t total) = 0;
};

// While a scope lives, reports on this thread go to its sink (scopes nest:
// the innermost one with a sink listens; the outer work's name is kept).
class ProgressScope {
public:
    ProgressScope(ProgressSink* sink, std::string_view what);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    [[maybe_unused]] ProgressSink* sink_;
    [[maybe_unused]] std::string_view what_;
    ProgressSink* outerSink_;
    std::string_view outerWhat_;
};

// How far the current work is; false when it should stop. Cheap when no
// one listens; loops call it every few thousand items.
bool ReportProgress(std::uint64_t done, std::uint64_t total);
// Whether the current work was cancelled (a report returned false).
bool ProgressCancelled();

} // namespace tavo
