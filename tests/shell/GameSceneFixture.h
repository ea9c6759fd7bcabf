#pragma once

#include <memory>

#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "shell/GameHud.h"
#include "shell/ShellScenes.h"

namespace shell_test {

// The board's game scene with the shell's HUD and popups, on the board's fixture levels.
class GameSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BeforeScene();
        engine::Random::Seed(1234);
        auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                              VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        player->CurrentLevel = FirstLevel();
        PreparePlayer(*player);
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        // The built art, for the tests that look at a picture.
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Sprite::ClearCache();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        AfterScene();
        harness->Frames(1);
        harness->Seconds(1.1);
    }
    // The level the scene starts on, and hooks around the building of the scene.
    virtual int FirstLevel() const { return 6; }
    virtual void BeforeScene() {}
    // The new player before the scene is built on it (content, progress).
    virtual void PreparePlayer(Velloran::PlayerDataSO&) {}
    virtual void AfterScene() {}

    Json State() { return (*engine::automation::Find("state"))(Json{{"cmd", "state"}}); }
    void Tap(int branch) { (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", branch}}); }
    Velloran::GameMgr& Mgr() { return *Velloran::GameMgr::Instance(); }

    std::unique_ptr<Velloran::PlayerDataSO> player;
};

}  // namespace shell_test
