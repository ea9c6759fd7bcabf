/*
 * Checks the loading curtain and the pulsing fade by stepping the harness clock and sampling
 * alpha, active state and flags at chosen moments. The curtain tests share a fixture that builds
 * the boot scene and takes the curtain's instance from it; the fade test builds its own object.
 * Samples lie a little to either side of each expected change, so a changed duration shows up as a
 * failure.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "shell/FadeScript.h"
#include "shell/LoadingTransition.h"
#include "shell/ShellScenes.h"

namespace shell_test {
namespace {

class CurtainTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Velloran::BuildBootScene();
        harness->Frames(2);
        curtain = LoadingTransition::Instance();
        ASSERT_TRUE(curtain);
    }
    // A routine owner that stays active while the curtain hides itself.
    engine::Component& Runner() {
        // Created on first use and then reused. FadeScript serves here only as a component that
        // can host a routine.
        if (!runner) runner = engine::GameObject::Create("Runner")->AddComponent<Velloran::FadeScript>();
        return *runner;
    }
    // Gives the index of the last active design, or -1 when none is active.
    int Shown() {
        int shown = -1;
        for (std::size_t i = 0; i < curtain->activeOnShows.size(); ++i)
            if (curtain->activeOnShows[i]->ActiveSelf()) shown = static_cast<int>(i);
        return shown;
    }

    LoadingTransition* curtain = nullptr;
    Velloran::FadeScript* runner = nullptr;
};

TEST_F(CurtainTest, RegistersOnceHiddenAndShowsOneDesignByClampedIndex) {
    EXPECT_TRUE(curtain->IsRegistered());
    EXPECT_FALSE(curtain->gameObject().ActiveSelf());
    struct Case {
        // A negative index is raised to 0, but one past the last design is not lowered: 2 and 7
        // show the curtain with no design on it.
        int index, shown;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, -1}, {7, -1}};
    for (auto& c : cases) {
        curtain->Show(c.index);
        EXPECT_TRUE(curtain->gameObject().ActiveSelf());
        EXPECT_EQ(Shown(), c.shown) << c.index;
        curtain->Hide();
    }
}

TEST_F(CurtainTest, LoadingInFadesOnRealTimeThenWaitsAndLoadingOutRunsTheAction) {
    bool done = false, acted = false;
    // The pointers are passed as parameters because a coroutine keeps its parameters in its frame,
    // while captures would die with the temporary lambda.
    Runner().StartRoutine([](LoadingTransition* t, bool* done, bool* acted) -> engine::Routine {
        co_await t->LoadingIn(0);
        *done = true;
        co_await t->LoadingOut([acted] { *acted = true; });
    }(curtain, &done, &acted));
    engine::Time::SetTimeScale(0);  // an ad pauses the game; the curtain runs on real time
    harness->Seconds(0.15);
    // Half opacity at 0.15 s means a fade of 0.3 s. The wait of 1 s then ends at about 1.3 s and
    // the action runs at about 1.8 s.
    EXPECT_NEAR(curtain->canvasGroup->Alpha, 0.5f, 0.06f);
    EXPECT_TRUE(curtain->graphicRaycaster->RaycastTarget);
    harness->Seconds(0.2);
    EXPECT_FLOAT_EQ(curtain->canvasGroup->Alpha, 1);
    EXPECT_FALSE(done);
    harness->Seconds(1.0);  // delay_after_in_load_before_ads
    EXPECT_TRUE(done);
    EXPECT_FALSE(acted);
    harness->Seconds(0.5);  // delay_after_ads_to_action
    EXPECT_TRUE(acted);
    EXPECT_FALSE(curtain->graphicRaycaster->RaycastTarget);
    harness->Seconds(0.35);
    EXPECT_FALSE(curtain->gameObject().ActiveSelf());
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(CurtainTest, ItHidesItselfAfterTwiceTheWaitAndASecond) {
    curtain->Show(0);
    // Twice the 1 s wait plus a second is 3 s, sampled at 2.9 s and 3.1 s.
    harness->Seconds(2.9);
    EXPECT_TRUE(curtain->gameObject().ActiveSelf());
    harness->Seconds(0.2);
    EXPECT_FALSE(curtain->gameObject().ActiveSelf());
}

TEST_F(ShellTest, FadeScriptPulsesBetweenItsValuesCarryingLeftoverTime) {
    // Created inactive so that the fields are set before enabling starts the pulse.
    auto* go = engine::GameObject::Create("Pulse", nullptr, false);
    auto* image = go->AddComponent<engine::Image>();
    auto* fade = go->AddComponent<Velloran::FadeScript>();
    fade->img = image;
    fade->delay = 0.5f;
    fade->time = 1.0f;
    fade->fromTo = {0.2f, 1.0f};
    fade->delayEach = {0.25f, 0.5f};
    image->SetAlpha(0.7f);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(image->Alpha(), 0);
    // Times after enabling: delay 0.5, up to 1.5, high until 1.75, down to 2.75, low until 3.25, up again.
    struct Check {
        double at;
        float alpha;
    } checks[] = {{0.25, 0}, {1.0, 0.6f}, {1.6, 1.0f}, {2.25, 0.6f}, {3.0, 0.2f}, {3.75, 0.6f}};
    double now = 0;
    for (auto& c : checks) {
        // Rounded because the differences are inexact: 2.25 - 1.6 should give 39 frames but can
        // land just below.
        harness->Frames(static_cast<int>(std::lround((c.at - now) * 60)));
        now = c.at;
        // Alpha moves 0.8 a second, about 0.013 a frame, so the tolerance allows one frame of
        // drift but not two.
        EXPECT_NEAR(image->Alpha(), c.alpha, 0.02f) << c.at;
    }
    go->SetActive(false);
    go->SetActive(true);  // starts over
    EXPECT_FLOAT_EQ(image->Alpha(), 0);
}

}  // namespace
}  // namespace shell_test
