#pragma once

#include "shell/AudioManager.h"

namespace Velloran {

// A one-shot effect.
inline void PlaySfx(AudioManager::SoundID id) {
    AudioManager::Instance()->PlaySound(id, AudioManager::SoundType::SFX, false);
}

// The colour sound of a cat type (SFX_CAT1 for Cat1 ...).
inline AudioManager::SoundID CatSound(int catType) {
    return static_cast<AudioManager::SoundID>(catType + 1);
}

}  // namespace Velloran
