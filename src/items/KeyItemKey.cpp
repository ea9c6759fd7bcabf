/*
 * Shows a key picture chosen by type and fades it out once the flight inherited from KeyItem
 * raises OnUnlocked. The fade ends in Hide, and OnEnable restores the picture and the subscription
 * for the next use.
 */
#include "items/KeyItemKey.h"

#include "core/Sounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace Velloran {

// An index outside keySprites still sets keyType but leaves the old picture.
void KeyItemKey::SetType(int index) {
    keyType = index;
    if (spriteRenderer && index >= 0 && index < static_cast<int>(keySprites.size()))
        spriteRenderer->SetSprite(keySprites[static_cast<std::size_t>(index)]);
}

void KeyItemKey::OnEnable() {
    // Whatever alpha the last fade left, a reused key starts opaque.
    if (spriteRenderer) spriteRenderer->SetColor(engine::Color::White());
    // Subscribed before the lock's Unlock, which the spawner wires afterwards.
    WireUnlocked([this](int) { FadeOut(); });
}

void KeyItemKey::OnDisable() {
    // The fade is keyed to the renderer, so the base class, which kills tweens on the transform,
    // would not stop it.
    if (spriteRenderer) engine::Tweens::Kill(spriteRenderer);
    KeyItem::OnDisable();
}

void KeyItemKey::OnKeyDestroyed() {
    if (spriteRenderer) engine::Tweens::Kill(spriteRenderer);
    KeyItem::OnKeyDestroyed();
}

void KeyItemKey::FadeOut() {
    PlaySfx(AudioManager::SoundID::SFX_UNLOCK);
    if (!spriteRenderer) {
        Hide();
        return;
    }
    auto* sprite = spriteRenderer;
    engine::Tweens::Fade(
        sprite, [sprite] { return sprite->GetColor(); }, [sprite](engine::Color c) { sprite->SetColor(c); },
        0, FADE_DURATION)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] { Hide(); });
}

void KeyItemKey::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void KeyItemKey::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
