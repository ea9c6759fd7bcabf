/*
 * Builds a tree of volume groups and the named parameters that control them. Each group keeps its
 * own level in decibels and works out its gain from its parents on request, so a change to a
 * parent reaches its children without any update pass.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::string AudioMixerGroup::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

void AudioMixerGroup::SetVolumeDb(float dB) {
    // NaN is caught first because std::clamp would let it through.
    _volumeDb = std::isnan(dB) ? 0.0f : std::clamp(dB, AudioMixer::MIN_DB, AudioMixer::MAX_DB);
}

// Linear gains multiply: -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01. One group at -80
// dB silences everything below it.
float AudioMixerGroup::Gain() const {
    float gain = AudioMixer::DbToGain(_volumeDb);
    return _parent ? gain * _parent->Gain() : gain;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {
    // Must stay the first element, as Master() returns the front of the list.
    _groups.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    // The existing group keeps its place; the requested parent is ignored.
    if (auto existing = FindGroup(name)) {
        Log::Error("Mixer '{}' already has a group '{}'", _name, name);
        return existing;
    }
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), parent ? parent : Master());
    _groups.push_back(group);
    return group;
}

void AudioMixer::ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    if (!group) return;
    // Exposing a name again points it at the new group.
    _parameters.insert_or_assign(std::move(parameter), group);
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    auto it = _parameters.find(parameter);
    if (it == _parameters.end()) {
        Log::Error("Mixer '{}' has no exposed parameter '{}'", _name, parameter);
        return false;
    }
    it->second->SetVolumeDb(dB);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    auto it = _parameters.find(parameter);
    // Unlike SetFloat, an unknown name is not logged, and `dB` is left untouched.
    if (it == _parameters.end()) return false;
    dB = it->second->VolumeDb();
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : _groups)
        if (g->Name() == name) return g;
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    // "SFX" also finds "Master/SFX/Steps", since a child's path contains its parent's name.
    for (const auto& g : _groups)
        if (g->Path().find(subPath) != std::string::npos) found.push_back(g);
    return found;
}

float AudioMixer::DbToGain(float dB) {
    if (std::isnan(dB) || dB <= MIN_DB) return 0;
    return std::pow(10.0f, std::min(dB, MAX_DB) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Written this way to catch NaN along with zero and negative gains, for which log10 has no
    // finite result.
    if (!(gain > 0)) return MIN_DB;
    return std::clamp(20.0f * std::log10(gain), MIN_DB, MAX_DB);
}

}  // namespace engine
