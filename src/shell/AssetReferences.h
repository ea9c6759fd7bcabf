#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/io/Result.h"
#include "shell/AudioManager.h"

// One clip of the asset list: the channel it is meant for, its id and its volume.
struct AudioClipReference {
    AudioManager::SoundType type = AudioManager::SoundType::SFX;
    AudioManager::SoundID id = AudioManager::SoundID::BGM;
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1.0f;
};

// The sounds and the mixer of the game. It lives on an object made from the template
// "AssetReferences" on first use and kept for the life of the app. The default template reads the
// asset list "data/audio" (clip names, channels and volumes) and builds a mixer with the groups and
// exposed volumes "BGM" and "SFX".
class AssetReferences : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "AssetReferences";
    static constexpr const char* RESOURCE = "data/audio";
    static constexpr const char* FILE_NAME = "audio.json";  // names the list in errors

    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::vector<AudioClipReference> audioClipReferences;

    static AssetReferences* Instance();
    // Registers the default template unless one is registered already.
    static void RegisterTemplate();

    // The first reference with that id, or null.
    const AudioClipReference* Find(AudioManager::SoundID id) const;

    // A mixer with the two channel groups under Master and their volumes exposed by name.
    static std::shared_ptr<engine::AudioMixer> MakeMixer();
    // Reads an asset list. On failure the references are left empty and the error is one line naming
    // the file, the entry and the fault.
    static engine::Status Parse(std::string_view json, std::vector<AudioClipReference>& out);
    // Reads the asset list RESOURCE into audioClipReferences; a fault is logged and kept.
    void LoadList();
    // Why the asset list could not be used (one line); empty when it was read.
    const std::string& LoadError() const { return _loadError; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _loadError;
};
