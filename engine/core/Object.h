#pragma once

#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene and can be destroyed while others still point at it.
// Holders that may outlive the object keep a Weak<T>, which checks liveness on every use.
class Object {
public:
    Object() : _alive(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *_alive = false; }

    const std::shared_ptr<bool>& AliveToken() const { return _alive; }

private:
    std::shared_ptr<bool> _alive;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) : _ptr(p), _alive(p ? p->AliveToken() : nullptr) {}  // NOLINT: implicit by design

    T* Get() const { return _alive && *_alive ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Weak(); }

private:
    T* _ptr = nullptr;
    std::shared_ptr<bool> _alive;
};

}  // namespace engine
