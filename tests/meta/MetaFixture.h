/*
 * Builds a running game scene for each test and gives tests short ways to drive it and read it
 * back. SetUp puts the level files, the player and the commands in place first, then builds the
 * scene and HUD and lets them run for just over a second. Tests then act through Cmd and Tap, and
 * read results from State or the shared player.
 */
#pragma once

#include <memory>
#include <string>

#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "shell/GameHud.h"
#include "shell/ShellScenes.h"

namespace meta_test {

using shell_test::Json;

// Counts the shown coins as the data manager does in the game.
class CoinTicker : public engine::Component {
public:
    void Update() override { Velloran::Progress::Player().TickCoin(engine::Time::DeltaTime()); }
};

// The game scene with its HUD and popups on the board's fixture levels. Level 7 there is
// [0,0,1,1] [1,1] [0,0] [] (capacity 4): tapping branch 0 then 1 completes branch 1 with four cats.
class MetaTest : public shell_test::ShellTest {
protected:
    static constexpr int FOUR_CAT_LEVEL = 7;

    void SetUp() override {
        ShellTest::SetUp();
        // A fixed seed makes the engine's random draws repeat from run to run.
        engine::Random::Seed(1234);
        auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                              VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        // A failure here leaves SetUp at once, with player still null and no scene built.
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        player->CurrentLevel = FirstLevel();
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Sprite::ClearCache();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        engine::GameObject::Create("CoinTicker")->AddComponent<CoinTicker>();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    // SetUp reads this before it builds the scene, so a derived fixture overrides it to start on
    // another level.
    virtual int FirstLevel() const { return FOUR_CAT_LEVEL; }

    Json Cmd(const Json& command) {
        // The handler gets the whole object, so arguments such as the branch of a tap sit beside
        // "cmd"; at() throws when "cmd" is absent.
        return (*engine::automation::Find(command.at("cmd").get<std::string>()))(command);
    }
    Json State() { return Velloran::ShellStateJson(); }
    void Tap(int branch) { Cmd({{"cmd", "tap"}, {"branch", branch}}); }
    Velloran::GameMgr& Mgr() { return *Velloran::GameMgr::Instance(); }
    double Now() const { return engine::Time::TimeSinceStart(); }

    std::unique_ptr<Velloran::PlayerDataSO> player;
};

}  // namespace meta_test
