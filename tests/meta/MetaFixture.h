#pragma once

#include <memory>
#include <string>

#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/platform/Device.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/GameHud.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace meta_test {

using shell_test::Json;

// The game scene with the shell's HUD and popups on the board's fixture levels, the progress in
// memory and the store page's opener answered by the test.
class MetaTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::Random::Seed(1234);
        auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                              VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        player->CurrentLevel = startLevel;
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Sprite::ClearCache();
        engine::Device::OverrideUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        StartScene();
    }

    // A new run of the game scene, as after a restart of the app (the preferences and the
    // analytics record stay).
    void RestartApp() {
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
        testing_support::InstallFakeAnalytics(analytics);
        StartScene();
    }

    void StartScene() {
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    Json State() { return Velloran::ShellStateJson(); }
    std::string Text(const engine::Weak<engine::Text>& text) { return text ? text->GetText() : "<none>"; }
    bool Active(const char* button) { return engine::Button::Find(button) != nullptr; }
    Velloran::GameMgr& Game() { return *Velloran::GameMgr::Instance(); }

    int startLevel = 6;
    std::unique_ptr<Velloran::PlayerDataSO> player;
    std::vector<std::string> opened;
};

}  // namespace meta_test
