#pragma once

#include "engine/core/Component.h"
#include "shell/AudioManager.h"

// Plays its effect once each time its object is shown.
class PlaySoundOnShow : public engine::Component {
public:
    AudioManager::SoundID id = AudioManager::SoundID::SFX_CLICK;

    void OnEnable() override;
};

namespace Velloran {

// Plays a sound while its object is shown (looping by default) and stops it when hidden.
class LoopSoundOnSound : public engine::Component {
public:
    AudioManager::SoundType type = AudioManager::SoundType::SFX;
    AudioManager::SoundID id = AudioManager::SoundID::SFX_CLICK;
    bool isLoop = true;
    bool stopOnHide = true;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Velloran
