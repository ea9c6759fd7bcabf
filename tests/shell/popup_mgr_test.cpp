/*
 * Drives the popup layer and the small popups of the game HUD on their own, with a counter for
 * each of the layer's two events. The tests open and close popups by direct calls or by pressing
 * named buttons, let harness time run so the tweens advance, then read the screen state, the
 * counters and the recorded events. Replacing one popup with another while the layer is open is a
 * swap and raises neither event. The events go out at the start of a show or hide while the
 * animation runs on, so final colours and scales can be read only after a wait.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "shell/GameHud.h"
#include "shell/PopupHome.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace shell_test {
namespace {

using Velloran::PopupMgr;

// The HUD and popup layers on their own, without a board.
class PopupTest : public ShellTest {
protected:
    // The HUD is built before any test calls Mgr(), which dereferences the manager's instance
    // unchecked. The counters are subscribed before the first frame, so an event raised during
    // start-up would be counted too.
    void SetUp() override {
        ShellTest::SetUp();
        Velloran::LoadShellSkeletons();
        Velloran::BuildGameHud();
        shown = PopupMgr::OnPopupShowed.Subscribe([this] { ++showed; });
        hidden = PopupMgr::OnPopupHidden.Subscribe([this] { ++hid; });
        harness->Frames(1);
    }
    PopupMgr& Mgr() { return *PopupMgr::Instance(); }
    engine::Image& Overlay() { return *Mgr().blackFiller.Get(); }
    // Gives "none" when no popup is current, so tests can compare names without a null check.
    std::string Current() { return Mgr().CurrentPopup() ? Mgr().CurrentPopup()->Name() : "none"; }

    // The lambdas in SetUp write to these through the fixture, and the subscriptions are held
    // beside them for the length of the test.
    int showed = 0, hid = 0;
    engine::Subscription shown, hidden;
};

TEST_F(PopupTest, TheLayerStartsClosedAndOpensWithOneEventAndAFadeToBlack) {
    EXPECT_FALSE(Mgr().gameObject().ActiveSelf());
    EXPECT_FALSE(Overlay().gameObject().ActiveSelf());
    Mgr().ShowLose();
    EXPECT_EQ(showed, 1);
    EXPECT_TRUE(Mgr().gameObject().ActiveSelf());
    EXPECT_EQ(Current(), "PopupLose");
    // The fade and the popup's scale-in both have to be over by now, because the checks below read
    // their end values.
    harness->Seconds(0.6);
    // Configured as a dark blue at 0.72: shown black at that alpha.
    auto c = Overlay().GetColor();
    EXPECT_FLOAT_EQ(c.r, 0);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_NEAR(c.a, 0.72f, 1e-4f);
    EXPECT_NEAR(Mgr().BlackOpacity(), 0.72f, 1e-4f);
    EXPECT_NEAR(Mgr().CurrentPopup()->transform().LocalScale().x, 1.0f, 1e-3f);
}

// The second call comes 0.1 seconds into the scale-in. No frame runs between the two readings, so
// a restarted animation would show up as a changed scale.
TEST_F(PopupTest, ShowingThePopupOnScreenAgainDoesNothing) {
    Mgr().ShowRetry();
    harness->Seconds(0.1);
    float scale = Mgr().CurrentPopup()->transform().LocalScale().x;
    Mgr().ShowRetry();
    EXPECT_EQ(showed, 1);
    EXPECT_EQ(hid, 0);
    EXPECT_FLOAT_EQ(Mgr().CurrentPopup()->transform().LocalScale().x, scale);  // not popped in again
    EXPECT_EQ(Count("popup_shown"), 1);
}

TEST_F(PopupTest, WinToCompletionSwapsWithoutClosingTheLayer) {
    Mgr().ShowWin();
    harness->Seconds(0.6);
    auto* win = Mgr().CurrentPopup();
    Mgr().ShowComplete();
    EXPECT_EQ(Current(), "PopupComplete");
    EXPECT_FALSE(win->ActiveSelf());
    EXPECT_EQ(showed, 1);
    EXPECT_EQ(hid, 0);
    // This has to be asked straight after the swap: a fade started by mistake could be finished by
    // the end of the wait below, leaving the same alpha.
    EXPECT_FALSE(engine::Tweens::IsTweening(&Overlay()));  // no fade at all
    harness->Seconds(0.3);
    EXPECT_NEAR(Overlay().Alpha(), Mgr().BlackOpacity(), 1e-4f);
    EXPECT_EQ(Count("popup_layer"), 1);
}

// The hidden counter rises only when a popup was really on screen, so the calls before the first
// show and after the close leave it alone. The layer's object outlives the call because it is
// still needed to draw the fade.
TEST_F(PopupTest, HidingRaisesOnceAtTheStartAndClosesTheLayerAfterTheFade) {
    Mgr().HidePopup();  // nothing on screen
    EXPECT_EQ(hid, 0);
    EXPECT_EQ(Count("popup_layer"), 0);

    Mgr().ShowRating();
    harness->Seconds(0.6);
    Mgr().HidePopup();
    EXPECT_EQ(hid, 1);
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(Mgr().gameObject().ActiveSelf());  // still fading
    harness->Seconds(0.3);
    EXPECT_FALSE(Overlay().gameObject().ActiveSelf());
    EXPECT_FALSE(Mgr().gameObject().ActiveSelf());
    Mgr().HidePopup();
    EXPECT_EQ(hid, 1);
}

// The closing fade is over within 0.3 seconds, as the test above shows, so 0.1 seconds lands in
// the middle of it. Waiting 0.6 seconds more passes the point where the old fade would have
// switched the layer off under the new popup. Unlike a swap, this counts as a second show, since
// the hide had already been raised.
TEST_F(PopupTest, APopupOpenedDuringTheClosingFadeKeepsTheLayerOpen) {
    Mgr().ShowLose();
    harness->Seconds(0.6);
    Mgr().HidePopup();
    harness->Seconds(0.1);
    Mgr().ShowRetry();
    harness->Seconds(0.6);
    EXPECT_TRUE(Mgr().gameObject().ActiveSelf());
    EXPECT_TRUE(Overlay().gameObject().ActiveSelf());
    EXPECT_NEAR(Overlay().Alpha(), Mgr().BlackOpacity(), 1e-4f);
    EXPECT_EQ(showed, 2);
    EXPECT_EQ(hid, 1);
}

// The burst's end arrives as an event handed to the manager, so a local event stands in for it
// here and no coins need to fly.
TEST_F(PopupTest, TheEndOfACoinBurstClosesWhateverIsOnScreen) {
    engine::Event<> onAdRewardReceived;
    Mgr().ListenToCoinBurst(onAdRewardReceived);
    Mgr().ShowComplete();
    harness->Seconds(0.2);
    onAdRewardReceived.Invoke();
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(hid, 1);
}

// The swap from lose to retry records a hide for the first popup, although the layer opens once
// and closes once. Per-popup events therefore outnumber layer events: two hides against one close
// here.
TEST_F(PopupTest, ShowsAndHidesAreRecordedWithTheLayerEvents) {
    Mgr().ShowLose();
    Mgr().ShowRetry();
    Mgr().HidePopup();
    EXPECT_EQ(Count("popup_layer", "open", true), 1);
    EXPECT_EQ(Count("popup_layer", "open", false), 1);
    EXPECT_EQ(Count("popup_shown", "name", "PopupLose"), 1);
    EXPECT_EQ(Count("popup_hidden", "name", "PopupLose"), 1);
    EXPECT_EQ(Count("popup_hidden", "name", "PopupRetry"), 1);
    EXPECT_EQ(Count("popup", "name", "lose"), 1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"PopupLose", "PopupRetry"}));
}

TEST_F(PopupTest, SettingsOpenFromTheHudAndItsSwitchesStoreAndMute) {
    ASSERT_TRUE(engine::Input::PressButton("btnSetting").Ok());
    auto* small = Velloran::FindSmallPopupManager();
    ASSERT_TRUE(small->ActivePopup());
    EXPECT_EQ(small->ActivePopup()->gameObject().Name(), "PopupSetting");
    EXPECT_EQ(Velloran::ShellStateJson()["smallPopup"], "PopupSetting");
    EXPECT_TRUE(small->blackFiller->ActiveSelf());
    auto* setting = Velloran::FindPopupSetting();
    EXPECT_TRUE(setting->btnSFX->IsOn());  // absent counts as on
    ASSERT_FALSE(Screens().empty());
    EXPECT_EQ(Screens().back(), "PopupSetting");

    ASSERT_TRUE(engine::Input::PressButton("btnSFX").Ok());
    EXPECT_FALSE(setting->btnSFX->IsOn());
    EXPECT_EQ(engine::Preferences::GetInt("SFX", -1), 0);
    // Switching effects off takes their mixer channel down to -80 dB, while the music channel
    // stays at 0, so the two switches act separately.
    float db = 0;
    AssetReferences::Instance()->audioMixer->GetFloat("SFX", db);
    EXPECT_FLOAT_EQ(db, -80);
    AssetReferences::Instance()->audioMixer->GetFloat("BGM", db);
    EXPECT_FLOAT_EQ(db, 0);

    ASSERT_TRUE(engine::Input::PressButton("btnClose").Ok());
    EXPECT_EQ(small->ActivePopup(), nullptr);
    EXPECT_FALSE(small->blackFiller->ActiveSelf());

    // A new game scene reads the stored switch.
    harness.reset();
    // The old harness is destroyed before the new one is made; a plain assignment would build the
    // second while the first was still alive. The popups are looked up again afterwards, because
    // the earlier pointers belong to the old scene.
    harness = std::make_unique<testing_support::Harness>();
    Velloran::BuildGameHud();
    harness->Frames(1);
    ASSERT_TRUE(engine::Input::PressButton("btnSetting").Ok());
    EXPECT_FALSE(Velloran::FindPopupSetting()->btnSFX->IsOn());
    EXPECT_TRUE(Velloran::FindPopupSetting()->btnBGM->IsOn());
}

TEST_F(PopupTest, TheHomeButtonOpensTheHomePanel) {
    int homeShowed = 0;
    // Declared after the counter it captures by reference, so it is destroyed first.
    auto sub = Velloran::PopupHome::OnHomeShowed.Subscribe([&] { ++homeShowed; });
    ASSERT_TRUE(engine::Input::PressButton("btnHome").Ok());
    auto* home = Velloran::FindPopupHome();
    EXPECT_TRUE(home->IsShown());
    EXPECT_TRUE(home->mail->ActiveSelf());
    EXPECT_EQ(homeShowed, 1);
    ASSERT_FALSE(Screens().empty());
    EXPECT_EQ(Screens().back(), "PopupHome");
    ASSERT_TRUE(engine::Input::PressButton("btnPlay").Ok());
    EXPECT_FALSE(home->IsShown());
}

TEST_F(PopupTest, TheThanksPopupClosesItselfWhenItsAnimationEnds) {
    auto* small = Velloran::FindSmallPopupManager();
    small->ShowThanks();
    EXPECT_EQ(small->ActivePopup()->gameObject().Name(), "PopupThanks");
    // The two waits bracket the animation's end: the popup is still open at 1.0 second and gone by
    // 1.7.
    harness->Seconds(1.0);
    EXPECT_NE(small->ActivePopup(), nullptr);
    harness->Seconds(0.7);
    EXPECT_EQ(small->ActivePopup(), nullptr);
}

}  // namespace
}  // namespace shell_test
