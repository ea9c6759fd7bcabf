#pragma once

#include <string>

#include "challenge/UnlockChallengeOnLevel.h"
#include "core/TurnOffTutorialOnClick.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "shell/AudioManager.h"
#include "shell/GameHud.h"
#include "shell/PopupMgr.h"
#include "tests/core/BoardFixture.h"
#include "tests/shell/ShellFixture.h"

namespace Velloran::testing {

// The game scene with its HUD on the challenge fixture levels (tests/data/challenge) and the core
// fixture's normal levels, with silent clips so the music can be asked what plays.
class ChallengeTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        shell_test::UseSilentSounds();
        auto status = SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                    VELLORAN_TEST_DATA_DIR "/challenge/flow_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
    }

    // Builds the scene and its HUD with the player on normal level `level`, lets the board slide in.
    void StartNormal(int level) {
        player->CurrentLevel = level;
        BuildGameScene();
        BuildGameHud();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    // Enters challenge play at progress `challengeLevel` through the HUD's button and lets the
    // restart and the slide-in pass.
    void StartChallengeAt(int challengeLevel, int normalLevel = 11) {
        player->ChallengeLevel = challengeLevel;
        StartNormal(normalLevel);
        ASSERT_TRUE(Press("btnChallenge").Ok());
        harness->Seconds(0.5 + 1.1);
    }

    // The button's click, as a tap on it gives (an error when it is hidden or switched off).
    engine::Status Press(const std::string& button) { return engine::Input::PressButton(button); }

    // Taps `from` then `to`, and lets the cats land. The overlay of an obstacle's first level takes
    // the first press, so a player taps it away first.
    void Move(int from, int to, double settle = 0.8) {
        if (TurnOffTutorialOnClick::IsShowing()) {
            Tap(from);
            harness->Frames(1);
        }
        Tap(from);
        harness->Frames(1);
        Tap(to);
        harness->Seconds(settle);
    }

    bool Playing(AudioManager::SoundID id) {
        return AudioManager::Instance()->IsPlaying(id, AudioManager::SoundType::BGM);
    }
    bool Active(const std::string& name) {
        auto* o = engine::FindObject(name);
        return o && o->ActiveInHierarchy();
    }
    std::string ShownPopup() {
        auto* popup = PopupMgr::Instance() ? PopupMgr::Instance()->CurrentPopup() : nullptr;
        return popup ? popup->Name() : "";
    }
};

}  // namespace Velloran::testing
