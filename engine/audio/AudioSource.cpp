/*
 * Runs a source's play state on frame time and mirrors it to a device channel when there is one.
 * Play takes a new id and Update advances the clock, so sounds end on the null backend as well.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"

namespace engine {

AudioSource::~AudioSource() {
    Halt();
    Audio::Unregister(this);
}

AudioSource::AudioSource() {
    Audio::Register(this);
}

float AudioSource::EffectiveVolume() const {
    float gain = OutputAudioMixerGroup ? OutputAudioMixerGroup->Gain() : 1.0f;
    // Each factor is clamped separately, so a boosted group cannot make up for a low Volume: 0.5
    // with a gain of 2 stays 0.5.
    return std::clamp(Volume, 0.0f, 1.0f) * std::clamp(gain, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!Clip) return;
    // Must come before the new id is taken, or the old channel would no longer match and would
    // keep sounding.
    Halt();
    _playing = true;
    _time = 0;
    _playFrame = engine::Time::FrameCount();
    _playId = audio_device::NextPlayId();
    _appliedVolume = EffectiveVolume();
    _channel = audio_device::Play(Clip->Chunk(), Loop, _appliedVolume, _playId);
    Audio::Record({Clip->Name(), _playFrame, Loop, _appliedVolume});
}

void AudioSource::Stop() {
    Halt();
    _playing = false;
    _time = 0;
}

void AudioSource::SetTime(float seconds) {
    float length = Clip ? Clip->Length() : 0;
    _time = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, length);
}

void AudioSource::Halt() {
    audio_device::Halt(_channel, _playId);
    _channel = -1;
}

void AudioSource::Update() {
    if (!_playing) return;
    float volume = EffectiveVolume();
    if (volume != _appliedVolume) {
        _appliedVolume = volume;
        audio_device::SetVolume(_channel, _playId, volume);
    }
    // The frame that started the sound does not count towards it.
    if (engine::Time::FrameCount() <= _playFrame) return;
    float length = Clip ? Clip->Length() : 0;
    _time += engine::Time::UnscaledDeltaTime();
    // The small tolerance absorbs rounding from summed frame times. A clip of length 0 ends at its
    // first counted frame.
    if (_time + 1e-5f < length) return;
    if (Loop) {
        // Keeps the overshoot: 1.25 in a 1-second clip becomes 0.25. The length check avoids fmod
        // by zero, which gives NaN.
        _time = length > 0 ? std::fmod(_time, length) : 0;
    } else {
        // The device has finished the chunk by now; the channel may already belong to another sound.
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    Audio::Unregister(this);
}

}  // namespace engine
