#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Disconnects its handler when destroyed; components keep these as members so that their
// handlers end with them.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& o) noexcept : _disconnect(std::exchange(o._disconnect, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _disconnect = std::exchange(o._disconnect, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto d = std::exchange(_disconnect, nullptr)) d();
    }
    bool Connected() const { return static_cast<bool>(_disconnect); }

private:
    std::function<void()> _disconnect;
};

// Multicast event. Handlers may subscribe or unsubscribe (themselves or others) while the event
// is being raised: a handler removed during a call is not called afterwards, one added during a
// call is first called on the next raise.
template <class... Args>
class Event {
    struct Slot {
        std::function<void(Args...)> fn;
        bool active = true;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };

public:
    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{std::move(fn)});
        _state->slots.push_back(slot);
        std::weak_ptr<State> weakState = _state;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto s = weakSlot.lock();
            if (!s) return;
            s->active = false;
            if (auto st = weakState.lock()) std::erase(st->slots, s);
        });
    }

    void Invoke(Args... args) const {
        if (_state->slots.empty()) return;
        auto snapshot = _state->slots;  // handlers may change the list while we call them
        for (auto& slot : snapshot)
            if (slot->active) slot->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Drops every handler (pooled objects lose their subscribers when they go back to the pool).
    void Clear() {
        for (auto& s : _state->slots) s->active = false;
        _state->slots.clear();
    }
    std::size_t Count() const { return _state->slots.size(); }

private:
    std::shared_ptr<State> _state;
};

}  // namespace engine
