/*
 * Builds the popup shown after a lost level and plays its opening. Show and ShowTimeUp both go
 * through Open, which picks the title and one of two button sets: Retry alone, or the video button
 * with its caption beside Replay. Open kills tweens left from the last showing and writes each
 * start value by hand, because the popup object is reused and the new tweens begin after a delay.
 * Hide undoes only what Open switched on from outside the board: the banner and the coin bar.
 * BuildPopupLose fills the weak fields that Open reads, and a field that is empty is skipped.
 */
#include "meta/PopupLose.h"

#include "common/GameDefine.h"
#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

constexpr float LOSE_ANIMATE_DURATION = GameDefine::POPUP_ANIMATE_DURATION;

// A button that grows from nothing after `delay`.
void PopInButton(engine::Button* button, float delay) {
    auto& t = button->transform();
    // A tween still running from an earlier showing would pull the scale away from the zero set
    // below.
    engine::Tweens::Kill(t);
    button->gameObject().SetActive(true);
    t.SetLocalScale(0.0f);
    engine::Tweens::Scale(t, 1.0f, LOSE_ANIMATE_DURATION).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

void ShowButton(const engine::Weak<engine::Button>& button, bool active) {
    if (auto* b = button.Get()) b->gameObject().SetActive(active);
}

// Where the in-popup banner ad goes: a strip along the bottom of the screen.
engine::GameObject* BuildLoseBannerSlot(engine::Transform& popup) {
    // The slot is anchored to the bottom edge and raised by half its height, 90 of 180 units, so a
    // centred strip rests on the edge.
    constexpr float height = 180;  // a phone banner on the reference width
    auto* slot =
        UiKit::Node(&popup, "adBanner",
                    {{0.5f, 0}, {0, height / 2}, {static_cast<float>(GameDefine::GAME_WIDTH), height}});
    slot->SetActive(false);
    return slot;
}

void PlayLevelAgain() {
    if (GameMgr::HasInstance()) GameMgr::Instance()->RestartLevel();
}

}  // namespace

void PopupLose::Show() {
    Open(TRY_AGAIN, false);
}

void PopupLose::ShowTimeUp() {
    Open(TIME_UP, true);
}

// The board pops in first, and the buttons and the title are timed after it in units of
// LOSE_ANIMATE_DURATION.
void PopupLose::Open(const char* title, bool timeUp) {
    SDKManager::Instance()->LogScreenView("PopupLose");
    gameObject().SetActive(true);
    if (auto* banner = adBanner.Get()) banner->SetActive(true);
    if (auto* b = board.Get()) PopIn(*b);

    // All three buttons are set on each opening, so a time-up showing leaves nothing behind for a
    // plain one.
    ShowButton(btnRetry, !timeUp);
    ShowButton(btnWatchAd, timeUp);
    ShowButton(btnReplay, timeUp);
    if (auto* caption = txtWatchAd.Get()) caption->gameObject().SetActive(timeUp);
    // The delays stagger the buttons: the video button or Retry starts after one duration, Replay
    // after two. PopInButton holds them at scale zero until then.
    if (timeUp) {
        if (auto* b = btnWatchAd.Get()) PopInButton(b, LOSE_ANIMATE_DURATION);
        if (auto* b = btnReplay.Get()) PopInButton(b, 2 * LOSE_ANIMATE_DURATION);
    } else if (auto* b = btnRetry.Get()) {
        PopInButton(b, LOSE_ANIMATE_DURATION);
    }

    if (auto* bar = coinBar.Get()) bar->Play();

    if (auto* text = txtTryAgain.Get()) {
        text->SetText(title);
        auto& t = text->transform();
        // The title has two tweens with different targets, the scale on the transform and the fade
        // on the text, so both targets are cleared.
        engine::Tweens::Kill(t);
        engine::Tweens::Kill(text);
        // Alpha zero is set now since the fade waits one duration; without it the title would
        // stand fully visible on the board before fading in.
        text->SetAlpha(0);
        engine::Tweens::Fade(
            text, [text] { return text->GetColor(); }, [text](engine::Color c) { text->SetColor(c); }, 1.0f,
            LOSE_ANIMATE_DURATION)
            .SetDelay(LOSE_ANIMATE_DURATION)
            .SetEase(engine::Ease::InQuad);
        t.SetLocalScale(1.5f);
        engine::Tweens::Scale(t, 1.0f, LOSE_ANIMATE_DURATION)
            .SetDelay(LOSE_ANIMATE_DURATION)
            .SetEase(engine::Ease::InQuad);
    }
}

void PopupLose::Hide() {
    if (auto* banner = adBanner.Get()) banner->SetActive(false);
    if (auto* bar = coinBar.Get()) bar->Hide();
    gameObject().SetActive(false);
}

engine::GameObject* BuildPopupLose(engine::Transform& layer) {
    using UiKit::PanelOf;
    auto* box = UiKit::PopupBox(&layer, "PopupLose", PopupLose::TRY_AGAIN);
    auto* lose = box->AddComponent<PopupLose>();
    auto& panel = PanelOf(box);
    lose->board = &panel.gameObject();
    // The title label is the one PopupBox made, looked up by its child name, so this line depends
    // on that name staying "Title".
    lose->txtTryAgain = panel.Find("Title")->gameObject().GetComponent<engine::Text>();

    UiKit::Picture(&panel, "BrokenHeart", "ui/heart_broken", {{0.5f, 0.5f}, {0, 60}, {360, 330}});
    UiKit::Label(&panel, "txtHint", "The bomb went off. Every cat is waiting for you!", 52,
                 {{0.5f, 0.5f}, {0, -170}, {900, 140}}, UiKit::TEXT_DARK);

    lose->btnRetry = UiKit::BoxButton(box, "btnRetry", "Retry", {0, -340});
    UiKit::OnClick(lose->btnRetry.Get(), PlayLevelAgain);
    lose->btnWatchAd = UiKit::BoxButton(box, "btnWatchAd", "", {-230, -340});
    UiKit::Picture(&lose->btnWatchAd->transform(), "Icon", "ui/ad_video", {{0.5f, 0.5f}, {0, 0}, {120, 90}});
    UiKit::OnClick(lose->btnWatchAd.Get(), PlayLevelAgain);
    lose->txtWatchAd = UiKit::Label(&panel, "txtWatchAd", "Watch a video to play on", 44,
                                    {{0.5f, 0.5f}, {-230, -460}, {440, 80}}, UiKit::TEXT_DARK);
    lose->btnReplay = UiKit::BoxButton(box, "btnReplay", "Replay", {230, -340}, "ui/button");
    UiKit::OnClick(lose->btnReplay.Get(), PlayLevelAgain);
    // The box starts in its plain form, with the time-up parts off, matching what Open does for
    // "Try Again".
    for (auto* b : {lose->btnWatchAd.Get(), lose->btnReplay.Get()}) b->gameObject().SetActive(false);
    lose->txtWatchAd->gameObject().SetActive(false);

    auto bar = BuildCoinBar(&box->transform(), {{0.5f, 0.5f}, {0, 640}, {420, 120}});
    lose->coinBar = bar.root->AddComponent<CoinBarPopup>();
    lose->adBanner = BuildLoseBannerSlot(box->transform());
    return box;
}

}  // namespace Velloran
