/*
 * Turns branch taps into selections and cat moves. The first tap selects a branch and puts its
 * movable cats in the select pose; the next deselects it, moves as many cats as the rules and the
 * free room allow, or tries to select the tapped branch instead. A move changes both cat lists at
 * once and the jumps play afterwards, so the lists run ahead of the picture. AnimatingObjects
 * covers the cats in flight, and only a landing that leaves the target idle reports completion or
 * the end of the move.
 */
#include "core/GameController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/GameDefine.h"
#include "core/BoardMath.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameMgr.h"
#include "core/Motion.h"
#include "core/Sounds.h"
#include "core/rules/Rules.h"

namespace Velloran {

GameController::GameController() {
    // Going up: rise fast and settle. Going down: a small lift first, then the drop.
    jumpUpCurve = [](float t) { return t * (2.2f - 1.2f * t); };
    // Negative until t is about 0.545, then rising to 1: at t = 0.25 it gives 0.25 * (0.55 - 1.2)
    // = -0.1625, which carries the cat a little above its start before it falls.
    jumpDownCurve = [](float t) { return t * (2.2f * t - 1.2f); };
}

void GameController::Start() {
    _subscriptions.push_back(GameMgr::OnLevelUp.Subscribe([this](int) { DeselectCatsIfBranchValid(); }));
    _subscriptions.push_back(
        GameMgr::OnChallengeLevelUp.Subscribe([this](int) { DeselectCatsIfBranchValid(); }));
}

void GameController::HandleClickedBranch(Branch* branch) {
    if (!branch) return;
    if (!_selectedBranch) {
        // Only a first tap needs an idle branch; as a target, a branch may still have cats landing
        // on it.
        if (branch->IsEmpty() || branch->AnimatingObjects != 0 || branch->IsCompleted()) return;
        SelectBranch(branch);
        return;
    }
    if (branch->IsPreCompleted || branch->IsReleasing || branch->IsCompleted()) return;
    // Fires for a tap that merely deselects or changes the selection too, not just when cats move.
    OnValidMove.Invoke();
    Branch* selected = _selectedBranch;
    std::vector<Cat*> cats = selected->GetMovableCats();
    if (branch->Index == selected->Index) {
        DeselectCats(cats);
        _selectedBranch = nullptr;
        return;
    }
    int k = cats.empty() ? 0 : Rules::MoveCount(selected->View(), branch->View());
    // Cats that undo sends home keep their room on the tapped branch.
    k = std::min(k, branch->GetEmptySpace());
    if (k > 0) {
        // The list runs outer cat first, so cutting from the back drops the innermost: with three
        // movable cats and k = 2, the third goes back to idle and stays.
        while (static_cast<int>(cats.size()) > k) {
            cats.back()->Deselect();
            cats.pop_back();
        }
        // Has to come before MoveCats, so that listeners see both branches as they stood before
        // the move.
        OnCatsMoved.Invoke(cats, selected, branch);
        MoveCats(static_cast<int>(cats.size()), selected, branch);
        _selectedBranch = nullptr;
        OnMoveMade.Invoke();
        return;
    }
    DeselectCats(cats);
    SelectBranch(branch);
}

void GameController::SelectBranch(Branch* branch) {
    if (!branch->CanSelect()) return;
    _selectedBranch = branch;
    branch->PlayLockedSoundIfAvailable();
    auto cats = branch->GetMovableCats();
    if (cats.empty()) {
        _selectedBranch = nullptr;
        return;
    }
    for (Cat* cat : cats) cat->Select();
    PlaySfx(AudioManager::SoundID::SFX_CAT_CHOOSE);
}

void GameController::DeselectCats(const std::vector<Cat*>& cats) {
    for (Cat* cat : cats) cat->Deselect();
}

void GameController::DeselectCatsIfBranchValid() {
    if (!_selectedBranch) return;
    DeselectCats(_selectedBranch->GetMovableCats());
    _selectedBranch = nullptr;
}

void GameController::MoveCats(int num, Branch* startBranch, Branch* targetBranch) {
    float duration = BoardMath::JumpDuration(startBranch->Index, targetBranch->Index);
    // The jumps outlive this call, so the callbacks hold weak references and check them before
    // each use.
    engine::Weak<Branch> start(startBranch);
    engine::Weak<Branch> target(targetBranch);
    for (int i = 0; i < num; ++i) {
        Cat* cat = startBranch->RemoveOuter();
        if (!cat) break;
        // Read before AddCat: on a target of four slots holding one cat, the first arrival gets 3
        // and the next 2, so the order falls towards the tip. It is applied on landing.
        int landingOrder = targetBranch->MaxSpace() - targetBranch->CurrentCatCount();
        targetBranch->AddCat(cat);
        cat->SetZOrder(20 + i);
        // The count already includes this cat, so its slot is one less.
        std::size_t slot = static_cast<std::size_t>(targetBranch->CurrentCatCount() - 1);
        engine::Vec3 targetLocal = slot < targetBranch->SpawnLocalPosition.size()
                                       ? targetBranch->SpawnLocalPosition[slot]
                                       : engine::Vec3{};
        engine::Vec3 targetWorld = slot < targetBranch->SpawnScreenPositions.size()
                                       ? targetBranch->SpawnScreenPositions[slot]
                                       : targetBranch->transform().Position();
        float tx = targetWorld.x, ty = targetWorld.y;
        bool movingLeft = cat->transform().Position().x > tx;
        float startRowY = startBranch->SpawnScreenPositions.empty() ? startBranch->transform().Position().y
                                                                    : startBranch->SpawnScreenPositions[0].y;
        // Counted before the delay rather than at take-off, so the target is busy from the start
        // and the first landing cannot report the move as finished while other cats still wait.
        targetBranch->BeginAnimation();
        float delay = GameDefine::CAT_SEQUENCE_DELAY * static_cast<float>(i);
        engine::Weak<Cat> weakCat(cat);
        // The landing stops this jump's own vertical motion, nothing else running on the cat.
        auto verticalTween = std::make_shared<Motion::Handle>();

        auto horizontal =
            Motion::Make(cat->transform().LocalPosition().x, targetLocal.x, duration, Motion::Ease::OutQuad);
        horizontal.Delay = delay;
        horizontal.OnUpdate = [weakCat](float v) {
            if (Cat* c = weakCat.Get()) {
                auto p = c->transform().LocalPosition();
                c->transform().SetLocalPosition({v, p.y, p.z});
            }
        };
        horizontal.OnStart = [weakCat, start, target, movingLeft] {
            Cat* c = weakCat.Get();
            Branch* t = target.Get();
            if (c && t) {
                // The facing depends on the target's side as well: a jump to the left passes false
                // for a left-sided branch and true for a right-sided one.
                c->ChangeFaceDirection(movingLeft != t->IsLeftSided());
                c->Jump();
            }
            if (Branch* s = start.Get()) s->Shake();
        };
        // The vertical handle is captured through a shared pointer because that motion is only
        // played, and its handle filled in, after this callback has been built.
        horizontal.OnComplete = [weakCat, target, targetLocal, landingOrder, verticalTween] {
            Cat* c = weakCat.Get();
            Branch* t = target.Get();
            if (!c || !t) return;
            verticalTween->Kill();
            c->transform().SetLocalPosition(targetLocal);
            c->Land();
            c->SetZOrder(landingOrder);
            t->Shake();
            // With three cats in flight and nothing else running, the first two landings leave 2
            // and 1, and only the third gets inside. Cats from a later move to the same target
            // hold the report back too.
            if (t->EndAnimation()) {
                if (t->IsCompleted()) {
                    OnBranchCompleted.Invoke(t);
                } else {
                    if (t->IsEligibleForReleaseButLocked()) OnBranchWaitForComplete.Invoke(t);
                    OnCatsFinishMoved.Invoke();
                }
            }
        };

        Motion::Shape vertical;
        if (std::fabs(startRowY - ty) < 0.1f) {
            // Same height: a hop up and back down, over the target's row. Counted from the branch
            // rather than from the height it had at take-off, so a branch still rising after an
            // added branch carries the hop with it and the cat comes down on its slot.
            vertical = Motion::Make(0, 0.8f, duration / 2, Motion::Ease::OutQuad);
            // Two passes of half the duration each, so the hop ends together with the horizontal
            // motion.
            vertical.Loops = 2;
            vertical.Yoyo = true;
            vertical.OnUpdate = [weakCat, targetLocal](float v) {
                if (Cat* c = weakCat.Get()) {
                    auto p = c->transform().LocalPosition();
                    c->transform().SetLocalPosition({p.x, targetLocal.y + v, p.z});
                }
            };
        } else {
            vertical = Motion::Make(cat->transform().LocalPosition().y, targetLocal.y, duration,
                                    Motion::Ease::Curve);
            vertical.Curve = startRowY > ty ? jumpDownCurve : jumpUpCurve;
            vertical.OnUpdate = [weakCat](float v) {
                if (Cat* c = weakCat.Get()) {
                    auto p = c->transform().LocalPosition();
                    c->transform().SetLocalPosition({p.x, v, p.z});
                }
            };
        }
        vertical.Delay = delay;
        Motion::Play(cat, std::move(horizontal));
        *verticalTween = Motion::Play(cat, std::move(vertical));
    }
    // The list is already up to date although no cat has landed, so this comes ahead of
    // OnBranchCompleted, which waits for the last landing.
    if (targetBranch->IsCompleted()) OnBranchPreCompleted.Invoke(targetBranch);
}

}  // namespace Velloran
