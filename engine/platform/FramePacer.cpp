#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

int g_targetFrameRate = 60;

}  // namespace

void SetTargetFrameRate(int framesPerSecond) {
    g_targetFrameRate = framesPerSecond;
}

int TargetFrameRate() {
    return g_targetFrameRate;
}

FramePacer::Clock FramePacer::SteadyClock() {
    return {
        [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        },
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }};
}

FramePacer::FramePacer(Clock clock) : _clock(std::move(clock)) {}

void FramePacer::Wait(int framesPerSecond) {
    double now = _clock.Now();
    if (framesPerSecond <= 0) {
        _rate = 0;
        return;
    }
    double period = 1.0 / framesPerSecond;
    if (framesPerSecond != _rate) {
        // The first frame, or a new rate: the next one is due a period from now.
        _rate = framesPerSecond;
        _next = now + period;
    } else if (now - _next > period) {
        // A stall: go on at once, without a burst of short frames to catch up.
        _next = now;
    }
    if (now >= _next) {
        _next += period;
        return;
    }
    if (double sleep = _next - now - SPIN_SECONDS; sleep > 0) _clock.Sleep(sleep);
    while (_clock.Now() < _next) std::this_thread::yield();
    _next += period;
}

}  // namespace engine
