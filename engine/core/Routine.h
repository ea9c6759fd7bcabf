#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

// A routine is a C++20 coroutine owned by a component (Component::StartRoutine). It runs at once up
// to its first co_await and then resumes on later frames, after every component's Update.
// A routine may co_await another routine, which then runs as its child; an exception thrown by a
// child reaches its parent, and one that escapes the outermost routine is logged.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::function<bool()> wait;  // resume once this returns true (checked from the next frame on)
        std::int64_t suspendedFrame = 0;
        Handle parent, child;
        std::exception_ptr error;
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto& p = h.promise();
                p.done = true;
                if (p.parent) {
                    p.parent.promise().child = {};
                    return p.parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(_h); }
    bool Done() const { return !_h || _h.promise().done; }
    Handle GetHandle() const { return _h; }

    // Resumes the innermost running routine of this chain if its wait is over. Returns true when
    // the chain has finished.
    bool Step();

    // Awaiting a routine runs it as a child: at once, up to its first suspension.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    void Destroy() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.Valid() || child.Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto h = child.GetHandle();
        h.promise().parent = parent;
        parent.promise().child = h;
        return h;
    }
    void await_resume() {
        if (child.Valid() && child.GetHandle().promise().error)
            std::rethrow_exception(child.GetHandle().promise().error);
    }
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// Base of the awaitables: suspend and resume once `ready` holds, never in the same frame.
struct WaitFor {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = std::move(ready);
        h.promise().suspendedFrame = Time::FrameCount();
    }
    void await_resume() const noexcept {}
};

inline WaitFor NextFrame() {
    return WaitFor{[] { return true; }};
}

// Seconds of scaled game time: never ends while the time scale is 0.
inline WaitFor WaitForSeconds(double seconds) {
    double start = Time::TimeSinceStart();
    return WaitFor{[start, seconds] { return Time::TimeSinceStart() - start >= seconds - 1e-9; }};
}

// Seconds of real (unscaled) time.
inline WaitFor WaitForSecondsRealtime(double seconds) {
    double start = Time::UnscaledTime();
    return WaitFor{[start, seconds] { return Time::UnscaledTime() - start >= seconds - 1e-9; }};
}

inline WaitFor WaitUntil(std::function<bool()> condition) { return WaitFor{std::move(condition)}; }

inline WaitFor WaitWhile(std::function<bool()> condition) {
    return WaitFor{[c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
