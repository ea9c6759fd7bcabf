/*
 * Takes back the last cached move by sending its cats from the branch they reached to the one they
 * left. If that branch still holds cats, the controller moves them straight back. If it is empty,
 * it is first refilled with cats, the coins are charged again, and the return move waits in a
 * board routine. Until that wait ends, both branches are held in an animation state and room is
 * reserved on the target; the routine lifts both before it calls the controller.
 */
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/CatMgr.h"
#include "core/GameCache.h"
#include "core/GameController.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/Motion.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "meta/ButtonBooster.h"
#include "shell/SDKManager.h"

namespace Velloran {

void GameMgr::UndoMove(ButtonBooster* booster) {
    // Refusing here, before anything is logged or spent, keeps a booster from being used up when
    // there is no move to take back.
    if (BoostersRefused() || !_gameCache->LastMove()) return;
    // A copy, so the values hold whatever the calls below do to the cache.
    CacheMove move = *_gameCache->LastMove();
    auto& player = Progress::Player();
    if (player.CurrentLevel == 4) {
        _gameHint->HideTutorial();
        LogTutorialEnd("tut_4");
    }
    _gameHint->HideHand();

    OnUndoBoosterUsed.Invoke();
    engine::automation::Record("game", {{"event", "OnUndoBoosterUsed"}});
    LogUseBooster("undo");
    if (booster) {
        booster->DepleteOne();
        Progress::SaveGame();
    }
    _controller->DeselectCatsIfBranchValid();

    const auto& branches = GameSpawner::Branches();
    // An index outside the current branch list gives null, which ends the undo below.
    auto at = [&](int i) {
        return i >= 0 && i < static_cast<int>(branches.size()) ? branches[static_cast<std::size_t>(i)]
                                                               : nullptr;
    };
    // The roles are swapped: the cats start from the move's destination.
    Branch* start = at(move.branchTo.Index);
    Branch* target = at(move.branchFrom.Index);
    if (!start || !target) return;

    if (!start->IsEmpty()) {
        // A waiting branch broken up by the undo plays on as an ordinary one.
        if (_isChallenge && (start->IsPreCompleted || start->IsReleasing)) start->UnmarkedForRelease();
        _controller->MoveCats(move.catMoveCount, start, target);
        return;
    }

    // The move completed the branch and its cats have left: rebuild it full, take the coins back,
    // then send the moved cats home.
    int capacity = start->MaxSpace();
    // One type serves the whole refill, taken from the first moved cat; with no cached cats it is
    // 0.
    int type = move.cats.empty() ? 0 : move.cats.front().type;
    for (int i = 0; i < capacity; ++i) {
        Cat* cat = CatMgr::Instance() ? CatMgr::Instance()->Get(type) : nullptr;
        if (!cat) break;
        start->AddCat(cat);
        engine::Vec3 slot = start->SpawnLocalPosition[static_cast<std::size_t>(i)];
        // Each cat starts half a unit above its slot and drops onto it in 0.25 seconds.
        cat->Spawn(type, slot + engine::Vec3{0, 0.5f, 0}, capacity);
        cat->transform().SetLocalRotation(0);
        engine::automation::Record(
            "smoke", {{"x", cat->transform().Position().x}, {"y", cat->transform().Position().y}});
        cat->Jump();
        engine::Weak<Cat> weak(cat);
        auto motion = Motion::Make(slot.y + 0.5f, slot.y, 0.25f, Motion::Ease::InQuad);
        motion.OnUpdate = [weak, slot](float y) {
            if (Cat* c = weak.Get()) c->transform().SetLocalPosition({slot.x, y, slot.z});
        };
        motion.OnComplete = [weak] {
            if (Cat* c = weak.Get()) c->Land();
        };
        Motion::Play(cat, std::move(motion));
    }
    // Mirrors ReleaseCats in normal play: a branch of 4 took 4 off the cat count and paid 4 coins,
    // so both are reversed.
    _catCount += capacity;
    _coinCollected -= capacity;
    player.AddCoinImmediately(-capacity);
    Progress::SaveGame();
    SDKManager::Instance()->LogCoinSpent(capacity, "revoke_undo", "");
    start->BeginAnimation();
    target->BeginAnimation();
    // Half a second outlasts the 0.25 second drop, so the refilled cats have landed before some of
    // them leave.
    MoveCatsWithDelay(start, target, move.catMoveCount, 0.5f);
}

void GameMgr::MoveCatsWithDelay(Branch* from, Branch* to, int catCount, float delay) {
    // The cats' room on `to` is theirs from now on: a move in the meantime must not take it.
    if (StartBoardRoutine(MoveCatsWithDelayRoutine(from, to, catCount, delay))) to->ReserveSpace(catCount);
}

engine::Routine GameMgr::MoveCatsWithDelayRoutine(Branch* from, Branch* to, int catCount, float delay) {
    // Either branch may be gone after the wait, so they are held weakly and looked up again.
    engine::Weak<Branch> f(from), t(to);
    co_await engine::WaitForSeconds(delay);
    Branch* a = f.Get();
    Branch* b = t.Get();
    if (!a || !b) co_return;
    a->EndAnimation();
    b->EndAnimation();
    // Freed just before the move, so the room is open to the cats it was kept for.
    b->FreeReservedSpace(catCount);
    Progress::Player().MatchCoin();
    _controller->MoveCats(catCount, a, b);
}

}  // namespace Velloran
