/*
 * Plays the HUD through the scene the fixture builds and checks what the player would see:
 * notices, the level label, the corner buttons, the home panel and the coin bars. A test triggers
 * a change by a direct call, a button press or a scripted command, then steps the harness's clock
 * and reads the result from UI objects, shell state or recorded events. Most waits are picked to
 * land inside one phase of an animation, so changing an animation's length means revisiting the
 * waits around it.
 */
#include "tests/meta/MetaFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/Coin.h"
#include "meta/CoinBar.h"
#include "shell/HudReactions.h"
#include "shell/IngameNotify.h"
#include "shell/PopupHome.h"
#include "shell/PopupMgr.h"
#include "shell/PopupShop.h"

namespace meta_test {
namespace {

using Velloran::IngameNotify;

engine::GameObject* Find(const std::string& name) {
    return engine::FindObject(name);
}

// The text's parent is the object that is scaled, moved and faded, so the animation checks measure
// it and not the text. It needs a scene that has a notice, since the instance is dereferenced
// without a check.
engine::GameObject& NoticePanel() {
    return *IngameNotify::instance->txtNotification->gameObject().Parent();
}

class HudTest : public MetaTest {};

// A second notice replaces the first's text and starts the animation again from scale 0; the
// notice leaves a second after the latest one.
TEST_F(HudTest, TwoNoticesInQuickSuccession) {
    auto* notice = IngameNotify::instance;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(ShellState()["notice"].is_null());
    IngameNotify::OnThrowNotEnoughCoin();
    EXPECT_EQ(ShellState()["notice"], "鱼币不足！");
    // At 0.4 s the 0.2 s of growth is over and the panel is in its still phase, so the scale reads
    // 1.
    harness->Seconds(0.4);
    EXPECT_NEAR(NoticePanel().transform().LocalScale().x, 1.0f, 1e-4);

    notice->ThrowChallengeLocked();
    EXPECT_EQ(ShellState()["notice"], "Unlock At Level 10");
    // No frame has run since the second throw, so the throw itself must reset the scale.
    EXPECT_EQ(NoticePanel().transform().LocalScale().x, 0.0f);
    harness->Frames(1);
    float early = NoticePanel().transform().LocalScale().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f);
    harness->Seconds(0.45);  // held: 0.2 s growing, 0.3 s still
    // The first notice is about 0.87 s old here and would already be fading if its animation still
    // ran; full alpha shows that the second one replaced it.
    EXPECT_NEAR(NoticePanel().GetComponent<engine::CanvasGroup>()->Alpha, 1.0f, 1e-4);
    EXPECT_EQ(ShellState()["notice"], "Unlock At Level 10")
        << "the first notice's end must not hide the second";
    // This lands about 0.77 s into the second notice, between the end of the hold at 0.5 s and the
    // end of the notice at 1 s.
    harness->Seconds(0.3);  // falling and fading
    auto* rect = NoticePanel().GetComponent<engine::RectTransform>();
    EXPECT_LT(rect->AnchoredPosition().y, 0.0f);
    EXPECT_LT(NoticePanel().GetComponent<engine::CanvasGroup>()->Alpha, 1.0f);
    harness->Seconds(0.3);
    EXPECT_TRUE(ShellState()["notice"].is_null());
    EXPECT_NEAR(rect->AnchoredPosition().y, IngameNotify::FALL_TO_Y, 1e-3);

    // Both notices play the same sound, although its id speaks of coins.
    EXPECT_EQ(Count("sound", "id", "SFX_NOTIFY_NOTENOUGHCOIN"), 2);
    EXPECT_EQ(Count("notice"), 2);
    EXPECT_EQ(Last("notice")["text"], "Unlock At Level 10");

    // Once more after it ended: from the start again, where it started.
    notice->ThrowIsComingSoon();
    harness->Seconds(0.4);
    EXPECT_EQ(ShellState()["notice"], "Coming Soon!");
    // The last notice left the panel at FALL_TO_Y, so a rest position of 120 shows that a new
    // throw also resets the position.
    EXPECT_NEAR(rect->AnchoredPosition().y, 120.0f, 1e-3);
    EXPECT_NEAR(NoticePanel().GetComponent<engine::CanvasGroup>()->Alpha, 1.0f, 1e-4);
}

TEST_F(HudTest, EveryNoticeShowsItsText) {
    auto* n = IngameNotify::instance;
    // These two texts are set here so that the table below can compare against known strings.
    n->strNoVideo_ = "no video";
    n->strNoInternet_ = "offline";
    const std::pair<void (IngameNotify::*)(), const char*> cases[] = {
        {&IngameNotify::ThrowIsComingSoon, "Coming Soon!"},
        {&IngameNotify::ThrowChallengeLocked, "Unlock At Level 10"},
        {&IngameNotify::ThrowNoAdAvailable, "no video"},
        {&IngameNotify::ThrowNotEnoughCoin, "鱼币不足！"},
        {&IngameNotify::ThrowNoInternetConnection, "offline"},
        {&IngameNotify::ThrowSomethingWentWrong, "something went wrong!"},
    };
    // Each notice is thrown over the one before without a wait, so the text has to change within
    // the call itself.
    for (auto [call, text] : cases) {
        (n->*call)();
        EXPECT_EQ(ShellState()["notice"], text);
    }
    EXPECT_EQ(Count("sound", "id", "SFX_NOTIFY_NOTENOUGHCOIN"), 6);
}

TEST_F(HudTest, NoVideoReadySaysSo) {
    EXPECT_FALSE(IngameNotify::CheckVideoLoaded());
    EXPECT_EQ(ShellState()["notice"], IngameNotify::instance->strNoVideo_);
}

TEST_F(HudTest, TheLevelLabelFollowsTheLevelAndHidesInTheStory) {
    auto* label = Find("txtLevel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "关卡 7");
    EXPECT_TRUE(label->ActiveSelf());
    Cmd({{"cmd", "goto_level"}, {"level", 0}});
    EXPECT_FALSE(label->ActiveSelf());
    Cmd({{"cmd", "goto_level"}, {"level", 1}});
    EXPECT_TRUE(label->ActiveSelf()) << "shown from its own level on";
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "关卡 1");
    Cmd({{"cmd", "goto_level"}, {"level", 12}});
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "关卡 12");

    Mgr().StartChallenge();
    harness->Seconds(2);
    // Challenge levels are shown counted from 1.
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(),
              "关卡 " + std::to_string(player->ChallengeLevel + 1));
}

class StoryHudTest : public HudTest {
protected:
    // Starts the fixture on level 0, the story, where the coin bar has not been earned yet.
    int FirstLevel() const override { return 0; }
};

TEST_F(StoryHudTest, TheCoinBarWaitsForTheStoryToBeWon) {
    auto* coins = dynamic_cast<Velloran::CoinMgr*>(Velloran::ObjectPool<Velloran::Coin>::Instance());
    // uiPos is the icon the coins fly to; its parent is the whole bar.
    auto* bar = coins->uiPos->gameObject().Parent();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->ActiveSelf());
    Cmd({{"cmd", "skip"}});
    // Half a second after the skip the win is still playing, so the bar has to appear with the win
    // and not with level 1, which is checked after the longer wait.
    harness->Seconds(0.5);
    EXPECT_TRUE(bar->ActiveSelf()) << "shown when the story is won";
    harness->Seconds(4);
    EXPECT_EQ(player->CurrentLevel, 1);
    EXPECT_TRUE(bar->ActiveSelf());
    Cmd({{"cmd", "goto_level"}, {"level", 0}});
    EXPECT_TRUE(bar->ActiveSelf()) << "past the story the bar stays for good";
}

TEST_F(HudTest, HudButtonsStepAsideForPopupsAndWins) {
    auto* home = Find("btnHome");
    auto* retry = Find("btnRetryHud");
    Velloran::PopupMgr::Instance()->ShowRetry();
    // A popup switches the buttons off altogether, while the win further down leaves them in place
    // and only stops them from being pressed.
    EXPECT_FALSE(home->ActiveSelf());
    EXPECT_FALSE(retry->ActiveSelf());
    Velloran::PopupMgr::Instance()->HidePopup();
    EXPECT_TRUE(home->ActiveSelf());
    EXPECT_TRUE(retry->ActiveSelf());

    Cmd({{"cmd", "skip"}});
    harness->Seconds(0.5);
    // Guards the checks below: they mean something only while the win is still playing out.
    ASSERT_TRUE(Mgr().IsWinTransitioning());
    EXPECT_FALSE(retry->GetComponent<engine::Button>()->Interactable());
    EXPECT_FALSE(engine::Input::PressButton("btnRetryHud").Ok());
    EXPECT_FALSE(engine::Input::PressButton("btnShop").Ok()) << "the shop would open over the win";
    EXPECT_TRUE(Find("btnSetting")->GetComponent<engine::Button>()->Interactable());
    harness->Seconds(2.5);
    EXPECT_FALSE(Mgr().IsWinTransitioning());
    // The win popup's next button comes a frame later, or after the bonus button's gap.
    for (int f = 0; f < 180 && !engine::Button::Find("btnCollect"); ++f) harness->Frames(1);
    // Fails here if the button did not turn up within the 180 frames. Retry is checked again only
    // after this press, once the win popup has been answered.
    ASSERT_TRUE(engine::Input::PressButton("btnCollect").Ok());
    harness->Frames(1);
    EXPECT_TRUE(retry->GetComponent<engine::Button>()->Interactable());
}

TEST_F(HudTest, TheLevelLabelStaysHiddenWhileTheShopIsOpen) {
    auto* label = Find("txtLevel");
    // The shop's events are raised directly, so the label is tested without a shop on screen.
    Velloran::PopupShop::OnShopShowed.Invoke();
    EXPECT_FALSE(label->ActiveSelf());
    label->SetActive(true);  // switched on meanwhile (a level started)
    // No frame passes after SetActive, so the label has to be switched off again at once. It still
    // comes back when the shop hides.
    EXPECT_FALSE(label->ActiveSelf());
    Velloran::PopupShop::OnShopHidden.Invoke();
    EXPECT_TRUE(label->ActiveSelf());
}

// The home panel over the board holds the board's input like a popup, and gives the game screen its
// view back when it closes.
TEST_F(HudTest, TheHomePanelBlocksTheBoard) {
    ASSERT_TRUE(engine::Input::PressButton("btnHome").Ok());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1);
    Tap(0);
    EXPECT_TRUE(State()["selected"].is_null());
    // Counted after the home panel opened, so that only the view logged on closing adds to it.
    std::size_t viewsBefore = Screens().size();
    ASSERT_TRUE(engine::Input::PressButton("btnPlay").Ok());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    ASSERT_EQ(Screens().size(), viewsBefore + 1);
    EXPECT_EQ(Screens().back(), "Ingame");
    // The same tap that did nothing under the panel now selects the branch, which shows that the
    // panel blocked it and that the tap did not simply miss.
    Tap(0);
    EXPECT_EQ(State()["selected"], 0);
}

TEST_F(HudTest, APopupsCoinBarSlidesInAndOut) {
    auto* canvasRoot = Find("GameHud");
    auto parts = Velloran::BuildCoinBar(&canvasRoot->transform(), {{1, 1}, {-300, -500}, {380, 112}});
    auto* popupBar = parts.root->AddComponent<Velloran::CoinBarPopup>();
    auto* rect = parts.root->GetComponent<engine::RectTransform>();
    harness->Frames(1);
    popupBar->Play();
    harness->Frames(1);
    // One frame is 1/30 of the half-second slide, so out-quad leaves (29/30)², about 0.93 of the
    // distance, just above the 0.9 asked for.
    EXPECT_GT(rect->AnchoredPosition().x, -300 + 0.9f * Velloran::CoinBarPopup::SLIDE) << "from the right";
    harness->Seconds(0.25);
    float halfway = rect->AnchoredPosition().x;
    // At half time out-quad has a quarter of the distance left, well under the half allowed here.
    EXPECT_LT(halfway, -300 + 0.5f * Velloran::CoinBarPopup::SLIDE) << "out-quad: past half way at half time";
    EXPECT_GT(halfway, -300.0f);
    harness->Seconds(0.3);
    EXPECT_NEAR(rect->AnchoredPosition().x, -300, 1e-3);

    popupBar->Hide();
    harness->Seconds(0.3);
    // Hiding takes at most 0.3 s, leaves the bar on the side it came from and switches its root
    // off, so Play has to switch the root on again.
    EXPECT_NEAR(rect->AnchoredPosition().x, -300 + Velloran::CoinBarPopup::SLIDE, 1e-3);
    EXPECT_FALSE(parts.root->ActiveSelf());
    // The same slides again, next time the popup opens.
    popupBar->Play();
    EXPECT_TRUE(parts.root->ActiveSelf());
    harness->Seconds(0.6);
    // Ending at -300 again shows that the offset does not build up from one slide to the next.
    EXPECT_NEAR(rect->AnchoredPosition().x, -300, 1e-3);
}

TEST_F(HudTest, TheCoinBarShowsTheShownCount) {
    auto* text = Find("CoinBar")->transform().Find("txtCoin")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(text->GetText(), "0");
    player->CurrentCoin = 250;
    player->MatchCoin();
    // The shown number takes about a second to reach the balance: at 0.5 s it is strictly between
    // 0 and 250, and at 1.1 s it has arrived.
    harness->Seconds(0.5);
    int midway = std::stoi(text->GetText());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 250);
    harness->Seconds(0.6);
    EXPECT_EQ(text->GetText(), "250");
}

}  // namespace
}  // namespace meta_test
