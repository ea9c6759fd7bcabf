#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

namespace detail {

// What a worker and the main thread share about one task. The worker fills the result and sets
// `finished`; `delivered` and the continuations belong to the main thread.
struct TaskCore {
    std::mutex mutex;
    std::condition_variable finishedCv;
    bool finished = false;
    std::exception_ptr error;

    bool delivered = false;
    std::vector<std::function<void()>> continuations;

    void MarkFinished();
    void WaitFinished();
    // Main thread: the result has arrived; run what waited for it.
    void Deliver();
    void AddContinuation(std::function<void()> fn);
};

template <class T>
struct TaskState : TaskCore {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskCore {};

void LogTaskError(std::exception_ptr error);

template <class T>
struct ValueCallbackOf {
    using Type = std::function<void(T&)>;
};
template <>
struct ValueCallbackOf<void> {
    using Type = std::function<void()>;
};

}  // namespace detail

template <class T>
class Task;

// The message of a failed task's exception (what() when it is a std::exception), for logs and replies.
std::string TaskErrorMessage(std::exception_ptr error);

// A small pool of worker threads for file reads, writes and parsing. Work handed to Run() executes
// on a worker; its result (value or exception) comes back on the main thread, at the start of a
// later frame (a World::Phase::BeforeUpdate system), through Task::Then or `co_await task` in a
// routine.
//
// World::Reset drops every pending main-thread callback and every result not yet delivered: work
// already on a worker still runs to the end (a file write is never cut short) but its result is
// discarded, so nothing calls back into objects the reset destroyed.
class Tasks {
public:
    // Runs `fn` on a worker. Call from the main thread.
    template <class F>
    static auto Run(F&& fn) -> Task<std::invoke_result_t<std::decay_t<F>>>;

    // Runs `fn` on the main thread at the start of the next frame. Callable from any thread once
    // the pool is installed (Run() does that; so does Install()).
    static void RunOnMainThread(std::function<void()> fn);

    // Hooks the pool into the world's frame. Idempotent; call from the main thread. Run() and
    // Task::Then call it for you.
    static void Install();

    // Runs the main-thread callbacks and deliveries that are ready now. The world does this before
    // every frame's Update; a blocking caller (quitting, a test) may call it directly.
    static void DeliverCompleted();

    // Blocks until every job handed to the workers so far has finished. Results are still
    // delivered on the main thread by DeliverCompleted().
    static void WaitAll();

    // Waits for the queued work, then joins the worker threads. The next Run() starts them again.
    static void Shutdown();

    static std::size_t WorkerCount();

private:
    template <class T>
    friend class Task;
    static void Enqueue(std::function<void()> job);
    // Called by a worker when a task's result is ready; `generation` is the one the task was
    // started in, so results from before a World::Reset are dropped.
    static void PostCompletion(std::shared_ptr<detail::TaskCore> core, unsigned long generation);
    static unsigned long Generation();
};

// The result of work running on a worker thread. Copies share the same result. Main thread only.
template <class T>
class Task {
public:
    using Reference = std::add_lvalue_reference_t<T>;
    using ValueCallback = typename detail::ValueCallbackOf<T>::Type;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    Task() = default;

    bool Valid() const { return static_cast<bool>(_state); }
    // The result has arrived on the main thread (Then callbacks have run, routines may resume).
    bool IsDone() const { return _state && _state->delivered; }
    // The work failed with an exception; meaningful once IsDone().
    bool IsFaulted() const { return IsDone() && _state->error; }

    // The value, or rethrows the work's exception. Blocks while the worker is still busy.
    Reference Get() const {
        if (!_state) throw std::logic_error("Get() on an empty task");
        _state->WaitFinished();
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return *_state->value;
    }

    // Blocks until the worker has finished, without delivering the result.
    void Wait() const {
        if (_state) _state->WaitFinished();
    }

    // Calls `onValue` with the value, or `onError` with the exception, on the main thread when the
    // result arrives; at once when it has arrived already. Without `onError` a failure is logged.
    // An exception thrown by a callback is logged.
    Task& Then(ValueCallback onValue, ErrorCallback onError = {}) {
        if (!_state) return *this;
        Tasks::Install();
        _state->AddContinuation([s = _state.get(), v = std::move(onValue), e = std::move(onError)] {
            if (s->error) {
                if (e)
                    e(s->error);
                else
                    detail::LogTaskError(s->error);
            } else if (v) {
                if constexpr (std::is_void_v<T>)
                    v();
                else
                    v(*s->value);
            }
        });
        return *this;
    }

    // As above, but nothing is called once `owner` has been destroyed.
    Task& Then(const Object& owner, ValueCallback onValue, ErrorCallback onError = {}) {
        std::weak_ptr<bool> alive = owner.AliveToken();
        auto live = [alive] {
            auto a = alive.lock();
            return a && *a;
        };
        ValueCallback guardedValue;
        if (onValue) {
            if constexpr (std::is_void_v<T>)
                guardedValue = [live, f = std::move(onValue)] {
                    if (live()) f();
                };
            else
                guardedValue = [live, f = std::move(onValue)](Reference v) {
                    if (live()) f(v);
                };
        }
        ErrorCallback guardedError = [live, f = std::move(onError)](std::exception_ptr e) {
            if (!live()) return;
            if (f)
                f(e);
            else
                detail::LogTaskError(e);
        };
        return Then(std::move(guardedValue), std::move(guardedError));
    }

    // `co_await task` inside a routine: resumes on the main thread once the result has arrived
    // (never in the frame it suspended), then returns the value or rethrows the exception.
    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return !state || state->delivered; }
        void await_suspend(Routine::Handle h) {
            WaitUntil([s = state] { return s->delivered; }).await_suspend(h);
        }
        T await_resume() const {
            if (!state) throw std::logic_error("co_await on an empty task");
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    friend class Tasks;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> _state;
};

template <class F>
auto Tasks::Run(F&& fn) -> Task<std::invoke_result_t<std::decay_t<F>>> {
    using R = std::invoke_result_t<std::decay_t<F>>;
    Install();
    auto state = std::make_shared<detail::TaskState<R>>();
    unsigned long generation = Generation();
    Enqueue([state, generation, work = std::decay_t<F>(std::forward<F>(fn))]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                state->value.emplace(work());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->MarkFinished();
        PostCompletion(state, generation);
    });
    return Task<R>(std::move(state));
}

}  // namespace engine
