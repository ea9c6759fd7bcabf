/*
 * Lets an automation driver play and inspect the board through named commands that take and return
 * JSON. The handlers turn arguments into calls on GameMgr, the challenge buttons or the input
 * layer, and report refusals by throwing CommandError. A separate group of helpers builds the
 * state snapshot from the inside out: cats, then branches, then the whole game. The snapshot also
 * works without a game manager, while the other commands need one.
 */
#include "core/BoardCommands.h"

#include <climits>

#include "challenge/ChallengeModeHud.h"
#include "challenge/UnlockChallengeOnLevel.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/CatSkinHandler.h"
#include "core/GameCache.h"
#include "core/GameController.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "items/ItemState.h"

namespace Velloran {
namespace {

using engine::automation::CommandError;
using engine::automation::Json;

// Throws when there is no instance, so handlers can use the result without a null check.
GameMgr* Manager() {
    if (!GameMgr::HasInstance()) throw CommandError("no game scene is running");
    return GameMgr::Instance();
}

Json Position(engine::Vec3 p) {
    return Json{{"x", p.x}, {"y", p.y}};
}

Json CatJson(const Cat* cat) {
    Json c = Json::object();
    c["type"] = cat->Type;
    // A negative ItemType means the cat has no item; it becomes null and is not cast to the enum.
    c["itemType"] = cat->ItemType < 0 ? Json(nullptr) : Json(ToString(static_cast<ItemType>(cat->ItemType)));
    c["locked"] = cat->IsLocked();
    c["jumping"] = cat->IsJumping();
    c["finished"] = cat->IsFinished();
    // The catalogue skin it shows, by asset name (null for a cat the catalogue does not dress).
    const CatSkinHandler* skin = cat->SkinHandler();
    c["skin"] = skin && !skin->SkinAsset().empty() ? Json(skin->SkinAsset()) : Json(nullptr);
    // The live position, which differs from the branch's slot position while the cat is moving.
    auto p = cat->transform().Position();
    c["x"] = p.x;
    c["y"] = p.y;
    c["items"] = ItemsJson(cat->gameObject());
    return c;
}

Json BranchJson(const Branch* b) {
    Json j = Json::object();
    j["index"] = b->Index;
    j["left"] = b->IsLeftSided();
    auto p = b->transform().Position();
    j["x"] = p.x;
    j["y"] = p.y;
    j["capacity"] = b->MaxSpace();
    j["animating"] = b->AnimatingObjects;
    j["preCompleted"] = b->IsPreCompleted;
    j["releasing"] = b->IsReleasing;
    j["locked"] = b->IsLocked();
    Json slots = Json::array();
    // One entry per slot, root first, whether or not a cat sits there. During a lift these keep
    // the old height until MoveUp ends, while the y above follows the branch.
    for (auto& s : b->SpawnScreenPositions) slots.push_back(Position(s));
    j["slots"] = std::move(slots);
    j["items"] = ItemsJson(b->gameObject());
    Json cats = Json::array();
    // Same root-to-tip order as the slots, so the last entry is the cat RemoveOuter would take.
    for (const Cat* c : b->Cats()) cats.push_back(CatJson(c));
    j["cats"] = std::move(cats);
    return j;
}

// Builds the full snapshot. Without a manager the same top-level keys are still written, with
// null, -1, false or 0, so a reader need not test whether a key exists.
Json State() {
    Json s = Json::object();
    auto& world = engine::World::Get();
    s["scene"] = world.ActiveScene().Name();
    s["time"] = engine::Time::TimeSinceStart();
    s["frame"] = engine::Time::FrameCount();
    auto& player = Progress::Player();
    s["level"] = player.CurrentLevel;
    GameMgr* mgr = GameMgr::HasInstance() ? GameMgr::Instance() : nullptr;
    s["record"] = mgr ? mgr->RecordIndex() : -1;
    s["challenge"] = mgr && mgr->IsChallengeMode();
    s["challengeLevel"] = player.ChallengeLevel;
    if (mgr) {
        Json f = Json::object();
        f["state"] = ToString(mgr->State());
        f["catCount"] = mgr->CatCount();
        f["moveCount"] = mgr->MoveCount();
        f["itemCount"] = mgr->ItemCount();
        f["mode"] = mgr->CurrentMode();
        f["coinCollected"] = mgr->CoinCollected();
        f["boosterUsed"] = mgr->BoosterUsed();
        f["isAnimating"] = mgr->IsAnimating();
        f["isWinning"] = mgr->IsWinTransitioning();
        f["popups"] = mgr->ShowingPopupCount();
        f["playTime"] = mgr->PlayTime();
        f["idleTime"] = mgr->IdleTime();
        f["lastLevel"] = mgr->LastLevel();
        f["isBranchAdded"] = mgr->IsBranchAdded();
        f["modeLesson"] = mgr->IsModeLessonShowing();
        s["flow"] = std::move(f);
        Branch* selected = mgr->Controller() ? mgr->Controller()->SelectedBranch() : nullptr;
        s["selected"] = selected ? Json(selected->Index) : Json(nullptr);
        // The cache can be absent even when the manager exists; that reads as nothing to undo.
        s["undo"] = mgr->Cache() ? mgr->Cache()->Count() : 0;
    } else {
        s["flow"] = nullptr;
        s["selected"] = nullptr;
        s["undo"] = 0;
    }
    Json branches = Json::array();
    // Challenge play: the branches whose cats wait, cheering, for the rest of the board.
    Json marked = Json::array();
    for (const Branch* b : GameSpawner::Branches()) {
        branches.push_back(BranchJson(b));
        // IsReleasing alone is not enough: outside challenge play it is also set during the hops
        // of an ordinary release.
        if (mgr && mgr->IsChallengeMode() && b->IsReleasing && !b->IsEmpty()) marked.push_back(b->Index);
    }
    s["branches"] = std::move(branches);
    s["challengeMarked"] = std::move(marked);
    s["hint"] = HintStateJson();
    s["player"] = Json::parse(player.ToJson());
    // Written after the parsed object is stored, because that assignment replaces the whole player
    // value and would drop a coin set earlier.
    s["player"]["coin"] = player.CurrentCoin;
    return s;
}

}  // namespace

void RegisterBoardCommands() {
    using engine::automation::IntArg;
    using engine::automation::Register;

    Register("tap", [](const Json& cmd) {
        // Called only for its check: without a game scene the command fails here, before the
        // branch list is read.
        Manager();
        int index = IntArg(cmd, "branch", 0, INT_MAX);
        const auto& branches = GameSpawner::Branches();
        // The argument is a position in the branch list, so the upper bound is the current branch
        // count. With 5 branches, 4 is the last index accepted.
        if (index < 0 || index >= static_cast<int>(branches.size()))
            throw CommandError("no branch " + std::to_string(index) + " (the board has " +
                               std::to_string(branches.size()) + ")");
        Branch* b = branches[static_cast<std::size_t>(index)];
        // The middle of the branch's slots, a little above the cats' feet.
        float x = 0;
        // Averages the slot centres. Four slots at aspect 0.45 lie 3.692, 2.828, 1.964 and 1.1
        // from the centre, so a left branch is tapped at x = -2.396.
        for (auto& p : b->SpawnScreenPositions) x += p.x;
        // With no slots the division is skipped and x stays 0.
        if (!b->SpawnScreenPositions.empty()) x /= static_cast<float>(b->SpawnScreenPositions.size());
        float y = b->transform().Position().y + 0.3f;
        // Goes through the input layer instead of calling Branch::OnTap. The reply therefore gives
        // the point tapped, not whether a branch reacted.
        engine::Input::TapWorld(x, y);
        return Json{{"x", x}, {"y", y}};
    });
    Register("goto_level", [](const Json& cmd) {
        GameMgr* mgr = Manager();
        int level = IntArg(cmd, "level", 0, PlayerDataSO::MAX_LEVEL);
        mgr->GotoLevel(level);
        // The record is read after the jump. It can differ from the level, since high levels reuse
        // earlier records.
        return Json{{"level", level}, {"record", mgr->RecordIndex()}};
    });
    Register("restart", [](const Json&) {
        Manager()->RestartLevel();
        return Json::object();
    });
    Register("undo", [](const Json&) {
        Manager()->UndoMove(nullptr);
        return Json::object();
    });
    Register("add_branch", [](const Json&) {
        GameMgr* mgr = Manager();
        // The booster's button allows one extra branch a level; the command stands for that button.
        if (mgr->IsBranchAdded()) throw CommandError("an extra branch was already added on this level");
        mgr->AddBranch(nullptr);
        return Json::object();
    });
    Register("skip", [](const Json&) {
        Manager()->NextLevel(nullptr);
        return Json::object();
    });
    Register("item_booster", [](const Json&) {
        GameMgr* mgr = Manager();
        int before = mgr->ItemCount();
        // The typed null selects the TriggerItem signature that takes a ButtonBooster pointer.
        mgr->TriggerItem(static_cast<ButtonBooster*>(nullptr));
        return Json{{"itemCountBefore", before}, {"itemCount", mgr->ItemCount()}};
    });
    // Acts only when the requested mode differs from the current one, so repeating a command
    // changes nothing and reports locked as false. The reply reads the mode back from the manager,
    // so a refused start shows challenge false with locked true.
    Register("challenge", [](const Json& cmd) {
        GameMgr* mgr = Manager();
        bool on = engine::automation::BoolArg(cmd, "on");
        // The HUD's two buttons: the challenge button (its notice while locked) and the back button.
        bool locked = false;
        if (on && !mgr->IsChallengeMode())
            locked = !UnlockChallengeOnLevel::TryStartChallenge();
        else if (!on && mgr->IsChallengeMode())
            ChallengeModeHud::TryEndChallenge();
        return Json{{"challenge", mgr->IsChallengeMode()}, {"locked", locked}};
    });
    // Does not go through Manager(), so a driver can poll it before any game scene is up.
    Register("state", [](const Json&) { return State(); });
}

}  // namespace Velloran
