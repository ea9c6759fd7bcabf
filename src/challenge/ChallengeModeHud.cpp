/*
 * Swaps the HUD between normal and challenge play. BuildChallengeHud makes the two buttons and
 * hands them to a ChallengeModeHud component, which follows the two GameMgr events and lets
 * ShowMode switch the buttons and recolour the level label. A tap on the challenge button goes to
 * UnlockChallengeOnLevel, a tap on the back button to TryEndChallenge.
 */
#include "challenge/ChallengeModeHud.h"

#include "challenge/UnlockChallengeOnLevel.h"
#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

constexpr engine::Color LOCK_CAPTION{0.35f, 0.35f, 0.4f, 1};
constexpr engine::Color LABEL_ON_BACKDROP{1, 0.96f, 0.86f, 1};

}  // namespace

void ChallengeModeHud::Start() {
    _subscriptions.push_back(GameMgr::OnChallengeStarted.Subscribe([this] { ShowMode(true); }));
    _subscriptions.push_back(GameMgr::OnChallengeEnded.Subscribe([this] { ShowMode(false); }));
    // The events tell only of changes, so the mode already in force is read once here; with no
    // GameMgr yet the HUD starts in normal play.
    ShowMode(GameMgr::HasInstance() && GameMgr::Instance()->IsChallengeMode());
}

void ChallengeModeHud::OnDestroy() {
    // The handlers hold a bare `this`, so they must not outlive the component.
    _subscriptions.clear();
}

void ChallengeModeHud::TryEndChallenge() {
    if (!GameMgr::HasInstance()) return;
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr->IsWinTransitioning()) mgr->EndChallenge();
}

void ChallengeModeHud::ShowMode(bool challenge) {
    if (auto* o = btnChallenge.Get()) o->SetActive(!challenge);
    if (auto* o = btnBack.Get()) o->SetActive(challenge);
    if (auto* t = txtLevel.Get()) t->SetColor(challenge ? LABEL_ON_BACKDROP : UiKit::TEXT_DARK);
}

void BuildChallengeHud(engine::Transform& hud, engine::Text* txtLevel) {
    auto* modeHud = hud.gameObject().AddComponent<ChallengeModeHud>();
    modeHud->txtLevel = txtLevel;
    // Both buttons share this place, which is why ShowMode turns one off whenever it turns the
    // other on.
    const UiKit::Place corner{{1, 1}, {-120, -300}, {150, 150}};

    auto* challenge = UiKit::MakeButton(&hud, "btnChallenge", "ui/challenge", corner);
    auto* unlock = challenge->gameObject().AddComponent<UnlockChallengeOnLevel>();
    // The tap handler holds a weak reference and does nothing once the component is gone.
    engine::Weak<UnlockChallengeOnLevel> weakUnlock(unlock);
    UiKit::OnClick(challenge, [weakUnlock] {
        if (auto* u = weakUnlock.Get()) u->OnClick();
    });
    auto& face = challenge->transform();
    unlock->lockImage =
        &UiKit::Picture(&face, "imgLock", "ui/challenge_lock", {{0.5f, 0.5f}, {0, 0}, {150, 150}})
             ->gameObject();
    unlock->lockText =
        &UiKit::Label(&face, "txtLock", "Level 10", 40, {{0.5f, 0}, {0, -30}, {260, 60}}, LOCK_CAPTION)
             ->gameObject();
    auto* panel = UiKit::Node(&face, "levelPanel", {{0.5f, 0}, {0, -30}, {200, 60}});
    unlock->levelPanel = panel;
    unlock->levelText = UiKit::Label(&panel->transform(), "txtChallengeLevel", "", 44,
                                     {{0.5f, 0.5f}, {0, 0}, {200, 60}}, UiKit::TEXT_DARK);

    auto* back = UiKit::MakeButton(&hud, "btnBack", "ui/back", corner);
    UiKit::OnClick(back, [] { ChallengeModeHud::TryEndChallenge(); });

    modeHud->btnChallenge = &challenge->gameObject();
    modeHud->btnBack = &back->gameObject();
    // Matches normal play until Start applies the real mode.
    back->gameObject().SetActive(false);
}

}  // namespace Velloran
