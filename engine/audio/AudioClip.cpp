/*
 * Loads clips by name, finds their length without needing an audio device, and decodes their
 * samples only when a device play asks for them. Load tries a quick header reader first and falls
 * back to SDL's decoder. Two lists track the clips: a name cache that owns them, and a weak list
 * used to free samples before the device closes. A clip can outlive the cache while a source holds
 * it.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/SdlLibraries.h"

namespace engine {

namespace {

struct ClipCache {
    // The transparent comparator lets Load look up a string_view without building a string.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Every clip that may hold samples, so they can be freed before the device closes.
    std::vector<std::weak_ptr<AudioClip>> all;
};

ClipCache& TheClips() {
    static ClipCache cache;
    return cache;
}

// Seconds of sound in a plain PCM or float WAV file, from its header: every start loads every clip,
// and decoding megabytes of samples only to count them was most of the boot's own time. Anything
// else (compressed, damaged or cut-short files) is left to SDL's decoder: empty.
std::optional<float> PlainWavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // Opened at its end, the stream's position is the file size, needed below to detect a
    // cut-short data chunk.
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    auto u16 = [](const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; };
    auto u32 = [&](const unsigned char* p) { return u16(p) | u16(p + 2) << 16; };
    std::uint32_t tag = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    bool haveFormat = false;
    // Offsets are 64-bit so that adding a 32-bit chunk size near its maximum cannot wrap around.
    std::uint64_t offset = sizeof head;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
        const std::uint64_t size = u32(chunk + 4);
        const std::uint64_t body = offset + sizeof chunk;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
            tag = u16(fmt);
            channels = u16(fmt + 2);
            rate = u32(fmt + 4);
            blockAlign = u16(fmt + 12);
            bits = u16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Other sample sizes, such as 24 bits, go to SDL's decoder, as does a data chunk that
            // comes before the format chunk.
            const bool plain =
                (tag == 1 && (bits == 8 || bits == 16 || bits == 32)) || (tag == 3 && bits == 32);
            if (!haveFormat || !plain || channels < 1 || channels > 8 || rate == 0 ||
                blockAlign != channels * bits / 8 || body + size > fileSize)
                return std::nullopt;
            // Whole sample frames over the rate: 176400 bytes of 16-bit stereo at 44100 Hz are
            // 44100 frames of 4 bytes, so 1 second.
            return static_cast<float>(static_cast<double>(size / blockAlign) / rate);
        }
        // A 5-byte chunk at offset 12 has its body at 20, so the next header is at 26. Seeking to
        // an absolute position also skips any format bytes beyond the 16 read above.
        offset = body + size + (size & 1);  // chunks are padded to an even length
        in.seekg(static_cast<std::streamoff>(offset));
    }
    return std::nullopt;
}

// Seconds of sound in a WAV file, read without an audio device.
bool ReadWavLength(const std::string& path, float& length, std::string& error) {
    if (auto plain = PlainWavLength(path)) {
        length = *plain;
        return true;
    }
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
        error = SDL_GetError();
        return false;
    }
    // Only the format and the byte count are needed from here on, so the samples go at once.
    SDL_FreeWAV(buffer);
    int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (wav.freq <= 0 || frameBytes <= 0) {
        error = "the file has no usable audio format";
        return false;
    }
    length = static_cast<float>(static_cast<double>(bytes) / frameBytes / wav.freq);
    return true;
}

}  // namespace

AudioClip::~AudioClip() {
    ReleaseChunk();
}

// Clearing `_chunkTried` as well lets the next Chunk() load again, also after a failed decode.
void AudioClip::ReleaseChunk() {
    // A chunk exists only where SDL_mixer was opened.
    if (_chunk) SdlLibraries::Mixer()->Mix_FreeChunk(_chunk);
    _chunk = nullptr;
    _chunkTried = false;
}

// Walks the weak list instead of the name cache, because a clip dropped by ClearCache may still be
// held by a source with its samples loaded.
void AudioClip::ReleaseChunks() {
    auto& all = TheClips().all;
    for (auto& weak : all)
        if (auto clip = weak.lock()) clip->ReleaseChunk();
    std::erase_if(all, [](auto& w) { return w.expired(); });
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    ClipCache& cache = TheClips();
    // Failed clips are cached too, so a missing file is searched for and logged once until
    // ClearCache is called.
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;

    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_name = std::string(name);
    auto path = Resources::ContentPath(fmt::format("sound/{}", name), ".wav");
    std::string error;
    if (!path) {
        error = path.Error();
    } else {
        clip->_path = path.Value().string();
        ReadWavLength(clip->_path, clip->_length, error);
    }
    if (!error.empty()) {
        Log::Error("Audio clip '{}' could not be loaded: {}", name, error);
        clip->_silent = true;
        clip->_length = 0;
        clip->_path.clear();
    }
    cache.clips.emplace(std::string(name), clip);
    cache.all.push_back(clip);
    return clip;
}

// Enters neither the cache nor the weak list: it never has samples to free, and a later Load of
// the same name still looks for the file.
std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float length) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_name = std::move(name);
    clip->_length = length < 0 ? 0 : length;
    clip->_silent = true;
    return clip;
}

// Clips still held elsewhere stay alive; a later Load of their name creates a separate object.
void AudioClip::ClearCache() {
    TheClips().clips.clear();
}

Mix_Chunk* AudioClip::Chunk() {
    if (_silent || !audio_device::IsOpen()) return nullptr;
    if (!_chunkTried) {
        // Set before the attempt, so a file that fails to decode is not read and logged again on
        // every play.
        _chunkTried = true;
        // The final 1 makes SDL_mixer close the file stream itself.
        _chunk = SdlLibraries::Mixer()->Mix_LoadWAV_RW(SDL_RWFromFile(_path.c_str(), "rb"), 1);
        if (!_chunk) Log::Error("Audio clip '{}' could not be decoded: {}", _name, SDL_GetError());
    }
    return _chunk;
}

}  // namespace engine
