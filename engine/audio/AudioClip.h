#pragma once

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

// A sound loaded by name from "<content>/sound/<name>.wav". Its length is known on every backend
// (the null backend reads the file for it and keeps no samples).
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    // Seconds.
    float Length() const { return _length; }
    // A clip whose file was missing or unreadable: it plays silently for its length (0).
    bool IsSilent() const { return _silent; }

    // Cached by name. A clip that cannot be loaded logs one error naming it and yields a silent
    // clip of length 0, never nullptr.
    static std::shared_ptr<AudioClip> Load(std::string_view name);
    // A clip with no samples and the given length (tests, placeholders).
    static std::shared_ptr<AudioClip> Silent(std::string name, float length);
    static void ClearCache();

    // Samples for the device, loaded on first use; nullptr on the null backend or for silent clips.
    Mix_Chunk* Chunk();

private:
    friend class Audio;
    AudioClip() = default;
    // Frees the samples of every clip before the device closes; they reload if it opens again.
    static void ReleaseChunks();
    void ReleaseChunk();

    std::string _name;
    std::string _path;
    float _length = 0;
    bool _silent = false;
    bool _chunkTried = false;
    Mix_Chunk* _chunk = nullptr;
};

}  // namespace engine
