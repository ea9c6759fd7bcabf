#include "tests/shell/ShellFixture.h"

#include <array>
#include <cstdint>

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Backend.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "shell/GameHud.h"
#include "shell/PopupHome.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace shell_test {
namespace {

using Velloran::GameMgr;
using Velloran::PopupMgr;

// The board's game scene with the shell's HUD and popups, on the board's fixture levels.
class GameSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::Random::Seed(1234);
        auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                              VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        player->CurrentLevel = 6;
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        // The built art, for the tests that look at a picture.
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Sprite::ClearCache();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        harness->Frames(1);
        harness->Seconds(1.1);
    }
    Json State() { return (*engine::automation::Find("state"))(Json{{"cmd", "state"}}); }
    void Tap(int branch) { (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", branch}}); }
    GameMgr& Mgr() { return *GameMgr::Instance(); }

    std::unique_ptr<Velloran::PlayerDataSO> player;
};

TEST_F(GameSceneTest, AWinOpensTheWinPopupThatBlocksPlayUntilItContinues) {
    int level = player->CurrentLevel;
    Mgr().NextLevel(nullptr);  // skip: every cat leaves and the level is won
    harness->Seconds(2.7);
    EXPECT_EQ(Velloran::ShellStateJson()["popup"], "PopupWin");
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1);
    EXPECT_TRUE(Mgr().IsShowingPopup());
    EXPECT_TRUE(Velloran::GameSpawner::Branches().empty());  // cleared, next level not built yet

    ASSERT_TRUE(engine::Input::PressButton("btnCollect").Ok());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    EXPECT_TRUE(Velloran::ShellStateJson()["popup"].is_null());
    harness->Seconds(1.2);
    EXPECT_EQ(player->CurrentLevel, level + 1);
    EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
    EXPECT_EQ(Count("popup_layer"), 2);
}

TEST_F(GameSceneTest, TheRetryPopupRestartsTheLevel) {
    PopupMgr::Instance()->ShowRetry();
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1);
    ASSERT_TRUE(engine::Input::PressButton("btnRetry").Ok());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    // The board's retry asks for an ad: the game's gate let it through.
    auto shown = analytics->AttributionNamed("show_interstitial");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Values, (AfValues{{"placement", "click_retry"}}));
    harness->Seconds(1.8);
    EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
}

// A restart from the retry popup ends the level as lost with "retry"; the level then counts as
// played, so its next end (a win) is no first play, while the level after it is.
TEST_F(GameSceneTest, FirstPlayFollowsTheLastPlayedLevelAcrossARestartAndAWin) {
    int level = player->CurrentLevel;
    PopupMgr::Instance()->ShowRetry();
    ASSERT_TRUE(engine::Input::PressButton("btnRetry").Ok());
    harness->Seconds(1.8);
    Mgr().ForceNext();
    harness->Seconds(2.7);
    ASSERT_TRUE(engine::Input::PressButton("btnCollect").Ok());
    harness->Seconds(1.2);
    Mgr().ForceNext();
    harness->Frames(1);

    struct End {
        std::string level, success, firstPlay, cause;
        bool operator==(const End&) const = default;
    };
    auto text = [](const testing_support::AnalyticsRecord::Event& e, const char* key) {
        auto v = e.Value(key);
        return v ? std::get<std::string>(*v) : std::string("-");
    };
    std::vector<End> ends;
    for (const auto* e : analytics->Named("level_end"))
        ends.push_back(
            {text(*e, "level"), text(*e, "success"), text(*e, "is_first_play"), text(*e, "lose_cause")});
    std::string l = std::to_string(level), next = std::to_string(level + 1);
    EXPECT_EQ(ends,
              (std::vector<End>{
                  {l, "false", "true", "retry"}, {l, "true", "false", "-"}, {next, "true", "true", "-"}}));
    std::vector<std::string> ups;
    for (const auto* e : analytics->Named("level_up")) ups.push_back(text(*e, "level"));
    EXPECT_EQ(ups, (std::vector<std::string>{l, next}));
}

TEST_F(GameSceneTest, ABoosterRequestWhileCatsMoveIsDropped) {
    auto booster = std::make_shared<Velloran::BoosterPackSO>();
    Mgr().ClearLevel();  // the board is busy clearing
    ASSERT_TRUE(Mgr().IsAnimating());
    PopupMgr::Instance()->ShowBooster(booster);
    EXPECT_TRUE(Velloran::ShellStateJson()["popup"].is_null());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
}

TEST_F(GameSceneTest, TheHudButtonsAreOnScreenOnTallAndShortPhones) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{720, 960}}) {
        engine::Screen::SetSize(w, h);
        harness->Frames(1);
        for (const char* name : {"btnHome", "btnSetting"}) {
            auto* button = engine::Button::Find(name);
            ASSERT_TRUE(button) << name;
            engine::Input::TapScreen(name[3] == 'H' ? 40.0f : static_cast<float>(w) - 40.0f, 40.0f);
            EXPECT_EQ(engine::Input::LastObject(), &button->gameObject()) << name << " at " << w << "x" << h;
            if (auto* home = Velloran::FindPopupHome(); home->IsShown()) home->Hide();
            if (auto* small = Velloran::FindSmallPopupManager()) small->HidePopup();
        }
    }
}

// The HUD's retry control opens the retry popup, unless the board is busy; it is where a thumb
// finds it on tall, short and wide screens.
TEST_F(GameSceneTest, TheHudRetryButtonOpensTheRetryPopupUnlessTheBoardIsBusy) {
    ASSERT_TRUE(engine::Input::PressButton("btnRetryHud").Ok());
    EXPECT_EQ(Velloran::ShellStateJson()["popup"], "PopupRetry");
    ASSERT_TRUE(engine::Input::PressButton("btnRetry").Ok());
    EXPECT_EQ(Count("game", "event", "OnLevelRestarted"), 1);
    harness->Seconds(1.8);

    Tap(0);
    Tap(4);  // cats in flight
    ASSERT_TRUE(Mgr().IsAnimating());
    ASSERT_TRUE(engine::Input::PressButton("btnRetryHud").Ok());
    EXPECT_TRUE(Velloran::ShellStateJson()["popup"].is_null());
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);

    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{720, 960}}) {
        engine::Screen::SetSize(w, h);
        harness->Frames(1);
        float unit = static_cast<float>(w) / 1440.0f;  // the HUD matches the screen's width
        engine::Input::TapScreen(static_cast<float>(w) - 300 * unit, 120 * unit);
        auto* button = engine::Button::Find("btnRetryHud");
        ASSERT_TRUE(button);
        EXPECT_EQ(engine::Input::LastObject(), &button->gameObject()) << w << "x" << h;
    }
}

// On an offscreen picture the retry button shows its art: the orange disc with the white arrow
// round its middle, like the HUD's other buttons, not a placeholder.
TEST_F(GameSceneTest, TheHudRetryButtonIsDrawnWithItsArt) {
    auto backend = engine::CreateBackend(engine::BackendKind::Offscreen, {});  // 540 x 960
    if (!backend) GTEST_SKIP() << backend.Error();
    harness->Frames(1);
    backend.Value()->Render();
    engine::FramePixels px = backend.Value()->Capture();
    ASSERT_EQ(px.Width, 540);
    // 0.375 pixels per reference unit: the button's centre is at (427.5, 45), 56 pixels across,
    // the arrow's ring about 11 pixels round the middle of its picture.
    auto rgb = [&](int x, int y) {
        std::uint32_t v = px.At(x, y);
        return std::array<int, 3>{int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
    };
    auto disc = rgb(427, 40);
    EXPECT_GT(disc[0], 200);
    EXPECT_GT(disc[1], 120);
    EXPECT_LT(disc[2], 110) << disc[0] << " " << disc[1] << " " << disc[2];
    int white = 0;
    for (int x = 410; x <= 445; ++x)
        if (auto c = rgb(x, 44); c[0] > 230 && c[1] > 230 && c[2] > 230) ++white;
    EXPECT_GE(white, 4) << "the arrow crosses the button's middle row twice";
}

}  // namespace
}  // namespace shell_test
