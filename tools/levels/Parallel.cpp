/*
 * Spreads numbered jobs over a pool of threads while the calling thread waits and prints progress
 * to stderr. Workers and caller share two counters: one hands out the next index, the other counts
 * finished jobs and ends the wait. The caller redraws between waits, joins the pool, then prints
 * the closing line. An exception that leaves a job ends the program, since nothing in the threads
 * catches it.
 */
#include "tools/levels/Parallel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace Velloran::LevelTool {
namespace {

// Rounds to the nearest second and never folds minutes into hours: 89.6 gives 1:30, 3700 gives
// 61:40.
std::string Clock(double seconds) {
    const auto s = static_cast<long>(seconds + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

void Draw(const std::string& label, std::size_t done, std::size_t count, double elapsed, bool terminal) {
    constexpr int WIDTH = 30;
    const double share = count == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(count);
    const int filled = static_cast<int>(share * WIDTH);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(WIDTH, '.');
    std::string left = "--:--";
    // The time left assumes the average pace so far: 10 of 40 done in 20 s leaves 30 at 2 s each,
    // so 1:00.
    if (done > 0 && done < count)
        left = Clock(elapsed / static_cast<double>(done) * static_cast<double>(count - done));
    if (done == count) left = "0:00";
    std::fprintf(stderr, "%s%s [%s] %zu/%zu %3d%%  %s elapsed, %s left%s", terminal ? "\r" : "",
                 label.c_str(), bar.c_str(), done, count, static_cast<int>(share * 100.0),
                 Clock(elapsed).c_str(), left.c_str(), terminal ? "  " : "\n");
    std::fflush(stderr);
}

}  // namespace

void ParallelFor(std::size_t count, int jobs, const std::string& label,
                 const std::function<void(std::size_t)>& work, bool showProgress) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(jobs > 0 ? static_cast<std::size_t>(jobs) : cores,
                                                      std::max<std::size_t>(count, 1));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            // The atomic increment gives each index to one thread only, so slow jobs don't hold up
            // the others.
            for (std::size_t i = next++; i < count; i = next++) {
                work(i);
                if (++done == count) {
                    // Taking the mutex keeps the notification from falling between the caller's
                    // test of done and its wait.
                    std::lock_guard lock(mutex);
                    finished.notify_all();
                }
            }
        });
    }
    const bool terminal = isatty(STDERR_FILENO) != 0;
    std::size_t lastTenth = 0;
    {
        std::unique_lock lock(mutex);
        while (done < count) {
            finished.wait_for(lock, std::chrono::milliseconds(250));
            if (!showProgress) continue;
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::size_t d = done;
            const std::size_t tenth = count == 0 ? 10 : d * 10 / count;
            if (terminal || tenth > lastTenth) Draw(label, d, count, elapsed, terminal);
            lastTenth = tenth;
        }
    }
    for (auto& t : pool) t.join();
    // The loop can end before it has drawn the full bar, so a log still gets its last line here.
    if (showProgress && (terminal || lastTenth < 10)) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Draw(label, count, count, elapsed, terminal);
        if (terminal) std::fputc('\n', stderr);
    }
}

}  // namespace Velloran::LevelTool
