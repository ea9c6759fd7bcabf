/*
 * Builds and moves the coin balance bar that a popup shows, and creates the empty slot for its
 * banner. The balance label polls the player's display number every frame and rewrites its text
 * only when that number changes. Both slide functions go through one helper that first kills the
 * tweens targeting the bar, so a slide-out can take over from a slide-in that is still running.
 */
#include "meta/PopupCoinBar.h"

#include <string>

#include "common/GameDefine.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

constexpr float SLIDE = 720;

// The bar jumps to `from` at once, then eases to `to`. The tween may outlive the bar, so its
// callbacks hold a weak handle, and the getter falls back to `from` when the bar is gone.
void Slide(engine::RectTransform& bar, engine::Vec2 from, engine::Vec2 to, float duration, bool deactivate) {
    engine::Tweens::Kill(&bar);
    bar.SetAnchoredPosition(from);
    engine::Weak<engine::RectTransform> weak(&bar);
    auto tween =
        engine::Tweens::To<engine::Vec2>([weak, from] { return weak ? weak->AnchoredPosition() : from; },
                                         [weak](engine::Vec2 v) {
                                             if (auto* b = weak.Get()) b->SetAnchoredPosition(v);
                                         },
                                         to, duration)
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(&bar);
    if (deactivate)
        tween.OnComplete([weak] {
            if (auto* b = weak.Get()) b->gameObject().SetActive(false);
        });
}

}  // namespace

void PopupCoinText::OnEnable() {
    // A non-negative balance never equals -1, so each enable rewrites the label even if the
    // balance has not changed.
    _shown = -1;
    Update();
}

void PopupCoinText::Update() {
    int coins = Progress::Player().DisplayCoin();
    if (coins == _shown) return;
    _shown = coins;
    if (auto* text = gameObject().GetComponent<engine::Text>()) text->SetText(std::to_string(coins));
}

engine::RectTransform* BuildPopupCoinBar(engine::Transform& popup) {
    auto* bar = UiKit::Picture(&popup, "coinBar", "ui/coin_bar", {{0.5f, 0.5f}, {0, 640}, {420, 120}});
    UiKit::Picture(&bar->transform(), "Coin", "ui/coin", {{0, 0.5f}, {10, 0}, {130, 130}});
    auto* amount = UiKit::Label(&bar->transform(), "txtCoin", "", 64, {{0.5f, 0.5f}, {30, 0}, {300, 100}});
    amount->gameObject().AddComponent<PopupCoinText>();
    return bar->gameObject().GetComponent<engine::RectTransform>();
}

void SlideInCoinBar(engine::RectTransform& bar, engine::Vec2 home) {
    // An earlier slide-out leaves the bar inactive, so it is switched on before it moves. With
    // home at (0, 640) the slide starts at (720, 640).
    bar.gameObject().SetActive(true);
    Slide(bar, home + engine::Vec2{SLIDE, 0}, home, GameDefine::POPUP_ANIMATE_DURATION, false);
}

void SlideOutCoinBar(engine::RectTransform& bar, engine::Vec2 home) {
    // Starting from the current position instead of `home` avoids a jump when the popup closes
    // during the slide-in.
    Slide(bar, bar.AnchoredPosition(), home + engine::Vec2{SLIDE, 0}, GameDefine::POPUP_ANIMATE_DURATION / 2,
          true);
}

engine::GameObject* BuildBannerSlot(engine::Transform& popup) {
    constexpr float height = 180;  // a phone banner on the reference width
    auto* slot =
        UiKit::Node(&popup, "adBanner",
                    {{0.5f, 0}, {0, height / 2}, {static_cast<float>(GameDefine::GAME_WIDTH), height}});
    // Created hidden; whoever places an ad here has to activate the slot.
    slot->SetActive(false);
    return slot;
}

}  // namespace Velloran
