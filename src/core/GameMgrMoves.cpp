#include <algorithm>

#include "core/BoardMath.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameCache.h"
#include "core/GameController.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/Progress.h"
#include "core/rules/Rules.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "items/TimedItemBomb.h"
#include "meta/ButtonBooster.h"
#include "shell/EventTracking.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"

namespace Velloran {

void GameMgr::ClickBranch(Branch* branch) {
    if (!branch || _isAnimating || IsShowingPopup()) return;
    // A lesson step takes one branch: the first tap of a step picks its cats up, the second moves
    // them. The step moves on only when the controller did that (it ignores taps while the board
    // slides in, for one).
    const bool pickUp = _state == GameState::TUT1_1 || _state == GameState::TUT2_1;
    const bool putDown = _state == GameState::TUT1_2 || _state == GameState::TUT2_2;
    if ((pickUp && branch->Index != 0) || (putDown && branch->Index != 1)) return;
    _idleTime = 0;
    const int movesBefore = _moveCount;
    _controller->HandleClickedBranch(branch);
    if (pickUp && _controller->SelectedBranch() != branch) return;
    if (putDown && _moveCount == movesBefore) return;
    switch (_state) {
        case GameState::TUT1_1:
            SetState(GameState::TUT1_2);
            break;
        case GameState::TUT1_2:
            SetState(GameState::NONE);
            _gameHint->HideTutorialPanel(1);
            _gameHint->HideTutorial();
            LogTutorialEnd("tut_1");
            break;
        case GameState::TUT2_1:
            SetState(GameState::TUT2_2);
            break;
        case GameState::TUT2_2:
            SetState(GameState::NONE);
            _gameHint->HideTutorialPanel(2);
            _gameHint->HideTutorial();
            LogTutorialEnd("tut_2");
            break;
        case GameState::NONE:
            break;
    }
}

void GameMgr::ReleaseBranch(Branch* branch) {
    ReleaseCompleted(branch);
}

void GameMgr::ReleaseCompleted(Branch* branch) {
    // Released once, whoever announces it first (the last landing or a lock wait).
    if (branch->IsReleasing) return;
    if (!_isChallenge) {
        branch->ReleaseAllCats();
        ReleaseCats(branch->MaxSpace());
        return;
    }
    branch->MarkedForRelease();
    // The challenge board leaves together once every branch with cats is marked.
    if (IsChallengeCleared()) ReleaseAllCats();
}

void GameMgr::ReleaseCats(int num) {
    int amount = _isChallenge ? BoardMath::ChallengeReleaseCoins(num) : num;
    _coinCollected += amount;
    Progress::Player().AddCoinImmediately(amount);
    EventTracking::EarnVirtualCurrency("coin", amount, "ingame", "complete_a_branch", "");
    SDKManager::Instance()->LogCoinEarned(amount, "complete_a_branch", "");
    int before = _catCount;
    _catCount -= num;
    engine::automation::Record(
        "game", {{"event", "ReleaseCats"}, {"num", num}, {"coins", amount}, {"catCount", _catCount}});
    if (num == before) {
        _coinCollected = 0;
        Win(0);
    }
}

void GameMgr::ReleaseAllCats() {
    _isAnimating = true;
    for (Branch* b : GameSpawner::Branches()) {
        b->HideItems();
        b->HideCatItems();
        if (!b->IsEmpty()) {
            ReleaseCats(b->CurrentCatCount());
            b->ReleaseAllCats();
        }
    }
    HideLooseItems();
    _gameHint->HideHand();
}

void GameMgr::WaitForAllCatsUnlocked(Branch* branch) {
    if (!branch) return;
    StartBoardRoutine(WaitForAllCatsUnlockedRoutine(branch));
}

engine::Routine GameMgr::WaitForAllCatsUnlockedRoutine(Branch* branch) {
    engine::Weak<Branch> weak(branch);
    for (int check = 0; check < 5; ++check) {
        Branch* b = weak.Get();
        if (!b) co_return;
        const auto& cats = b->Cats();
        bool anyLocked = std::any_of(cats.begin(), cats.end(), [](Cat* c) { return c->IsLocked(); });
        if (!anyLocked) {
            // Cats still flying in or a lift: a release now would hop cats that have not landed.
            // Their last landing announces the completion itself; otherwise it is released here.
            // A named awaitable: GCC 12 destroys some temporaries of a co_await expression twice.
            auto idle = engine::WaitUntil([weak] { return !weak.Get() || weak.Get()->IsIdle(); });
            co_await idle;
            b = weak.Get();
            if (b && b->IsCompleted() && !b->IsReleasing) ReleaseCompleted(b);
            co_return;
        }
        co_await engine::WaitForSeconds(0.5);
    }
}

void GameMgr::TriggerItem() {
    _itemCount -= 1;
    if (_itemCount == 0) {
        float delay = 1.5f;
        if (_currentMode == static_cast<int>(GameMode::Boom)) {
            delay = 0.5f;
            if (_catCount > 0) _isAnimating = false;
        } else if (_currentMode == static_cast<int>(GameMode::Ice)) {
            delay = 1.0f;
        }
        StartBoardRoutine(DelayedCall(delay, false, [this] { PlayEffectClearItem(); }));
        _currentMode = -1;
        OnGameModeLoaded.Invoke(-1);
        engine::automation::Record("game", {{"event", "OnGameModeLoaded"}, {"mode", -1}});
    }
    RecheckBranchesAfterItemTriggered();
}

void GameMgr::RecheckBranchesAfterItemTriggered() {
    for (Branch* b : GameSpawner::Branches())
        if (b->IsEligibleForReleaseButLocked() && !b->IsReleasing) WaitForAllCatsUnlocked(b);
}

void GameMgr::PlayEffectClearItem() {
    OnItemCleared.Invoke();
    engine::automation::Record("game", {{"event", "OnItemCleared"}});
}

void GameMgr::TriggerItem(ButtonBooster* booster) {
    if (BoostersRefused()) return;
    if (_currentMode >= 0) {
        std::string name(GameModeLog(static_cast<GameMode>(_currentMode)));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        LogUseBooster(name);
    }
    if (booster) {
        booster->DepleteOne();
        // The board has nothing left for it: the button comes back with the next obstacle level.
        booster->gameObject().SetActive(false);
        Progress::SaveGame();
        _idleTime = 0;
        _gameHint->HideTutorial();
    }
    for (Branch* b : GameSpawner::Branches())
        for (Cat* cat : b->Cats()) cat->TriggerItems();
}

bool GameMgr::AnyBombOnBoard(const std::function<bool(const TimedItemBomb&)>& test) const {
    for (Branch* b : GameSpawner::Branches())
        for (Cat* cat : b->Cats())
            if (auto* bomb = cat->gameObject().GetComponentInChildren<TimedItemBomb>(); bomb && test(*bomb))
                return true;
    return false;
}

void GameMgr::OnBombExplosionAbandoned() {
    if (_isWinning || _isBoardCleared || _catCount <= 0) return;
    if (AnyBombOnBoard([](const TimedItemBomb& bomb) { return bomb.IsExploding(); })) return;
    _isAnimating = false;
}

void GameMgr::ExplodeBomb() {
    // A bomb of a board that has been cleared meanwhile (a jump to another level) loses nothing.
    if (!AnyBombOnBoard([](const TimedItemBomb& bomb) { return !bomb.IsFinished() && bomb.Time <= 0; }))
        return;
    StartBoardRoutine(ExplodeBombRoutine());
}

engine::Routine GameMgr::ExplodeBombRoutine() {
    co_await engine::WaitForSeconds(_bombTimer);
    LogEndLevel(false, "boom");
    Lose();
}

bool GameMgr::IsOutOfMove() const {
    const auto& branches = GameSpawner::Branches();
    std::vector<Rules::BranchView> views;
    views.reserve(branches.size());
    for (Branch* b : branches) {
        // A branch whose cats are hopping out is the empty branch it is about to become (in
        // challenge play a marked branch keeps its cats until the board is complete).
        if (b->IsReleasing && !_isChallenge) {
            Rules::BranchView empty;
            empty.Capacity = b->MaxSpace();
            views.push_back(empty);
        } else {
            views.push_back(b->View());
        }
    }
    return Rules::IsOutOfMoves(views);
}

void GameMgr::CheckHint() {
    if (!IsOutOfMove()) return;
    _idleTime = 0;
    auto& player = Progress::Player();
    const char* hint = nullptr;
    if (player.CurrentLevel == 4 && _gameCache->Count() > 0) {
        hint = "booster_undo";
        _gameHint->ShowUndoBoosterHint();
    } else if (!_isBranchAdded && player.CurrentLevel > 4) {
        hint = "booster_branch";
        _gameHint->ShowBranchBoosterHint();
    } else if (_itemCount > 0 && _gameHint->IsBoosterItemAvailable()) {
        hint = "booster_item";
        _gameHint->ShowItemBoosterHint();
    }
    if (hint) {
        engine::automation::Record("hint", {{"name", hint}, {"reason", "out_of_moves"}});
        return;
    }
    engine::automation::Record("hint", {{"name", "retry"}, {"reason", "out_of_moves"}});
    if (_retryPopupRoutine) return;  // one popup is already on its way
    _retryPopupRoutine = StartBoardRoutine(DelayedCall(1.0f, false, [this] {
        _retryPopupRoutine = 0;
        // The board may have changed in that second (an undo gave moves back, a skip is winning);
        // a move still in flight checks again when it lands.
        if (IsAnimating() || IsShowingPopup() || !IsOutOfMove()) return;
        ShowRetryPopup();
    }));
}

void GameMgr::ShowRetryPopup() {
    if (auto* popups = PopupMgr::Instance()) popups->ShowRetry();
}

}  // namespace Velloran
