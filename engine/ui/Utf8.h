#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::Utf8 {

// Decodes the code point at byte `i` and moves `i` past it; bad bytes become U+FFFD and advance by one.
inline std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// Characters a full em wide: CJK ideographs, kana, hangul, full-width forms.
inline bool IsWide(std::uint32_t cp) {
    return cp >= 0x1100 && (cp <= 0x115F || (cp >= 0x2E80 && cp <= 0xFFDC) || cp >= 0x20000);
}

// Characters that leave no ink: spaces (the ideographic one too), tabs, line breaks, zero-width marks.
inline bool IsBlank(std::uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0 || cp == 0x3000 ||
           (cp >= 0x2000 && cp <= 0x200B) || cp == 0xFEFF;
}

// Number of characters of `text` that leave ink (every code point that is not blank).
inline int CountVisible(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size();)
        if (!IsBlank(NextCodePoint(text, i))) ++n;
    return n;
}

// Bytes of `text` up to and including its `count`-th visible character (blanks after it excluded);
// the whole text for a count at or past the end, 0 for a count of 0 or less.
inline std::size_t VisiblePrefixBytes(std::string_view text, int count) {
    if (count <= 0) return 0;
    int seen = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsBlank(NextCodePoint(text, i)) && ++seen == count) return i;
    }
    return text.size();
}

}  // namespace engine::Utf8
