/*
 * Decides whether challenge play is open and keeps its button up to date. Start and each
 * OnLevelStarted lead to Refresh, which updates the button, and to AnnounceFirstUnlock, which
 * raises OnChallengeUnlocked a single time. Listeners must subscribe before that, as the
 * announcement isn't repeated.
 */
#include "challenge/UnlockChallengeOnLevel.h"

#include <string>

#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "shell/IngameNotify.h"

namespace Velloran {

bool UnlockChallengeOnLevel::IsUnlocked(int unlockLevel) {
    // With the default of 11, CurrentLevel 10 is still locked and 11 is open.
    return Progress::Player().CurrentLevel >= unlockLevel;
}

bool UnlockChallengeOnLevel::TryStartChallenge(int unlockLevel) {
    // Not while a win plays out: the level is already counted and its popup is on its way.
    if (GameMgr::HasInstance() && GameMgr::Instance()->IsWinTransitioning()) return true;
    if (!IsUnlocked(unlockLevel)) {
        engine::automation::Record("game", {{"event", "ChallengeLocked"}});
        if (IngameNotify::instance) IngameNotify::instance->ThrowChallengeLocked();
        return false;
    }
    // False stands for locked alone: true comes back even when there is no GameMgr to start
    // anything.
    if (GameMgr::HasInstance()) GameMgr::Instance()->StartChallenge();
    return true;
}

void UnlockChallengeOnLevel::Start() {
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int) {
        Refresh();
        AnnounceFirstUnlock();
    }));
    // The button shows the next challenge level, which a challenge win moves on.
    _subscriptions.push_back(GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { Refresh(); }));
    Refresh();
    AnnounceFirstUnlock();
}

void UnlockChallengeOnLevel::OnDestroy() {
    _subscriptions.clear();
}

void UnlockChallengeOnLevel::Refresh() {
    const bool unlocked = IsUnlocked(unlockLevel);
    if (auto* o = lockImage.Get()) o->SetActive(!unlocked);
    if (auto* o = lockText.Get()) o->SetActive(!unlocked);
    if (auto* o = levelPanel.Get()) o->SetActive(unlocked);
    // A ChallengeLevel of 0 shows as 1.
    if (auto* t = levelText.Get()) t->SetText(std::to_string(Progress::Player().ChallengeLevel + 1));
}

void UnlockChallengeOnLevel::AnnounceFirstUnlock() {
    if (!IsUnlocked(unlockLevel) || engine::Preferences::GetInt(UNLOCK_ANNOUNCED_PREF, 0) == 1) return;
    // Stored before the event goes out, so a handler that leads back here finds the unlock already
    // announced.
    engine::Preferences::SetInt(UNLOCK_ANNOUNCED_PREF, 1);
    engine::automation::Record("game", {{"event", "OnChallengeUnlocked"}});
    OnChallengeUnlocked.Invoke();
}

}  // namespace Velloran
