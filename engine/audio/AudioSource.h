#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// An audio player on a game object. Its time runs with the frames (unscaled time, as sound is not
// slowed by the game's time scale); a clip that does not loop stops itself at its end. Disabling
// or destroying the component stops it.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;
    bool Loop = false;
    std::shared_ptr<AudioMixerGroup> OutputAudioMixerGroup;

    // Plays the clip from the start (again, if it was playing). Without a clip it does nothing.
    void Play();
    // Stops and rewinds to 0.
    void Stop();
    bool IsPlaying() const { return _playing; }

    // Seconds into the clip. Setting it moves the play position the null backend and IsPlaying see;
    // the device keeps playing where it was (short effects are not sought).
    float Time() const { return _time; }
    void SetTime(float seconds);

    // Volume times the group's gain, 0 .. 1.
    float EffectiveVolume() const;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Halt();

    bool _playing = false;
    float _time = 0;
    std::int64_t _playFrame = -1;
    int _channel = -1;
    std::uint64_t _playId = 0;
    float _appliedVolume = -1;
};

}  // namespace engine
