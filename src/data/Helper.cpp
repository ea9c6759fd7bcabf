/*
 * Loads text resources by name, draws random strings and cuts text out from between two markers.
 * Random strings are built from whole UTF-8 code points, with the bytes coming from a source the
 * caller may supply, or from OpenSSL's generator by default. Bad arguments are thrown as
 * ArgumentError or its range variant before any random byte is drawn.
 */
#include "data/Helper.h"

#include <algorithm>

#include <openssl/rand.h>

#include "engine/io/Resources.h"

namespace Korvex {
namespace {

// Splits UTF-8 text into its code points (each kept as its bytes). False on malformed text.
bool SplitUtf8(std::string_view text, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0x41 is one byte, 0xC3 starts two, 0xE2 three
        // and 0xF0 four. A continuation byte such as 0x80 matches none and yields 0, which is
        // rejected.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return true;
}

void SystemBytes(std::uint8_t* buffer, std::size_t size) {
    // RAND_bytes returns 1 only on success; on anything else the buffer must not be used.
    if (RAND_bytes(buffer, static_cast<int>(size)) != 1)
        throw std::runtime_error("The system's random source failed");
}

}  // namespace

std::string Helper::LoadTextFileFromResource(std::string path) {
    // Searches from the start after every removal, because closing the gap can form a new match:
    // "a.js.jsonon" becomes "a.json" and then "a".
    for (auto pos = path.find(".json"); pos != std::string::npos; pos = path.find(".json"))
        path.erase(pos, 5);
    auto text = engine::Resources::LoadText(path);
    if (!text) throw std::runtime_error(text.Error());
    return std::move(text).Value();
}

engine::Task<std::string> Helper::LoadTextAssetFromResourceAsync(std::string_view filePath) {
    return engine::Resources::LoadTextAsync(filePath);
}

std::string Helper::RandomString(int length, std::string_view allowedChars) {
    return RandomString(length, allowedChars, SystemBytes);
}

std::string Helper::RandomString(int length, std::string_view allowedChars, const ByteSource& bytes) {
    constexpr std::size_t MAX_CHARS = 256;
    if (length < 0) throw ArgumentOutOfRangeError("length cannot be less than zero.", "length");
    if (allowedChars.empty()) throw ArgumentError("allowedChars may not be empty.", "allowedChars");
    std::vector<std::string> all;
    if (!SplitUtf8(allowedChars, all)) throw ArgumentError("allowedChars is not UTF-8 text.", "allowedChars");
    std::vector<std::string> chars;
    // Duplicates are removed because a character listed twice would be drawn twice as often.
    for (auto& c : all)
        if (std::find(chars.begin(), chars.end(), c) == chars.end()) chars.push_back(c);
    // One byte picks one character, so more than 256 could not all be reached.
    if (chars.size() > MAX_CHARS)
        throw ArgumentError(
            "allowedChars may contain no more than " + std::to_string(MAX_CHARS) + " characters.",
            "allowedChars");

    // Only bytes below the largest multiple of n map evenly onto the characters.
    const std::size_t n = chars.size();
    // With 62 characters the limit is 62 * 4 = 248, so bytes 248 to 255 are skipped; otherwise the
    // first eight characters would come up more often. With 256 characters no byte is skipped.
    const std::size_t limit = n * (256 / n);
    std::string result;
    int produced = 0;
    std::uint8_t buffer[128];
    while (produced < length) {
        bytes(buffer, sizeof buffer);
        for (std::uint8_t b : buffer) {
            if (produced >= length) break;
            if (b < limit) {
                result += chars[b % n];
                ++produced;
            }
        }
    }
    return result;
}

std::string Helper::GetBetween(std::string_view source, std::string_view start, std::string_view end) {
    auto s = source.find(start);
    // An `end` found anywhere passes this test, even one before `start`; that case throws below.
    if (s == std::string_view::npos || source.find(end) == std::string_view::npos) return "";
    s += start.size();
    // Searching from behind `start` gives "b" for "a[b]c" with "[" and "]", while "]a[" finds
    // nothing and throws.
    auto e = source.find(end, s);
    if (e == std::string_view::npos)
        throw ArgumentError(
            "GetBetween: \"" + std::string(end) + "\" does not follow \"" + std::string(start) + "\"", "end");
    return std::string(source.substr(s, e - s));
}

}  // namespace Korvex
