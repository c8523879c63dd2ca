/*
 * Keeps a sink, a work name and a cancel flag per thread; scopes save and restore the first two
 * like a stack, so they must end in reverse order.
 */
#include "support/Progress.h"

namespace tavo {
namespace {

struct Current {
    ProgressSink* sink = nullptr;
    // A view, not a copy: the caller's text must outlive the scope.
    std::string_view what;
    bool cancelled = false;
};
thread_local Current current;

} // namespace

ProgressScope::ProgressScope(ProgressSink* sink, std::string_view what)
    : sink_(sink), what_(what), outerSink_(current.sink), outerWhat_(current.what) {
    if (sink) {
        current.sink = sink;
        current.what = what;
        // A nested scope keeps an earlier cancel, so the outer loops stop too.
        if (!outerSink_) current.cancelled = false;
    }
}

ProgressScope::~ProgressScope() {
    current.sink = outerSink_;
    current.what = outerWhat_;
    if (!outerSink_) current.cancelled = false;
}

bool ReportProgress(std::uint64_t done, std::uint64_t total) {
    if (!current.sink) return true;
    // After a cancel the sink is not asked again.
    if (current.cancelled) return false;
    if (!current.sink->Report(current.what, done, total)) current.cancelled = true;
    return !current.cancelled;
}

bool ProgressCancelled() {
    return current.cancelled;
}

} // namespace tavo
