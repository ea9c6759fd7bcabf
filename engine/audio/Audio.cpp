/*
 * Keeps one process-wide playback state: the backend in use, the owner of each mixer channel, the
 * registered sources and the play history. Audio::Init picks the backend; the calls that start,
 * halt or adjust a channel have no effect unless that is the device. A play's id is stored with
 * its channel, and later calls must present the same id to touch it. Sources register themselves
 * when constructed, which is how Shutdown stops them and Sounding lists them.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlLibraries.h"

namespace engine {

namespace {

constexpr int CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;

struct Playback {
    Audio::Backend backend = Audio::Backend::Null;
    bool sdlAudioInit = false;
    std::vector<std::uint64_t> owners;  // play id per channel
    // Starts at 1 because 0 in `owners` marks a channel that no play owns.
    std::uint64_t nextPlayId = 1;
    std::vector<AudioSource*> sources;
    std::vector<Audio::Played> history;
    bool systemAdded = false;
    bool reportedSilent = false;
};

Playback& ThePlayback() {
    static Playback s;
    return s;
}

// Only called with the device open, which needed SDL_mixer.
const SdlLibraries::MixerApi& MixerCalls() {
    return *SdlLibraries::Mixer();
}

// Adds a system whose only work is to empty the history on a reset. Both Init and Register call
// this, so the history is cleared even when the app never calls Init; the flag keeps the system
// from being added twice.
void EnsureResetHook() {
    Playback& s = ThePlayback();
    if (s.systemAdded) return;
    s.systemAdded = true;
    World::Get().AddSystem(
        World::Phase::EndOfFrame, [] {}, [] { ThePlayback().history.clear(); });
}

}  // namespace

namespace audio_device {

bool IsOpen() {
    return ThePlayback().backend == Audio::Backend::Device;
}

std::uint64_t NextPlayId() {
    return ThePlayback().nextPlayId++;
}

int Play(Mix_Chunk* chunk, bool loop, float volume, std::uint64_t playId) {
    Playback& s = ThePlayback();
    if (s.backend != Audio::Backend::Device || !chunk) return -1;
    int channel = MixerCalls().Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    // The table doubles from 32 through 64 and 128 to 256. With all 256 busy, no retry is made and
    // the play fails with -1.
    if (channel < 0 && static_cast<int>(s.owners.size()) < MAX_CHANNELS) {
        // Every channel is busy: open more rather than drop the sound.
        int count = std::min(MAX_CHANNELS, static_cast<int>(s.owners.size()) * 2);
        MixerCalls().Mix_AllocateChannels(count);
        s.owners.resize(count, 0);
        channel = MixerCalls().Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    }
    if (channel < 0) {
        Log::Error("Audio: no free channel ({})", SDL_GetError());
        return -1;
    }
    // Keeps the write below in bounds should the mixer return a channel past the end of the table.
    if (static_cast<std::size_t>(channel) >= s.owners.size()) s.owners.resize(channel + 1, 0);
    s.owners[channel] = playId;
    // Set after the start because the channel is not known earlier, and it may still carry the
    // volume of its previous sound. A volume of 0.5 becomes 64 of 128.
    MixerCalls().Mix_Volume(channel,
                            static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return channel;
}

void Halt(int channel, std::uint64_t playId) {
    Playback& s = ThePlayback();
    if (s.backend != Audio::Backend::Device || channel < 0 ||
        static_cast<std::size_t>(channel) >= s.owners.size())
        return;
    // If play 7 ended on channel 3 and play 9 now sounds there, a late Halt(3, 7) stops here and
    // leaves play 9 alone.
    if (s.owners[channel] != playId) return;
    s.owners[channel] = 0;
    MixerCalls().Mix_HaltChannel(channel);
}

void SetVolume(int channel, std::uint64_t playId, float volume) {
    Playback& s = ThePlayback();
    if (s.backend != Audio::Backend::Device || channel < 0 ||
        static_cast<std::size_t>(channel) >= s.owners.size())
        return;
    if (s.owners[channel] != playId) return;
    MixerCalls().Mix_Volume(channel,
                            static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

}  // namespace audio_device

Audio::Backend Audio::Init(bool useDevice) {
    Playback& s = ThePlayback();
    EnsureResetHook();
    // An open device is kept, even when this call asks for the null backend; only Shutdown leaves
    // it.
    if (s.backend == Backend::Device) return s.backend;
    // The fallback is said once per process, however often the app asks.
    auto silent = [&s](const std::string& why) {
        if (!s.reportedSilent) Log::Info("Audio: {}, sounds are silent", why);
        s.reportedSilent = true;
    };
    if (!useDevice) {
        silent("null backend");
        return s.backend = Backend::Null;
    }
    if (!SdlLibraries::Mixer()) {
        silent("SDL_mixer could not be opened");
        return s.backend = Backend::Null;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent(fmt::format("no audio device ({})", SDL_GetError()));
        return s.backend = Backend::Null;
    }
    s.sdlAudioInit = true;
    if (MixerCalls().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        silent(fmt::format("the audio device could not be opened ({})", SDL_GetError()));
        // Undoes the SDL_InitSubSystem above, and clearing the flag keeps Shutdown from quitting
        // the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlAudioInit = false;
        return s.backend = Backend::Null;
    }
    MixerCalls().Mix_AllocateChannels(CHANNELS);
    s.owners.assign(CHANNELS, 0);
    return s.backend = Backend::Device;
}

void Audio::Shutdown() {
    Playback& s = ThePlayback();
    // Sources stop first, while the backend is still Device, as Halt would otherwise ignore them.
    // Samples are freed next, before Mix_CloseAudio. The sources stay registered and can play
    // again after another Init.
    for (AudioSource* source : std::vector<AudioSource*>(s.sources)) source->Stop();
    AudioClip::ReleaseChunks();
    AudioClip::ClearCache();
    if (s.backend == Backend::Device) {
        MixerCalls().Mix_HaltChannel(-1);
        MixerCalls().Mix_CloseAudio();
    }
    if (s.sdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlAudioInit = false;
    s.owners.clear();
    s.backend = Backend::Null;
}

Audio::Backend Audio::Current() {
    return ThePlayback().backend;
}

const std::vector<Audio::Played>& Audio::History() {
    return ThePlayback().history;
}
void Audio::ClearHistory() {
    ThePlayback().history.clear();
}

// Asks the sources for their play state, not the channels, so it works on the null backend too.
// Two sources playing one clip give its name twice.
std::vector<std::string> Audio::Sounding() {
    std::vector<std::string> names;
    for (AudioSource* source : ThePlayback().sources)
        if (source->IsPlaying() && source->Clip) names.push_back(source->Clip->Name());
    return names;
}

void Audio::Register(AudioSource* source) {
    EnsureResetHook();
    ThePlayback().sources.push_back(source);
}

// Harmless when the source is not in the list, which happens when OnDestroy is followed by the
// destructor.
void Audio::Unregister(AudioSource* source) {
    std::erase(ThePlayback().sources, source);
}

void Audio::Record(Played played) {
    // At 2048 entries the newest 1023 stay, and the push makes 1024.
    auto& history = ThePlayback().history;
    // Dropping the older half at once keeps each play's cost constant.
    if (history.size() >= 2 * HISTORY_KEPT)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(HISTORY_KEPT - 1));
    history.push_back(std::move(played));
}

}  // namespace engine
