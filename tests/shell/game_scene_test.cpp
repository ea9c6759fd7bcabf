#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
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
        Velloran::Outbound::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        harness->Frames(1);
        harness->Seconds(1.1);
    }
    Json State() { return (*engine::automation::Find("state"))(Json{{"cmd", "state"}}); }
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

    ASSERT_TRUE(engine::Input::PressButton("btnContinue").Ok());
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
    EXPECT_EQ(Outbound("SDKManager.ShowInterstitial"), 1);  // the board's retry asks for an ad
    harness->Seconds(1.8);
    EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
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

}  // namespace
}  // namespace shell_test
