#include "shell/SoundComponents.h"

void PlaySoundOnShow::OnEnable() {
    AudioManager::Instance()->PlaySound(id, AudioManager::SoundType::SFX, false);
}

namespace Velloran {

void LoopSoundOnSound::OnEnable() {
    AudioManager::Instance()->PlaySound(id, type, isLoop);
}

void LoopSoundOnSound::OnDisable() {
    // The manager may already be gone when the app shuts down.
    if (stopOnHide && AudioManager::HasInstance()) AudioManager::Instance()->StopSound(id, type);
}

}  // namespace Velloran
