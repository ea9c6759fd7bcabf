/*
 * Runs the popup that lets a stuck player restart the level or skip it by watching videos. Each
 * paid-out video goes from WatchAd through ReceiveReward into the skip booster's counter in the
 * player data, and the bubble text is redrawn from that counter. When the counter reaches its
 * maximum it starts over and the game moves to the next level. The bubble's tween is kept between
 * showings, so OnDestroy has to end it.
 */
#include "meta/PopupRetry.h"

#include <string>

#include "common/GameDefine.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/EventTracking.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {

void PopupRetry::OnEnable() {
    if (auto* bubble = textBubble.Get()) {
        // The tween is built once and then restarted on later showings. This relies on
        // SetAutoKill(false) below, which keeps it alive after it finishes.
        if (_tweenShowBubble.IsActive()) {
            _tweenShowBubble.Restart();
        } else {
            auto& t = bubble->transform();
            // The bubble waits half an animation before growing, so it is set to zero now and
            // cannot flash at full size meanwhile.
            t.SetLocalScale(0.0f);
            _tweenShowBubble = engine::Tweens::Scale(t, 1.0f, GameDefine::POPUP_ANIMATE_DURATION)
                                   .From(engine::Vec3{0, 0, 0})
                                   .SetDelay(GameDefine::POPUP_ANIMATE_DURATION / 2)
                                   .SetEase(engine::Ease::OutBack)
                                   .SetAutoKill(false);
        }
    }
    UpdateText();
    SDKManager::Instance()->LogScreenView("PopupRetry");
}

void PopupRetry::OnDestroy() {
    // With auto-kill off the tween does not end by itself, so it must be killed along with the
    // popup.
    _tweenShowBubble.Kill();
}

void PopupRetry::UpdateText() {
    auto* text = txtAd.Get();
    if (!text) return;
    const auto& skip = *Progress::Player().BoosterSkipData;
    text->SetText(std::to_string(skip.AdWatched) + "/" + std::to_string(skip.AdMax));
}

void PopupRetry::WatchAd() {
    // The reward arrives later, perhaps after the popup is destroyed; the weak reference then
    // drops it.
    engine::Weak<PopupRetry> self(this);
    RequestRewardedVideo(
        "get_booster", {LogParameter("reward_booster", "skip")}, {REWARD_TYPE, 1},
        [self](const Reward& reward) {
            if (auto* popup = self.Get()) popup->ReceiveReward(reward);
        },
        [] { EventTracking::LogEventAppflyerShowVideoBooster(); });
}

// With AdMax at 3, the first two videos show "1/3" and "2/3"; the third brings the count to 3,
// which resets it to 0, skips the level and leaves "0/3". Rewards of another type change nothing.
void PopupRetry::ReceiveReward(const Reward& reward) {
    if (reward.Type != REWARD_TYPE) return;
    auto& skip = *Progress::Player().BoosterSkipData;
    skip.AdWatched += 1;
    if (skip.AdWatched >= skip.AdMax) {
        skip.AdWatched = 0;
        if (GameMgr::HasInstance()) GameMgr::Instance()->NextLevelAfterAd();
    }
    UpdateText();
}

engine::GameObject* BuildPopupRetry(engine::Transform& layer) {
    auto* box = UiKit::PopupBox(&layer, "PopupRetry", "Stuck?");
    auto* retry = box->AddComponent<PopupRetry>();
    auto& panel = UiKit::PanelOf(box);

    UiKit::Picture(&panel, "Cat", "ui/cat_stuck", {{0.5f, 0.5f}, {-250, 60}, {380, 380}});
    auto* bubble =
        UiKit::Picture(&panel, "textBubble", "ui/text_bubble", {{0.5f, 0.5f}, {210, 110}, {520, 330}});
    UiKit::Label(&bubble->transform(), "Caption", "Watch videos to skip this level", 46,
                 {{0.5f, 0.5f}, {35, 50}, {380, 140}}, UiKit::TEXT_DARK);
    retry->textBubble = &bubble->gameObject();
    // Left empty here, since OnEnable writes the count each time the popup appears.
    retry->txtAd = UiKit::Label(&bubble->transform(), "txtAd", "", 76, {{0.5f, 0.5f}, {35, -60}, {380, 100}},
                                UiKit::TEXT_DARK);

    auto* watch = UiKit::BoxButton(box, "btnWatchAd", "Skip", {230, -300});
    UiKit::Picture(&watch->transform(), "Icon", "ui/ad_video", {{0, 0.5f}, {70, 0}, {90, 70}});
    engine::Weak<PopupRetry> weak(retry);
    UiKit::OnClick(watch, [weak] {
        if (auto* r = weak.Get()) r->WatchAd();
    });
    UiKit::OnClick(UiKit::BoxButton(box, "btnRetry", "Retry", {-230, -300}, "ui/button"), [] {
        if (GameMgr::HasInstance()) GameMgr::Instance()->RestartLevel();
    });
    // Closing only hides the popup; the level goes on as it was and the video count is kept.
    UiKit::OnClick(UiKit::CloseButton(box), [] {
        if (auto* mgr = PopupMgr::Instance()) mgr->HidePopup();
    });
    return box;
}

}  // namespace Velloran
