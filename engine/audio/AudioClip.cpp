#include "engine/audio/AudioClip.h"

#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Every clip that may hold samples, so they can be freed before the device closes.
    std::vector<std::weak_ptr<AudioClip>> all;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Seconds of sound in a WAV file, read without an audio device.
bool ReadWavLength(const std::string& path, float& length, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
        error = SDL_GetError();
        return false;
    }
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

void AudioClip::ReleaseChunk() {
    if (_chunk) Mix_FreeChunk(_chunk);
    _chunk = nullptr;
    _chunkTried = false;
}

void AudioClip::ReleaseChunks() {
    auto& all = TheCache().all;
    for (auto& weak : all)
        if (auto clip = weak.lock()) clip->ReleaseChunk();
    std::erase_if(all, [](auto& w) { return w.expired(); });
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    Cache& cache = TheCache();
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

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float length) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_name = std::move(name);
    clip->_length = length < 0 ? 0 : length;
    clip->_silent = true;
    return clip;
}

void AudioClip::ClearCache() {
    TheCache().clips.clear();
}

Mix_Chunk* AudioClip::Chunk() {
    if (_silent || !audio_device::IsOpen()) return nullptr;
    if (!_chunkTried) {
        _chunkTried = true;
        _chunk = Mix_LoadWAV(_path.c_str());
        if (!_chunk) Log::Error("Audio clip '{}' could not be decoded: {}", _name, Mix_GetError());
    }
    return _chunk;
}

}  // namespace engine
