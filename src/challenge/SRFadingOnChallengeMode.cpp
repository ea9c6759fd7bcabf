/*
 * Fades a sprite in when challenge play starts and out when it ends. BuildChallengeBackdrop
 * creates the object and Awake makes it transparent. From then on the subscriptions, held while
 * the component is enabled, call Fade.
 */
#include "challenge/SRFadingOnChallengeMode.h"

#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "shell/GameHud.h"

namespace Velloran {

void SRFadingOnChallengeMode::Awake() {
    if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->SetColor({1, 1, 1, 0});
}

void SRFadingOnChallengeMode::OnEnable() {
    _onStarted = GameMgr::OnChallengeStarted.Subscribe([this] { Fade(true); });
    _onEnded = GameMgr::OnChallengeEnded.Subscribe([this] { Fade(false); });
}

void SRFadingOnChallengeMode::OnDisable() {
    _onStarted.Reset();
    _onEnded.Reset();
}

void SRFadingOnChallengeMode::Fade(bool in) {
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    // Only one fade runs at a time. The new one starts from the colour of the moment, so a switch
    // at alpha 0.5 goes on from 0.5 without a jump.
    _fade.Kill();
    _fade = engine::Tweens::Fade(
                &gameObject(), [sprite] { return sprite->GetColor(); },
                [sprite](engine::Color c) { sprite->SetColor(c); }, in ? 1.0f : 0.0f, FADE_DURATION)
                .SetEase(engine::Ease::OutQuad);
}

void BuildChallengeBackdrop() {
    auto* background = engine::FindObject("Background");
    if (!background || engine::FindObject("ChallengeBackdrop")) return;
    // Beside the background, not under it: each covers the screen at its own scale.
    auto* backdrop = engine::GameObject::Create("ChallengeBackdrop", nullptr, false);
    backdrop->transform().SetPosition(background->transform().Position());
    auto* sprite = backdrop->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("challenge/backdrop");
    if (auto* under = background->GetComponent<engine::SpriteRenderer>()) {
        sprite->SetLayer(under->Layer());
        // One step above the background in the same layer, so the backdrop covers it.
        sprite->SetOrder(under->Order() + 1);
    }
    backdrop->AddComponent<CoverScreen>();
    backdrop->AddComponent<SRFadingOnChallengeMode>();
    backdrop->SetActive(true);
    // Challenge play may already be on, with its start event gone by. This has to follow Awake,
    // which sets the alpha to 0.
    if (GameMgr::HasInstance() && GameMgr::Instance()->IsChallengeMode()) sprite->SetColor({1, 1, 1, 1});
}

}  // namespace Velloran
