// The window loop's frame pacing on this machine: frames of 4 ms of work held at 60 Hz by the
// real clock, sleeps and spin. The time per iteration is the frame period; `late_ms` is how far
// the worst frame of the run started after its due time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/platform/FramePacer.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BusyFor(double seconds) {
    double until = Now() + seconds;
    while (Now() < until) {
    }
}

void BM_PacedFrame(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const double period = 1.0 / rate;
    engine::FramePacer pacer;
    pacer.Wait(rate);
    double due = Now();
    double worstLate = 0;
    for (auto _ : state) {
        BusyFor(0.004);
        pacer.Wait(rate);
        double start = Now();
        due += period;
        worstLate = std::max(worstLate, start - due);
        due = std::max(due, start - period);  // a stall restarts the beat, as the pacer does
    }
    state.counters["late_ms"] = worstLate * 1000;
}
BENCHMARK(BM_PacedFrame)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
