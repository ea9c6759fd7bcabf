#pragma once

#include <functional>

namespace engine {

// The frame rate a real-time loop holds (the boot sets it); 0 or less runs as fast as frames come.
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();

// Holds a loop to a frame rate without vsync. Each frame is due one period after the last one was
// due, so the average rate is exact even when single frames start a little late; a stall longer
// than a frame starts the count afresh instead of rushing to catch up. The wait sleeps until
// shortly before the deadline and spins the rest, since a sleep on a busy machine overshoots by up
// to a millisecond or more.
class FramePacer {
public:
    // Seconds on a monotonic clock, and a sleep of about that many seconds (tests fake both).
    struct Clock {
        std::function<double()> Now;
        std::function<void(double)> Sleep;
    };
    static Clock SteadyClock();

    // The last stretch of each wait, spun rather than slept.
    static constexpr double SPIN_SECONDS = 0.002;

    explicit FramePacer(Clock clock = SteadyClock());

    // Waits until the next frame of `framesPerSecond` is due; returns at once when it is not
    // positive or the frame is already late.
    void Wait(int framesPerSecond);

private:
    Clock _clock;
    double _next = 0;
    int _rate = 0;
};

}  // namespace engine
