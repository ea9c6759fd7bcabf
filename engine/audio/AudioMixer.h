#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A node of the mixer: its volume applies to every player routed to it and to its child groups.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : _name(std::move(name)), _parent(std::move(parent)) {}

    const std::string& Name() const { return _name; }
    // "Master/SFX".
    std::string Path() const;
    AudioMixerGroup* Parent() const { return _parent.get(); }

    float VolumeDb() const { return _volumeDb; }
    void SetVolumeDb(float dB);
    // Linear gain of this group and its parents, 0 .. 1 (more when boosted above 0 dB).
    float Gain() const;

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _parent;
    float _volumeDb = 0;
};

// Named groups under a "Master" group, and volume parameters exposed by name in decibels:
// 0 dB is full volume, -80 dB (or less) is silence.
class AudioMixer {
public:
    static constexpr float MIN_DB = -80.0f;
    static constexpr float MAX_DB = 20.0f;

    explicit AudioMixer(std::string name = "Mixer");

    const std::string& Name() const { return _name; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return _groups.front(); }

    // Adds a group under `parent` (Master when null). Group names are unique within a mixer.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = {});
    // Exposes the volume of `group` as parameter `parameter`.
    void ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group);

    // Sets an exposed parameter, clamped to MIN_DB .. MAX_DB. False (and an error naming it) when the
    // mixer has no such parameter.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;

    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    // Groups whose path contains `subPath` ("SFX" finds "Master/SFX"), in the order they were added.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    // Decibels to linear gain: 10^(dB/20), and exactly 0 at MIN_DB or below.
    static float DbToGain(float dB);
    static float GainToDb(float gain);

private:
    std::string _name;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> _parameters;
};

}  // namespace engine
