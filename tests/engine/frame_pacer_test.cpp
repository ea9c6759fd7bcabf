#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/FramePacer.h"

using engine::FramePacer;

namespace {

// A clock that a reading moves on by 20 microseconds (the spin's cost) and a sleep by what was
// asked plus an overshoot, as a busy machine's sleeps do.
struct FakeClock {
    double now = 100;
    double overshoot = 0.0008;
    std::vector<double> sleeps;

    FramePacer::Clock Get() {
        return {[this] { return now += 0.00002; },
                [this](double s) {
                    sleeps.push_back(s);
                    now += s + overshoot;
                }};
    }
};

// Frame start times of a loop whose frames take `work` seconds each (work[i] for frame i when
// given, else the last entry).
std::vector<double> PacedStarts(FakeClock& clock, int rate, int frames, std::vector<double> work) {
    FramePacer pacer(clock.Get());
    std::vector<double> starts;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(clock.now);
        clock.now += work[std::min<std::size_t>(i, work.size() - 1)];
        pacer.Wait(rate);
    }
    return starts;
}

}  // namespace

TEST(FramePacer, HoldsTheRateWithFramesOfAnyLengthBelowAPeriod) {
    for (double work : {0.0, 0.004, 0.015}) {
        FakeClock clock;
        auto starts = PacedStarts(clock, 60, 601, {work});
        // Frame 1 onwards: one period apart, to within the spin's step.
        for (std::size_t i = 2; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 5e-5) << "work " << work << " frame " << i;
        EXPECT_NEAR(starts.back() - starts[1], 10.0 - 1.0 / 60, 1e-3) << work;
        // Sleeps stop short of the deadline so the overshoot is spun, not missed (the first wait
        // counts a whole period from its own start).
        for (std::size_t i = 1; i < clock.sleeps.size(); ++i)
            EXPECT_LE(clock.sleeps[i], 1.0 / 60 - work - FramePacer::SPIN_SECONDS + 1e-4) << work;
    }
}

TEST(FramePacer, ALateFrameIsMadeUpAndAStallIsNot) {
    FakeClock clock;
    const double period = 1.0 / 60;
    // Frame 5 runs 6 ms over its period, frame 20 stalls for half a second.
    std::vector<double> work(40, 0.004);
    work[5] = period + 0.006;
    work[20] = 0.5;
    auto starts = PacedStarts(clock, 60, 40, work);
    // The frame after the late one starts at once; the next is back on the old beat.
    EXPECT_NEAR(starts[6] - starts[5], work[5], 1e-4);
    EXPECT_NEAR(starts[7] - starts[4], 3 * period, 1e-4);
    // After the stall: on at once, then one period apart again, no burst of short frames.
    EXPECT_NEAR(starts[21] - starts[20], 0.5, 1e-4);
    for (int i = 22; i < 40; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], period, 5e-5) << i;
}

TEST(FramePacer, NoTargetRunsFlatOutAndANewTargetTakesEffectAtOnce) {
    FakeClock clock;
    FramePacer pacer(clock.Get());
    double before = clock.now;
    for (int i = 0; i < 10; ++i) pacer.Wait(0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_LT(clock.now - before, 0.001);

    pacer.Wait(30);
    double start = clock.now;
    pacer.Wait(30);
    EXPECT_NEAR(clock.now - start, 1.0 / 30, 5e-5);
    pacer.Wait(120);
    start = clock.now;
    pacer.Wait(120);
    EXPECT_NEAR(clock.now - start, 1.0 / 120, 5e-5);
}
