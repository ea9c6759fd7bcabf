#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/Tasks.h"

namespace Korvex {

// A bad argument; `ParamName` names it.
struct ArgumentError : std::invalid_argument {
    ArgumentError(const std::string& message, std::string param = {})
        : std::invalid_argument(message), ParamName(std::move(param)) {}
    std::string ParamName;
};
struct ArgumentOutOfRangeError : ArgumentError {
    using ArgumentError::ArgumentError;
};

// Small shared operations of the game and its SDK.
class Helper {
public:
    // Fills a buffer with random bytes. The default is the operating system's strong source.
    using ByteSource = std::function<void(std::uint8_t* buffer, std::size_t size)>;

    // Removes every ".json" from the path and returns the text resource of that name. Throws
    // std::runtime_error naming the resource when it cannot be read.
    static std::string LoadTextFileFromResource(std::string path);
    // The text resource, read on a worker; the task fails when it cannot be read.
    static engine::Task<std::string> LoadTextAssetFromResourceAsync(std::string_view filePath);

    // `length` characters drawn uniformly from the distinct characters of `allowedChars` (UTF-8;
    // a character is a code point). Bytes that would bias the draw are dropped, not folded.
    // Throws ArgumentOutOfRangeError for a negative length and ArgumentError for an empty set,
    // more than 256 distinct characters, or text that is not UTF-8.
    static std::string RandomString(int length, std::string_view allowedChars);
    static std::string RandomString(int length, std::string_view allowedChars, const ByteSource& bytes);

    // The text between the first `start` and the first `end` after it; "" unless `source`
    // contains both. Throws ArgumentError when `end` occurs only before that `start`.
    static std::string GetBetween(std::string_view source, std::string_view start, std::string_view end);

    // A uniformly drawn element, from the app's shared random source. Throws std::out_of_range
    // for an empty list.
    template <class T>
    static const T& GetRandomElement(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("GetRandomElement of an empty list");
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T, std::size_t N>
    static const T& GetRandomElement(const T (&array)[N]) {
        static_assert(N > 0);
        return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(N)))];
    }
};

}  // namespace Korvex
