#pragma once

#include <functional>
#include <utility>

#include "engine/core/Event.h"

// The SDK's notification points (Kernel::KernelLoaded, the remote configuration's OnInitialized and
// Ready, the ad policy's banner notice). A listener adds itself and keeps the subscription;
// Destroy() drops every listener at once, which is how the one-shot notifications end.
class IAction {
public:
    virtual ~IAction() = default;
    virtual void Destroy() = 0;
};

template <class... T>
class BaseAction : public IAction {
public:
    [[nodiscard]] engine::Subscription Add(std::function<void(T...)> listener) {
        return _action.Subscribe(std::move(listener));
    }
    // True while any listener is left (the placeholder counts).
    bool HasAction() const { return _action.Count() > 0; }
    void Invoke(T... args) const { _action.Invoke(args...); }
    void Destroy() override { _action.Clear(); }

private:
    engine::Event<T...> _action;
};

namespace detail {
void WritePlaceholderLine(bool value);
void WritePlaceholderLine(int value);
}  // namespace detail

// A one-argument notification that starts with a placeholder listener writing a line to the log,
// so a fresh one is never empty.
template <class T>
class PlaceheldAction : public BaseAction<T> {
public:
    PlaceheldAction() : _placeholder(this->Add([](T value) { detail::WritePlaceholderLine(value); })) {}

private:
    engine::Subscription _placeholder;
};

class BooleanAction : public PlaceheldAction<bool> {};
class IntAction : public PlaceheldAction<int> {};
