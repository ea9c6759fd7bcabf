#pragma once

#include "tests/meta/MetaFixture.h"

#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrackEntry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/PopupComplete.h"
#include "meta/PopupCongrats.h"
#include "meta/PopupWin.h"
#include "meta/UICoinMgr.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace meta_test {

using shell_test::AfValues;
using shell_test::Json;
using Velloran::GameMgr;
using Velloran::PopupComplete;
using Velloran::PopupWin;

// The game scene with the shell, on the shipped skin catalogue so that the unlock sets are the
// game's own.
class LevelEndTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        ASSERT_TRUE(Velloran::LoadContentFromResources(*player).Ok());
        player->InitData();
    }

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

    int coinsBeforePopup = 0;
};

}  // namespace meta_test
