/*
 * Tests coroutines run by components: when they start, how their waits end, what stops them and
 * where their exceptions go. Runner offers small routines that write to its log between
 * suspensions, and the tests start them, step frames through the harness and compare the log. Some
 * waits follow scaled time and some real time, so the time scale serves to tell them apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string> log;

    // Logs before it suspends, so n ticks need n resumptions to reach "done"; Counting(2) logs
    // tick0 at the start, tick1 in frame 1 and "done" in frame 2.
    Routine Counting(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick" + std::to_string(i));
            co_await NextFrame();
        }
        log.push_back("done");
    }
    Routine Scaled(double s) {
        co_await WaitForSeconds(s);
        log.push_back("scaled");
    }
    Routine Real(double s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Routine Child() {
        log.push_back("child-start");
        co_await WaitForSeconds(0.5);
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-start");
        co_await Child();
        log.push_back("parent-end");
    }
    Routine Thrower() {
        // Suspends first, so the exception is thrown when a frame resumes the routine and not
        // inside StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine CatchesChild() {
        try {
            co_await Thrower();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    testing_support::Harness harness;
    // Must stay below harness: members are initialised in the order of declaration, and the object
    // is to be created after the harness is set up.
    Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
};

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToTheFirstSuspensionThenOncePerFrame) {
    runner->StartRoutine(runner->Counting(2));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"tick0"}));
    harness.Frames(1);
    EXPECT_EQ(runner->log.back(), "tick1");
    harness.Frames(1);
    EXPECT_EQ(runner->log.back(), "done");
    EXPECT_EQ(World::Get().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitForSecondsEndsOnTheFirstFrameAtOrPastTheTime) {
    runner->StartRoutine(runner->Scaled(0.5));
    // 29 frames come to about 0.483 s, still short of the 0.5 s asked for.
    harness.Frames(29);
    EXPECT_TRUE(runner->log.empty());
    harness.Frames(1);  // 30 frames of 1/60 s
    EXPECT_EQ(runner->log, (std::vector<std::string>{"scaled"}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtimeOnes) {
    Time::SetTimeScale(0);
    runner->StartRoutine(runner->Scaled(0.1));
    runner->StartRoutine(runner->Real(0.1));
    // A second of frames adds nothing to scaled time at scale 0, so just the realtime wait ends.
    harness.Seconds(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    harness.Seconds(0.2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, StopsWhenTheComponentIsDisabledOrItsObjectDeactivated) {
    runner->StartRoutine(runner->Counting(100));
    runner->SetEnabled(false);
    runner->SetEnabled(true);
    harness.Frames(5);
    // Disabling ends the routine for good; enabling again does not resume it, so tick0 from the
    // start is the sole entry.
    EXPECT_EQ(runner->log.size(), 1u);

    runner->StartRoutine(runner->Counting(100));
    runner->gameObject().SetActive(false);
    runner->gameObject().SetActive(true);
    harness.Frames(5);
    // One more tick0 from the second start, and nothing from the five frames.
    EXPECT_EQ(runner->log.size(), 2u);

    runner->gameObject().SetActive(false);
    // Id 0 means that no routine was started.
    EXPECT_EQ(runner->StartRoutine(runner->Counting(1)), 0u) << "no routines on an inactive object";
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    RoutineId a = runner->StartRoutine(runner->Scaled(0.1));
    runner->StartRoutine(runner->Real(0.1));
    runner->StopRoutine(a);
    harness.Seconds(0.5);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, ChildRoutinesRunInsideTheirParent) {
    runner->StartRoutine(runner->Parent());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent-start", "child-start"}));
    harness.Seconds(0.5);
    // The parent goes on in the same frame in which its child ends, with no extra frame between
    // them.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, ExceptionsReachTheParentOrTheLog) {
    std::vector<std::string> errors;
    // The listener holds a reference to the local errors, so it has to be removed before the test
    // returns.
    Log::SetListener([&](Log::Level l, std::string_view m) {
        if (l == Log::Level::Error) errors.emplace_back(m);
    });
    runner->StartRoutine(runner->CatchesChild());
    runner->StartRoutine(runner->Thrower());
    harness.Frames(2);
    Log::SetListener(nullptr);
    // An exception caught by the awaiting routine is not logged as an error; the one from the
    // routine started directly is, which makes one error in all.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"caught boom"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    bool flag = true;
    struct W : Component {
        bool* flag;
        int resumed = 0;
        Routine Run() {
            co_await WaitUntil([this] { return *flag; });
            ++resumed;
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<W>();
    w->flag = &flag;
    w->StartRoutine(w->Run());
    // The condition is true already, yet the routine suspends and looks at it in the next frame.
    EXPECT_EQ(w->resumed, 0);
    harness.Frames(1);
    EXPECT_EQ(w->resumed, 1);
}
