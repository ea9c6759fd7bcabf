/*
 * Checks that work given to a pool of worker threads hands its result back to the main thread,
 * through Then, co_await or RunOnMainThread. Finishing the work and delivering its result are
 * separate steps: WaitAll covers the first, and a frame has to run for the second. Tests therefore
 * wait and then step frames, and use a gate where a worker must not finish too early. The
 * remaining cases cover exceptions, a world reset, destroyed owners and a pool that is shut down
 * and used again.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Tasks.h"
#include "tests/support/Harness.h"

using engine::Routine;
using engine::Task;
using engine::Tasks;
using testing::HasSubstr;

namespace {

// Holds workers at a point the test chooses.
class Gate {
public:
    void Open() {
        {
            // The flag changes under the lock so that a worker which has just found it false, but
            // is not yet asleep, cannot miss the wake-up.
            std::lock_guard lock(_m);
            _open = true;
        }
        _cv.notify_all();
    }
    void Pass() {
        std::unique_lock lock(_m);
        // The predicate handles spurious wake-ups and an Open that came first. The flag never goes
        // back to false, so every later Pass returns at once.
        _cv.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _open = false;
};

// Needs no behaviour of its own; it exists to start routines and to act as the owner of callbacks.
class TaskOwner : public engine::Component {};

class TasksTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // Workers finish while the error list is still there for the listener to write to.
        Tasks::WaitAll();
        engine::Log::SetListener({});
    }

    // Lets the workers finish, then runs one frame so their results arrive.
    void Settle() {
        Tasks::WaitAll();
        harness.Frames(1);
    }

    TaskOwner* MakeOwner() { return engine::GameObject::Create("runner")->AddComponent<TaskOwner>(); }

    testing_support::Harness harness;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(TasksTest, ThenRunsOnTheMainThreadInALaterFrame) {
    const auto main = std::this_thread::get_id();
    std::thread::id worker, callback;
    int got = 0;
    auto task = Tasks::Run([&] {
        worker = std::this_thread::get_id();
        return 42;
    });
    task.Then([&](int v) {
        callback = std::this_thread::get_id();
        got = v;
    });
    Tasks::WaitAll();
    // The worker is done by now, yet neither the callback nor IsDone shows it until a frame
    // delivers the result.
    EXPECT_EQ(got, 0) << "delivered before any frame ran";
    EXPECT_FALSE(task.IsDone());
    harness.Frames(1);
    EXPECT_EQ(got, 42);
    EXPECT_TRUE(task.IsDone());
    EXPECT_NE(worker, main);
    EXPECT_EQ(callback, main);

    // A late Then on a finished task runs at once, and every Then sees the value.
    int again = 0;
    task.Then([&](const int& v) { again = v; });
    EXPECT_EQ(again, 42);
}

TEST_F(TasksTest, FailuresReachOnErrorOrTheLog) {
    std::string seen;
    bool valueCalled = false;
    // The lambda only throws, so its return type is spelled out; otherwise it would be deduced as
    // void and the task would carry no string.
    auto task = Tasks::Run([]() -> std::string { throw std::runtime_error("levels.json is broken"); });
    task.Then([&](const std::string&) { valueCalled = true; },
              [&](std::exception_ptr e) {
                  try {
                      std::rethrow_exception(e);
                  } catch (const std::runtime_error& ex) {
                      seen = ex.what();
                  }
              });
    // Each Then handles the failure for itself: the handler given above does not keep this one
    // from being logged.
    task.Then([&](const std::string&) { valueCalled = true; });  // no error handler: logged
    Settle();
    EXPECT_FALSE(valueCalled);
    EXPECT_EQ(seen, "levels.json is broken");
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THAT(errors, testing::Contains(HasSubstr("levels.json is broken")));
    // Get throws the worker's exception again on the calling thread, even after it has been
    // handled and logged.
    EXPECT_THROW(task.Get(), std::runtime_error);
}

TEST_F(TasksTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    int second = 0;
    auto task = Tasks::Run([] { return 1; });
    // Registered first, so an exception escaping from it would keep the second callback from
    // running.
    task.Then([](int) { throw std::logic_error("handler bug"); });
    task.Then([&](int v) { second = v; });
    Settle();
    EXPECT_EQ(second, 1);
    EXPECT_THAT(errors, testing::Contains(HasSubstr("handler bug")));
}

TEST_F(TasksTest, CoAwaitResumesOnMainThreadWithTheValue) {
    Gate gate;
    std::vector<std::string> trace;
    std::thread::id resumedOn;
    auto task = Tasks::Run([&] {
        gate.Pass();
        return std::string("text");
    });
    // Kept in a named variable because a coroutine reaches its captures through the lambda object,
    // which must outlive the routine. Calling a temporary lambda would leave them dangling at the
    // first suspension.
    auto routine = [&]() -> Routine {
        trace.push_back("start");
        std::string v = co_await task;
        resumedOn = std::this_thread::get_id();
        trace.push_back(v);
        Task<void> none = Tasks::Run([] {});
        co_await none;
        trace.push_back("void done");
    };
    MakeOwner()->StartRoutine(routine());
    // With the gate shut, frames go on running while the routine stays suspended, so co_await does
    // not block the main thread.
    harness.Frames(3);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    gate.Open();
    Settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "text"}));
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    // The second task starts only when the routine resumes during the previous frame, so its
    // result needs another wait and another frame.
    Settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "text", "void done"}));
}

TEST_F(TasksTest, CoAwaitRethrowsTheWorkersException) {
    std::string caught;
    auto routine = [&]() -> Routine {
        try {
            // The exception must surface at the co_await itself, where the routine's own catch
            // block can take it.
            co_await Tasks::Run([]() -> int { throw std::runtime_error("parse error at 3"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    };
    MakeOwner()->StartRoutine(routine());
    Settle();
    EXPECT_EQ(caught, "parse error at 3");
}

TEST_F(TasksTest, UncaughtAwaitedExceptionIsLoggedByTheRoutine) {
    auto routine = [&]() -> Routine { co_await Tasks::Run([] { throw std::runtime_error("lost save"); }); };
    MakeOwner()->StartRoutine(routine());
    Settle();
    harness.Frames(1);
    EXPECT_THAT(errors, testing::Contains(HasSubstr("lost save")));
}

TEST_F(TasksTest, RunOnMainThreadFromAWorker) {
    std::thread::id ranOn;
    Tasks::Run([&] { Tasks::RunOnMainThread([&] { ranOn = std::this_thread::get_id(); }); });
    Tasks::WaitAll();
    // A default thread id stands for no thread, so the posted function has not run although its
    // worker is done.
    EXPECT_EQ(ranOn, std::thread::id());
    harness.Frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(TasksTest, WorldResetDropsPendingWorkButLetsWorkersFinish) {
    Gate gate;
    std::atomic<bool> workerRan{false};
    bool delivered = false, posted = false, awaited = false;
    auto task = Tasks::Run([&] {
        // Holds the worker until after the reset, so its result is sure to come too late for the
        // old world.
        gate.Pass();
        workerRan = true;
        return 1;
    });
    task.Then([&](int) { delivered = true; });
    Tasks::RunOnMainThread([&] { posted = true; });
    auto routine = [&]() -> Routine {
        co_await task;
        awaited = true;
    };
    MakeOwner()->StartRoutine(routine());

    // Three things are pending at this point: a Then callback, a posted function and a suspended
    // routine. None of them may run afterwards.
    engine::World::Reset();
    gate.Open();
    Settle();
    harness.Frames(2);
    // The reset does not cancel work already given to a worker, and Settle still waits for it.
    // Only the delivery is dropped, which is why the task never becomes done.
    EXPECT_TRUE(workerRan);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(posted);
    EXPECT_FALSE(awaited);
    EXPECT_FALSE(task.IsDone());

    // Work started after the reset is delivered as usual.
    bool fresh = false;
    Tasks::Run([] { return 2; }).Then([&](int) { fresh = true; });
    Settle();
    EXPECT_TRUE(fresh);
}

TEST_F(TasksTest, ThenWithOwnerSkipsDestroyedOwners) {
    TaskOwner* alive = MakeOwner();
    TaskOwner* doomed = MakeOwner();
    Gate gate;
    int calls = 0;
    auto task = Tasks::Run([&] {
        gate.Pass();
        return 5;
    });
    task.Then(*alive, [&](int) { ++calls; });
    // Adds 100 so the total shows who was called: 1 means the living owner alone, 101 would mean
    // both.
    task.Then(*doomed, [&](int) { calls += 100; });
    engine::GameObject::Destroy(&doomed->gameObject());
    harness.Frames(1);  // the destroy happens at the end of this frame
    gate.Open();
    Settle();
    EXPECT_EQ(calls, 1);
}

TEST_F(TasksTest, ManyTasksAllArriveAndShutdownRestarts) {
    std::vector<Task<int>> tasks;
    int sum = 0;
    // Captures `i` by value, since a worker may read it after the loop has moved on.
    for (int i = 0; i < 200; ++i) tasks.push_back(Tasks::Run([i] { return i; }));
    // `sum` needs no lock because every callback runs on the main thread.
    for (auto& t : tasks) t.Then([&](int v) { sum += v; });
    Settle();
    // The values 0 to 199 add up to 19900, so a lost or repeated result would almost surely show.
    EXPECT_EQ(sum, 199 * 200 / 2);
    EXPECT_GE(Tasks::WorkerCount(), 2u);
    EXPECT_LE(Tasks::WorkerCount(), 4u);

    Tasks::Shutdown();
    EXPECT_EQ(Tasks::WorkerCount(), 0u);
    // Run brings the pool back after a shutdown, and Get waits for the value without any frame
    // having to run.
    EXPECT_EQ(Tasks::Run([] { return 9; }).Get(), 9);
}
