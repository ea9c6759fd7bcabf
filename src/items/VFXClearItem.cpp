/*
 * Plays a particle effect and a sound when GameMgr::OnItemCleared is raised, listening from Start
 * until OnDestroy.
 */
#include "items/VFXClearItem.h"

#include "core/GameMgr.h"
#include "core/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace Velloran {

void VFXClearItem::Awake() {
    _particleSystem = gameObject().GetComponent<engine::ParticleSystem>();
}

void VFXClearItem::Start() {
    _onCleared = GameMgr::OnItemCleared.Subscribe([this] { Play(); });
}

void VFXClearItem::OnDestroy() {
    _onCleared.Reset();
}

void VFXClearItem::Play() {
    // The sound below plays even when the object has no particle system.
    if (_particleSystem) _particleSystem->Play();
    PlaySfx(AudioManager::SoundID::SFX_CLEAR_ITEM);
}

}  // namespace Velloran
