#pragma once

#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/PopupComplete.h"
#include "meta/PopupCongrats.h"
#include "meta/PopupWin.h"
#include "meta/UICoinMgr.h"
#include "shell/GameHud.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace meta_test {

using shell_test::AfValues;
using shell_test::Json;
using Velloran::GameMgr;
using Velloran::PopupComplete;
using Velloran::PopupWin;

// The game scene with the shell on the board's fixture levels and the shipped skin catalogue, so
// that the unlock sets are the game's own.
class LevelEndTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::Random::Seed(99);
        auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                              VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<Velloran::PlayerDataSO>();
        ASSERT_TRUE(Velloran::LoadContentFromResources(*player).Ok());
        player->InitData();
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::LoadShellSkeletons();
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Sprite::ClearCache();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    GameMgr& Mgr() { return *GameMgr::Instance(); }
    Json Shell() { return Velloran::ShellStateJson(); }
    Json WinState() { return Shell().value("winPopup", Json()); }

    // Plays `level` with `unlocked` levels won before it and wins it (by the skip booster when
    // asked), up to the moment the win popup has opened.
    void WinLevel(int level, int unlocked, bool skip = false) {
        Mgr().GotoLevel(level);
        player->UnlockedLevel = unlocked;
        harness->Seconds(1.2);
        if (skip)
            Mgr().NextLevel(nullptr);
        else
            Mgr().ForceNext();
        harness->Seconds(2.3);
        coinsBeforePopup = player->CurrentCoin;
        Drain();
        events.clear();
        // To the frame it opens in, so that the tests can time from it.
        for (int f = 0; f < 30 && Shell()["popup"] != "PopupWin"; ++f) harness->Frames(1);
        ASSERT_EQ(Shell()["popup"], "PopupWin");
    }

    // Waits for the named button to show and presses it.
    void PressWhenShown(const char* name, double limit = 5) {
        for (double t = 0; t < limit && !engine::Button::Find(name); t += 0.05) harness->Seconds(0.05);
        ASSERT_TRUE(engine::Input::PressButton(name).Ok()) << name;
    }

    std::vector<int> Bursts(const char* origin) {
        Drain();
        std::vector<int> out;
        for (auto& e : events)
            if (e.value("kind", "") == "coin_burst" && e.value("burst", "") == origin)
                out.push_back(e["count"]);
        return out;
    }

    std::unique_ptr<Velloran::PlayerDataSO> player;
    int coinsBeforePopup = 0;
};

}  // namespace meta_test
