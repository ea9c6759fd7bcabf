// Replaces the global operator new of a benchmark executable with one that counts, so a benchmark
// can report the heap allocations of its timed part. Include it in one file of the executable only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_support {

inline std::atomic<long long> g_allocations{0};
inline bool g_counting = false;

}  // namespace bench_support

void* operator new(std::size_t size) {
    if (bench_support::g_counting) bench_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Our operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
