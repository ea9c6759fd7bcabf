#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

// The audio output. Init opens the device through SDL_mixer; with no device (a server, CI, tests)
// everything runs on the null backend, which plays nothing but keeps clip lengths and play state,
// so tests can see what sounded. Nothing needs Init: without it the null backend is used.
class Audio {
public:
    enum class Backend { Null, Device };

    // Opens the device, or falls back to the null backend and says so once in the log.
    static Backend Init(bool useDevice = true);
    // Closes the device (stopping every sound) and frees cached clips.
    static void Shutdown();
    static Backend Current();

    // One line per Play, in order: at least the last HISTORY_KEPT plays since the start or the last
    // ClearHistory (World::Reset clears it), never more than twice as many, so a long session does
    // not keep every sound it ever played.
    static constexpr std::size_t HISTORY_KEPT = 1024;
    struct Played {
        std::string Clip;
        std::int64_t Frame = 0;
        bool Loop = false;
        float Volume = 1;  // the source's volume times its group's
    };
    static const std::vector<Played>& History();
    static void ClearHistory();
    // Names of the clips sounding right now on live sources.
    static std::vector<std::string> Sounding();

private:
    friend class AudioSource;
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void Record(Played played);
};

}  // namespace engine
