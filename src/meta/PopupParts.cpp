/*
 * Builds the shared pieces of the reward popups and runs their common animations.
 * BuildCelebrationFrame puts the banner, the confetti and the board with its hidden crown
 * together; Celebrate later plays that frame and StopCelebration ends it. The rest are small
 * helpers for coin bars, video and Next buttons, remote settings and zooming. Nothing is stored
 * here: a popup keeps the returned pointers in its own fields and passes them back. Animations
 * that must act at their end hold weak references, since the object may be destroyed first.
 */
#include "meta/PopupParts.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/GameDefine.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"
#include "meta/RewardedVideo.h"
#include "meta/UICoinMgr.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "shell/EventTracking.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {

namespace PopupParts {

engine::GameObject* Board(engine::Transform* parent, std::string name, const std::string& title,
                          engine::Vec2 size, engine::Vec2 position) {
    // The panel picture has the same size as the node, so callers can place children against the
    // board's edges. The ribbon hangs from the top centre.
    auto* board = UiKit::Node(parent, std::move(name), {{0.5f, 0.5f}, position, size});
    UiKit::Picture(&board->transform(), "Panel", "ui/popup_panel", {{0.5f, 0.5f}, {0, 0}, size});
    auto* ribbon =
        UiKit::Picture(&board->transform(), "Ribbon", "ui/ribbon", {{0.5f, 1}, {0, 10}, {1000, 200}});
    UiKit::Label(&ribbon->gameObject().transform(), "Title", title, 84, {{0.5f, 0.5f}, {0, 12}, {760, 130}},
                 TEXT_LIGHT);
    return board;
}

PopupCoinBar CoinBar(engine::Transform* parent) {
    auto parts = BuildCoinBar(parent, {{1, 1}, {-250, -300}, {380, 112}});
    PopupCoinBar bar{parts.root->AddComponent<CoinBarPopup>(), parts.icon};
    parts.root->SetActive(false);
    return bar;
}

// The targets live in the shared coin manager, so each popup has to aim again when it opens.
// Without a manager nothing happens, and a null icon leaves the previous target in place.
void AimCoinBursts(engine::RectTransform* origin, bool win, engine::RectTransform* icon) {
    auto* coins = UICoinMgr::Current();
    if (!coins) return;
    (win ? coins->spawnPosWin : coins->spawnPosComplete) = origin;
    if (icon) coins->targetPos = icon;
}

engine::Button* VideoButton(engine::Transform* parent, std::string name, const std::string& text,
                            engine::Vec2 position, engine::Text** caption) {
    auto* button =
        UiKit::MakeButton(parent, std::move(name), "ui/button_green", {{0.5f, 0.5f}, position, {560, 170}});
    auto& t = button->gameObject().transform();
    UiKit::Picture(&t, "Video", "ui/video", {{0, 0.5f}, {90, 4}, {100, 80}});
    auto* label = UiKit::Label(&t, "txtCoin", text, 70, {{0.5f, 0.5f}, {30, 4}, {260, 110}}, TEXT_DARK);
    UiKit::Picture(&t, "Coin", "ui/coin", {{1, 0.5f}, {-80, 4}, {80, 80}});
    // The label is handed out only on request, so callers that never change the caption can leave
    // the argument null.
    if (caption) *caption = label;
    return button;
}

engine::ParticleSystem* Confetti(engine::Transform* parent, std::string name, int side, int layer,
                                 int order) {
    // A tiny node pinned to the top corner carries the effect, 40 units below the edge, so the
    // confetti follows that corner whatever the screen's size.
    auto* corner = UiKit::Node(parent, name + "Corner", {{side < 0 ? 0.0f : 1.0f, 1}, {0, -40}, {10, 10}});
    auto* ps = UiParticles(&corner->transform(), std::move(name), layer, order);
    ps->ParticleSprite = engine::Sprite::Get("ui/confetti");
    ps->Duration = 1.2f;
    ps->Burst = 60;
    ps->Rate = 40;
    ps->Lifetime = 2.4f;
    ps->SpeedMin = 6;
    ps->SpeedMax = 11;
    // The two angles mirror each other about the vertical: 180 - (-30) = 210, so each side shoots
    // inward and downward at the same slope.
    ps->DirectionDegrees = side < 0 ? -30.0f : 210.0f;
    ps->SpreadDegrees = 50;
    ps->Gravity = 7;
    ps->StartColor = side < 0 ? engine::Color{1, 0.78f, 0.24f, 1} : engine::Color{0.91f, 0.31f, 0.42f, 1};
    // Taken from StartColor, so it must come after it; the pieces fade out without changing hue.
    ps->EndColor = ps->StartColor.WithAlpha(0);
    ps->StartSize = 0.4f;
    ps->EndSize = 0.26f;
    return ps;
}

engine::ParticleSystem* UiParticles(engine::Transform* parent, std::string name, int layer, int order) {
    // The object is created switched off and goes live only at the end, once the anchor, layer and
    // order are in place.
    auto* go = engine::GameObject::Create(std::move(name), parent, false);
    go->AddComponent<UiWorldAnchor>();
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->SetLayer(layer);
    ps->SetOrder(order);
    go->SetActive(true);
    return ps;
}

CelebrationFrame BuildCelebrationFrame(engine::Transform* root, const std::string& title, int layer) {
    CelebrationFrame frame;
    frame.adBanner = UiKit::Node(root, "adBanner", {{0.5f, 0}, {0, 90}, {1440, 180}}, false);
    frame.confettiLeft = Confetti(root, "psConfettiLeft", -1, layer, 2);
    frame.confettiRight = Confetti(root, "psConfettiRight", 1, layer, 2);
    frame.board = Board(root, "board", title, {1100, 1000}, {0, 160});
    auto* crown =
        UiKit::Picture(&frame.board->transform(), "crown", "ui/crown", {{0.5f, 1}, {0, 170}, {320, 220}});
    // The crown is off from the start; Celebrate turns it on when the board has finished growing.
    crown->gameObject().SetActive(false);
    frame.crown = &crown->gameObject();
    return frame;
}

engine::Button* NextButton(engine::Transform* parent, std::string name, const std::string& caption) {
    auto* next = UiKit::MakeButton(parent, std::move(name), "ui/button_green",
                                   {{0.5f, 0.5f}, {0, -700}, {420, 150}}, caption);
    next->gameObject().SetActive(false);
    return next;
}

// Safe to call with parts absent: null banner and effects are skipped, and without a board the
// crown simply stays hidden. The crown is switched off first so that a second showing reveals it
// afresh.
void Celebrate(engine::GameObject* adBanner, std::initializer_list<engine::ParticleSystem*> confetti,
               engine::GameObject* board, const engine::Weak<engine::GameObject>& crown) {
    if (adBanner) adBanner->SetActive(true);
    for (auto* ps : confetti)
        if (ps) ps->Play();
    if (auto* c = crown.Get()) c->SetActive(false);
    if (!board) return;
    auto& t = board->transform();
    // Killing the old tween also matters for the crown, which an earlier pop would otherwise
    // switch on too soon.
    engine::Tweens::Kill(t);
    t.SetLocalScale(0.9f);
    engine::Weak<engine::GameObject> weakCrown = crown;
    engine::Tweens::Scale(t, 1.0f, GameDefine::POPUP_ANIMATE_DURATION)
        .SetEase(engine::Ease::OutElastic, 1.05f)
        .OnComplete([weakCrown] {
            if (auto* c = weakCrown.Get()) c->SetActive(true);
        });
}

void StopCelebration(engine::GameObject* adBanner, std::initializer_list<engine::ParticleSystem*> confetti) {
    for (auto* ps : confetti)
        if (ps) {
            // Stop alone is not enough for a closing popup: Clear also takes away the pieces
            // already in the air.
            ps->Stop();
            ps->Clear();
        }
    if (adBanner) adBanner->SetActive(false);
}

void RequestCoinVideo(const std::string& placement, const std::string& logKey,
                      std::function<void()> onRewarded) {
    // The reward callback is moved on to the video request, and the second callback logs the claim
    // under the same "get_coin" name as the parameter.
    RequestRewardedVideo(placement, {LogParameter(logKey, "get_coin")}, std::move(onRewarded),
                         [] { EventTracking::LogEventShowClaimProgress("get_coin"); });
}

float RemoteSeconds(std::string_view key, float fallback) {
    auto value = RemoteConfigHelper::GetValueInt(key);
    constexpr std::int64_t HOUR = 3600;
    // Zero and 3600 are both accepted: 5 gives 5.0 seconds, while -1 or 7200 gives the fallback.
    return value >= 0 && value <= HOUR ? static_cast<float>(value) : fallback;
}

int RemoteLevel(std::string_view key) {
    auto value = RemoteConfigHelper::GetValueInt(key);
    // Clamping happens in 64 bits before the cast, so a huge value becomes MAX_LEVEL and does not
    // wrap to a negative int. A value of -5 becomes -1.
    return static_cast<int>(std::clamp<std::int64_t>(value, -1, PlayerDataSO::MAX_LEVEL));
}

void ZoomIn(engine::GameObject& object) {
    auto& t = object.transform();
    // A ZoomOut still running would shrink the object again and switch it off at its end, so it is
    // killed before the new scale starts.
    engine::Tweens::Kill(t);
    object.SetActive(true);
    t.SetLocalScale(0.0f);
    engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
}

void ZoomOut(engine::GameObject& object) {
    auto& t = object.transform();
    engine::Tweens::Kill(t);
    // The object stays active while it shrinks and is switched off only on completion, by which
    // time it may be gone; hence the weak reference.
    engine::Weak<engine::GameObject> weak(&object);
    engine::Tweens::Scale(t, 0.0f, 0.25f).SetEase(engine::Ease::InBack).OnComplete([weak] {
        if (auto* o = weak.Get()) o->SetActive(false);
    });
}

}  // namespace PopupParts
}  // namespace Velloran
