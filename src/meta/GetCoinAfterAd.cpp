/*
 * Pays coins for a watched rewarded video, up to a daily limit. A press leads to RequestRewardAd,
 * the video's callback to ReceiveReward, which credits the balance and the watch count, and
 * SpawnCoin then starts the visible coins. The popup variant differs only in the burst it asks
 * for. The two functions at the end build the button and place one above the shop window.
 */
#include "meta/GetCoinAfterAd.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/UICoinMgr.h"
#include "shell/PopupShop.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

// Without the burst (a scene without interface coins) the shown count meets the balance at once.
UICoinMgr* FreeCoinBursts(int coinAmount) {
    auto* bursts = UICoinMgr::Current();
    // A null result tells the caller that the shown count has been settled here and there is no
    // burst to start.
    if (!bursts) Progress::Player().AddCoin(static_cast<float>(coinAmount));
    return bursts;
}

}  // namespace

engine::Text* UpdateTextDailyLimit::Label() {
    // Looked up on first use, because ReceiveReward can ask for a text update before this
    // component's Start has run.
    if (!_text) _text = gameObject().GetComponent<engine::Text>();
    return _text.Get();
}

void UpdateTextDailyLimit::Start() {
    UpdateText();
}

void UpdateTextDailyLimit::Update() {
    if (Progress::Player().AdWatched != adWatched) UpdateText();
}

void UpdateTextDailyLimit::UpdateText() {
    const auto& player = Progress::Player();
    // Remembered before writing, so Update stays idle until the count changes again.
    adWatched = player.AdWatched;
    UpdateText(fmt::format("({0}/{1})", player.AdWatched, player.MaxAd));
}

void UpdateTextDailyLimit::UpdateText(const std::string& text) {
    if (auto* label = Label()) label->SetText(text);
}

void GetCoinAfterAd::Awake() {
    _button = gameObject().GetComponent<engine::Button>();
}

void GetCoinAfterAd::Update() {
    if (auto* button = _button.Get()) button->SetInteractable(Progress::Player().CanWatchAd());
}

void GetCoinAfterAd::RequestRewardAd() {
    // Update refreshes the button only once a frame, so the limit is tested again at the moment of
    // the request.
    if (!Progress::Player().CanWatchAd()) return;
    // The video can outlast the button. The callback holds a weak pointer and does nothing once
    // the button is gone.
    engine::Weak<GetCoinAfterAd> self(this);
    RequestRewardedVideo("get_coin", {LogParameter("reward_coin", "coin")}, {identifier, coinAmount},
                         [self](const Reward& reward) {
                             if (auto* button = self.Get()) button->ReceiveReward(reward);
                         });
}

void GetCoinAfterAd::ReceiveReward(const Reward& reward) {
    // The identifier sent with the request comes back as the reward's type; a reward of another
    // type changes nothing.
    if (reward.Type != identifier) return;
    auto& player = Progress::Player();
    // Only the balance rises here. The shown count is left to SpawnCoin, so adding the coins to it
    // here as well would count them twice.
    player.CurrentCoin = std::max(0, player.CurrentCoin + reward.Amount);
    player.AdWatched += 1;
    SDKManager::Instance()->LogCoinEarned(reward.Amount, "video_rewarded", identifier);
    if (auto* label = UpdateTextDailyLimit.Get()) label->UpdateText();
    SpawnCoin();
}

void GetCoinAfterAd::SpawnCoin() {
    // Integer division: an amount of 100 passes 10, and 105 passes 10 too.
    if (auto* bursts = FreeCoinBursts(coinAmount)) bursts->SpawnShop(coinAmount / 10);
}

void GetCoinAfterAdFreeCoinsPopup::SpawnCoin() {
    if (auto* bursts = FreeCoinBursts(coinAmount)) bursts->SpawnPopup(coinAmount / 10);
}

engine::Button* BuildFreeCoinsButton(engine::Transform& parent, const std::string& name,
                                     engine::Vec2 position, bool inPopup) {
    auto* button = UiKit::MakeButton(&parent, name, "ui/button_green", {{0.5f, 0.5f}, position, {480, 170}});
    UiKit::Picture(&button->transform(), "Icon", "ui/ad_video", {{0, 0.5f}, {80, 4}, {100, 76}});
    UiKit::Picture(&button->transform(), "Coin", "ui/coin", {{0.5f, 0.5f}, {-20, 4}, {80, 80}});
    // The component goes on the button's own object, because GetCoinAfterAd::Awake looks for the
    // Button there.
    GetCoinAfterAd* reward = inPopup ? button->gameObject().AddComponent<GetCoinAfterAdFreeCoinsPopup>()
                                     : button->gameObject().AddComponent<GetCoinAfterAd>();
    UiKit::Label(&button->transform(), "txtAmount", "+" + std::to_string(reward->coinAmount), 58,
                 {{1, 0.5f}, {-105, 4}, {170, 90}}, UiKit::TEXT_DARK);
    auto* limit = UiKit::Label(&button->transform(), "txtDailyLimit", "", 44,
                               {{0.5f, 0}, {0, -40}, {400, 60}}, UiKit::TEXT_DARK);
    // Connected so that ReceiveReward can refresh the counter at once; the counter's own Update
    // would otherwise do it on a later pass.
    reward->UpdateTextDailyLimit = limit->gameObject().AddComponent<UpdateTextDailyLimit>();
    engine::Weak<GetCoinAfterAd> weak(reward);
    UiKit::OnClick(button, [weak] {
        // The popup's button only pays while the popup has switched it on.
        if (auto* r = weak.Get(); r && r->Enabled()) r->RequestRewardAd();
    });
    return button;
}

engine::Button* AddFreeCoinsToShop(PopupShop& shop) {
    auto* window = shop.window.Get();
    if (!window) return nullptr;
    // Above the window, where the level label sits while the shop is closed: the title band holds
    // the coin bar, the title and the close button.
    auto* corner = UiKit::Node(&window->transform(), "freeCoins", {{0.5f, 1}, {0, 150}, {480, 170}});
    // Scaling the holder shrinks the button with its icons and labels as one: 480 x 170 appears as
    // about 346 x 122 in the window's units.
    corner->transform().SetLocalScale(0.72f);
    auto* button = BuildFreeCoinsButton(corner->transform(), "btnFreeCoins", {0, 0});
    // Its counter sits on the dimmed game screen, not on a light panel.
    if (auto* limit = button->transform().Find("txtDailyLimit"))
        if (auto* text = limit->gameObject().GetComponent<engine::Text>())
            text->SetColor(engine::Color::White());
    return button;
}

}  // namespace Velloran
