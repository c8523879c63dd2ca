#pragma once
// How many threads the long jobs (loading and saving large tables) share
// out their work to: the machine's count, or TAVO_THREADS when it is set to
// a positive number. One thread does the work in order on the caller's
// thread, with the same result.

#include <cstddef>
#include <functional>

namespace tavo {

unsigned WorkerThreads();

// Calls work(i) for i in 0 .. count-1, on up to threads threads (the
// caller's among them), and returns when every call has returned.
void RunParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

} // namespace tavo
