/*
 * Makes random version 4 UUIDs and checks their text form. SystemUuid asks OpenSSL for fresh bytes
 * on each call, while UuidGenerator asks once for a seed and then computes its ids from its own
 * state. Both pass 16 bytes to Format, which sets the fixed bits and writes the text.
 */
#include "sdk/clients/Uuid.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <openssl/rand.h>

namespace Korvex::Clients {

namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::string Format(Bytes b) {
    // Keeps the low four bits and forces the high ones: 0xAB becomes 0x4B. The next line does the
    // same for the top two bits of byte 8, so 0xFF becomes 0xBF.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += HEX[b[i] >> 4];
        text += HEX[b[i] & 0x0F];
    }
    return text;
}

// `k` must lie between 1 and 63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

std::optional<std::string> SystemUuid() {
    Bytes b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) return std::nullopt;
    return Format(b);
}

bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

UuidGenerator::UuidGenerator() {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(_state.data()), sizeof _state) != 1) {
        // Ids only need to differ between runs: the clock and the thread stand in for the source.
        auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        _state = {now, wall, std::hash<std::thread::id>{}(std::this_thread::get_id()), 0x9E3779B97F4A7C15ull};
    }
    // An all-zero state would stay zero and yield the same id forever.
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0) _state[0] = 1;
}

std::string UuidGenerator::Next() {
    // xoshiro256**, two draws per id.
    Bytes b{};
    for (int half = 0; half < 2; ++half) {
        // The result and `t` are taken from the old state, so both must come before the updates
        // below.
        std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
        std::uint64_t t = _state[1] << 17;
        _state[2] ^= _state[0];
        _state[3] ^= _state[1];
        _state[1] ^= _state[2];
        _state[0] ^= _state[3];
        _state[2] ^= t;
        _state[3] = Rotl(_state[3], 45);
        std::memcpy(b.data() + half * 8, &result, 8);
    }
    return Format(b);
}

}  // namespace Korvex::Clients
