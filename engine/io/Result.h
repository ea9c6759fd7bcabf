#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// Outcome of an operation that can fail in an expected way (a missing file, a full disk). On failure
// `Error` says what went wrong and names the file or asset involved.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Failure(std::string error) {
        Status s;
        s._error = std::move(error);
        s._ok = false;
        return s;
    }

    bool Ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& Error() const { return _error; }

private:
    bool _ok = true;
    std::string _error;
};

// A value or the reason there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}  // NOLINT: implicit so functions can `return value;`
    static Result Failure(std::string error) { return Result(std::move(error), 0); }

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return _error; }

    // Only valid when Ok().
    T& Value() & { return *_value; }
    const T& Value() const& { return *_value; }
    T&& Value() && { return std::move(*_value); }
    T* operator->() { return &*_value; }
    const T* operator->() const { return &*_value; }

    T ValueOr(T fallback) const& { return _value ? *_value : std::move(fallback); }

private:
    Result(std::string error, int) : _error(std::move(error)) {}
    std::optional<T> _value;
    std::string _error;
};

}  // namespace engine
