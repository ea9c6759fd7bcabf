#pragma once

#include <vector>

#include "core/Motion.h"
#include "core/rules/Rules.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Collider.h"

namespace Velloran {

class Cat;

// A branch growing from a screen edge with a row of cats: slot 0 at the root, the last slot at
// the tip; the cat list runs the same way (index 0 innermost, the last one the outer cat).
class Branch : public engine::Component, public engine::ITapHandler {
public:
    static inline engine::Event<Branch*> OnBranchClicked;

    int Index = -1;
    std::vector<engine::Vec3> SpawnLocalPosition;    // slots in the branch's own coordinates
    std::vector<engine::Vec3> SpawnScreenPositions;  // slots in world coordinates
    float SpawnLocalCenterPosition = 0;
    bool IsPreCompleted = false;
    bool IsReleasing = false;
    // Animations running on or into the branch; anyone who starts one counts it here
    // (BeginAnimation) and ends it with EndAnimation.
    int AnimatingObjects = 0;

    int MaxSpace() const { return _maxSpace; }
    void SetMaxSpace(int capacity);
    bool IsLeftSided() const { return _isLeftSided; }
    bool IsIdle() const { return AnimatingObjects == 0; }
    void BeginAnimation(int count = 1) { AnimatingObjects += count; }
    // True when this end left the branch idle. An end nobody began is a bookkeeping fault: it
    // asserts in debug builds and is dropped otherwise, so the count never goes below zero.
    bool EndAnimation();
    // Room kept for cats that will come back after a pause (undo): they count against
    // GetEmptySpace as if they were on their way already.
    void ReserveSpace(int count) { _reservedSpace += count; }
    void FreeReservedSpace(int count);
    const std::vector<Cat*>& Cats() const { return _cats; }
    int CurrentCatCount() const { return static_cast<int>(_cats.size()); }
    float ShakeAngle() const { return _shakeAngle; }

    void Spawn(int idx, bool leftSide, float posY);
    void Hide();
    void MoveUp();

    void AddCat(Cat* cat);
    Cat* RemoveOuter();
    void RemoveCat(Cat* cat);
    Cat* GetCatAtIndex(int idx) const;
    int GetCurrentType() const;
    int GetEmptySpace() const { return _maxSpace - CurrentCatCount() - _reservedSpace; }
    bool IsEmpty() const { return _cats.empty(); }
    bool CanSelect() const;

    // The outer run that may move (outer cat first), or empty when none can.
    std::vector<Cat*> GetMovableCats() const;
    bool IsCompleted() const;
    bool IsEligibleForReleaseButLocked() const;
    void PlayLockedSoundIfAvailable() const;

    void ReleaseAllCats();
    void ReleaseCats(bool spawnCoin);
    void PreMarkForRelease();
    void MarkedForRelease();
    void UnmarkedForRelease();

    void HideItems();
    void HideCatItems();
    void Shake();
    void CalSpawnPositions();
    void RecalSpawnPositions();

    // True while a prison hangs on the branch; SetLocked forces it (board tests).
    bool IsLocked() const;
    void SetLocked(bool locked) { _locked = locked; }

    // The player tapped the branch.
    void OnTap() override;

    // Colours of the cats, inner first.
    std::vector<int> Colours() const;
    // The branch as the move rules see it; valid until the next call on this branch.
    Rules::BranchView View() const;

private:
    int _maxSpace = 4;
    int _reservedSpace = 0;
    bool _isLeftSided = true;
    std::vector<Cat*> _cats;
    float _shakeAngle = 0;
    Motion::Handle _shakeTween;
    bool _locked = false;
    mutable std::vector<int> _viewColours;
};

}  // namespace Velloran
