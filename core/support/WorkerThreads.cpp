/*
 * Picks a thread count and shares indexed calls out among that many threads. They draw indexes
 * from one counter, so a slow call holds up only its own thread.
 */
#include "support/WorkerThreads.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavo {

unsigned WorkerThreads() {
    if (const char* s = std::getenv("TAVO_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(s, &end, 10);
        // "8x" and "0" fall through to the machine's count; "1000" gives 256.
        if (end != s && *end == '\0' && n > 0) return n > 256 ? 256u : static_cast<unsigned>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

void RunParallel(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    std::size_t helpers = threads > 1 ? threads - 1 : 0;
    // The caller works too: 3 calls on 8 threads start 2 helpers.
    if (helpers > count - 1) helpers = count - 1;
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto loop = [&] {
        for (;;) {
            // Relaxed order is enough: each index is handed out once, and join publishes the
            // results.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                // Later indexes still run after a failure; the first exception caught is kept.
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t)
            pool.emplace_back(loop);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones there share the work.
    }
    // With no helpers, this runs every call in order.
    loop();
    for (std::thread& t : pool)
        t.join();
    // An allocation failure in a worker is the caller's to report.
    if (failure) std::rethrow_exception(failure);
}

} // namespace tavo
