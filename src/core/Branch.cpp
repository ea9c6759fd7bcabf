/*
 * Runs one branch of the board from slide-in to its return to the pool. Cats are kept in a list
 * from root to tip: moves take them from the tip, a release clears them from the root. Questions
 * about moving and completing go to Rules through a snapshot built by View. Slides, lifts and
 * release hops share the AnimatingObjects counter, and whichever ending brings it to zero can
 * trigger the next step, so each start must be matched by one end.
 */
#include "core/Branch.h"

#include <algorithm>
#include <cassert>

#include "common/GameDefine.h"
#include "core/BoardMath.h"
#include "core/BranchMgr.h"
#include "core/Cat.h"
#include "core/GameMgr.h"
#include "core/ScreenShape.h"
#include "core/Sounds.h"
#include "engine/core/GameObject.h"
#include "items/BaseItem.h"
#include "items/LockedItem.h"
#include "meta/Coin.h"

namespace Velloran {

void Branch::SetMaxSpace(int capacity) {
    _maxSpace = capacity;
    CalSpawnPositions();
}

// Fills two views of the same slots: world positions and offsets from the root. The right side is
// mirrored by a scale of -1, so one local offset serves both: a slot 1.1 from the centre has local
// x 6.1, which is -7.2 + 6.1 on the left and 7.2 - 6.1 on the right.
void Branch::CalSpawnPositions() {
    auto distances = BoardMath::SlotDistances(_maxSpace, ScreenShape::Aspect());
    float y = transform().Position().y;
    SpawnLocalPosition.assign(distances.size(), {});
    SpawnScreenPositions.assign(distances.size(), {});
    float sum = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        float d = distances[i];
        SpawnScreenPositions[i] = {_isLeftSided ? -d : d, y, 0};
        SpawnLocalPosition[i] = {GameDefine::GAME_HALF_WIDTH_UNIT - d, 0, 0};
        sum += SpawnLocalPosition[i].x;
    }
    SpawnLocalCenterPosition = distances.empty() ? 0 : sum / static_cast<float>(distances.size());
}

void Branch::RecalSpawnPositions() {
    float y = transform().Position().y;
    // Slot x depends only on capacity, aspect and side, so a change of height needs just y.
    for (auto& p : SpawnScreenPositions) p.y = y;
}

// True only for the ending that brings the count to zero, which lets several motions share one
// follow-up action.
bool Branch::EndAnimation() {
    assert(AnimatingObjects > 0 && "an animation ended on a branch that counted none");
    if (AnimatingObjects <= 0) return false;
    AnimatingObjects -= 1;
    return AnimatingObjects == 0;
}

void Branch::FreeReservedSpace(int count) {
    // Spawn and Hide clear the count, so a free that arrives after either must not drive it below
    // zero.
    _reservedSpace = std::max(0, _reservedSpace - count);
}

void Branch::Spawn(int idx, bool leftSide, float posY) {
    Index = idx;
    _isLeftSided = leftSide;
    IsPreCompleted = false;
    IsReleasing = false;
    _reservedSpace = 0;
    gameObject().SetActive(true);
    float x = leftSide ? -GameDefine::GAME_HALF_WIDTH_UNIT : GameDefine::GAME_HALF_WIDTH_UNIT;
    transform().SetPosition({x, posY, 0});
    transform().SetLocalScale({leftSide ? 1.f : -1.f, 1, 1});
    // Uses the capacity in force now; a later SetMaxSpace recomputes the slots, so either order
    // works.
    CalSpawnPositions();
    BeginAnimation();
    auto motion = Motion::Make(2 * x, x, GameDefine::BRANCH_SPAWN_DURATION, Motion::Ease::OutQuad);
    motion.OnUpdate = [this](float v) {
        auto p = transform().Position();
        transform().SetPosition({v, p.y, p.z});
    };
    motion.OnComplete = [this] {
        EndAnimation();
        for (Cat* cat : _cats) cat->Shake();
    };
    // Moves the branch to the start of the slide, 14.4 from the centre, so it is not left at its
    // resting place until the first update.
    transform().SetPosition({2 * x, posY, 0});
    Motion::Play(this, std::move(motion));
}

void Branch::Hide() {
    // The slide-out supersedes whatever still runs on the branch and its cats (a slide-in, a lift,
    // jumps into it, release hops): none of them may end later on the pooled or reused branch.
    Motion::KillAll(this);
    for (Cat* cat : _cats) {
        Motion::KillAll(cat);
        cat->OnBranchHidden.Invoke();
    }
    _reservedSpace = 0;
    // Set, not incremented: the killed motions will not run their endings, so their counts would
    // never be paid back. Only the slide-out is left to count.
    AnimatingObjects = 1;
    float from = transform().Position().x;
    float to = _isLeftSided ? -GameDefine::GAME_WIDTH_UNIT : GameDefine::GAME_WIDTH_UNIT;
    auto motion = Motion::Make(from, to, GameDefine::BRANCH_ANIM_DURATION, Motion::Ease::OutQuad);
    motion.OnUpdate = [this](float v) {
        auto p = transform().Position();
        transform().SetPosition({v, p.y, p.z});
    };
    motion.OnComplete = [this] {
        AnimatingObjects = 0;
        // The list is emptied before any cat is hidden, so nothing that runs during Hide can
        // disturb the loop or find these cats still on the branch.
        auto cats = _cats;
        _cats.clear();
        for (Cat* cat : cats) cat->Hide();
        HideItems();
        gameObject().SetActive(false);
        Index = -1;
        // The return comes last, once cats, items and index are cleared, because the pool may hand
        // the branch out again.
        if (auto* pool = dynamic_cast<BranchMgr*>(ObjectPool<Branch>::Instance())) pool->Return(this);
    };
    Motion::Play(this, std::move(motion));
}

void Branch::MoveUp() {
    BeginAnimation();
    float from = transform().Position().y;
    auto motion = Motion::Make(from, from + 1.0f, GameDefine::BRANCH_ANIM_DURATION, Motion::Ease::OutQuad);
    motion.OnUpdate = [this](float v) {
        auto p = transform().Position();
        transform().SetPosition({p.x, v, p.z});
    };
    motion.OnComplete = [this] {
        EndAnimation();
        RecalSpawnPositions();
    };
    Motion::Play(this, std::move(motion));
}

void Branch::AddCat(Cat* cat) {
    cat->transform().SetParent(&transform());
    // Computed before the push, so draw order falls from root to tip: with capacity 4 the cats get
    // 4, 3, 2, 1.
    cat->SetZOrder(_maxSpace - CurrentCatCount());
    _cats.push_back(cat);
}

// Unlike RemoveCat, this does not hide the cat. It stays a child of this branch until AddCat on
// another branch reparents it.
Cat* Branch::RemoveOuter() {
    if (_cats.empty()) return nullptr;
    Cat* cat = _cats.back();
    _cats.pop_back();
    return cat;
}

void Branch::RemoveCat(Cat* cat) {
    auto it = std::find(_cats.begin(), _cats.end(), cat);
    if (it == _cats.end()) return;
    _cats.erase(it);
    cat->Hide();
}

Cat* Branch::GetCatAtIndex(int idx) const {
    if (idx < 0 || idx >= CurrentCatCount()) return nullptr;
    return _cats[static_cast<std::size_t>(idx)];
}

int Branch::GetCurrentType() const {
    // For an empty branch -1 matches CatType::None.
    return _cats.empty() ? -1 : _cats.back()->Type;
}

bool Branch::CanSelect() const {
    if (_cats.empty()) return false;
    // One jumping cat anywhere on the branch blocks selection, not just one at the tip.
    return std::none_of(_cats.begin(), _cats.end(), [](Cat* c) { return c->IsJumping(); });
}

std::vector<int> Branch::Colours() const {
    std::vector<int> out;
    out.reserve(_cats.size());
    for (Cat* c : _cats) out.push_back(c->Type);
    return out;
}

Rules::BranchView Branch::View() const {
    _viewColours.clear();
    Rules::BranchView view;
    for (std::size_t i = 0; i < _cats.size(); ++i) {
        _viewColours.push_back(_cats[i]->Type);
        // Bit i stands for the cat at index i, so locked cats at 1 and 3 give 10. The bound keeps
        // the 32-bit shift defined.
        if (i < 32 && _cats[i]->IsLocked()) view.LockedMask |= 1u << i;
    }
    view.Cats = _viewColours;
    view.Capacity = _maxSpace;
    view.Blocked = IsLocked();
    // Frozen covers both stages of a release: marked as complete, and cheering or hopping.
    view.Frozen = IsPreCompleted || IsReleasing;
    return view;
}

std::vector<Cat*> Branch::GetMovableCats() const {
    int run = Rules::MovableRunLength(View());
    std::vector<Cat*> out;
    // Walks inward from the tip, so the outermost cat comes first: a run of 2 on 5 cats yields
    // indices 4 and 3.
    for (int i = 0; i < run; ++i) out.push_back(_cats[_cats.size() - 1 - static_cast<std::size_t>(i)]);
    return out;
}

bool Branch::IsCompleted() const {
    return Rules::IsCompleted(View());
}

bool Branch::IsEligibleForReleaseButLocked() const {
    return Rules::IsEligibleForReleaseButLocked(View());
}

void Branch::PlayLockedSoundIfAvailable() const {
    if (_cats.empty()) return;
    int type = _cats.back()->Type;
    // Looks only at the unbroken run of the tip's colour, and plays the sound once however many of
    // those cats are locked.
    for (auto it = _cats.rbegin(); it != _cats.rend() && (*it)->Type == type; ++it) {
        if ((*it)->IsLocked()) {
            PlaySfx(AudioManager::SoundID::SFX_NOTIFY_NOTENOUGHCOIN);
            return;
        }
    }
}

void Branch::ReleaseAllCats() {
    IsReleasing = true;
    // All the hops are counted before any starts, so an early ending cannot reach zero while
    // others are pending.
    BeginAnimation(CurrentCatCount());
    for (Cat* cat : _cats) {
        cat->Cheer();
        cat->TriggerItems();
        float power = cat->Type == static_cast<int>(CatType::Cat4) ? 0.01f : GameDefine::CAT_JUMP_POWER;
        float baseY = cat->transform().LocalPosition().y;
        auto motion = Motion::Make(0, 1, 1.0f, Motion::Ease::Linear);
        motion.OnUpdate = [cat, power, baseY](float t) {
            // Two hops in place: each a parabola over half the time.
            float f = t * 2 - static_cast<float>(static_cast<int>(t * 2));
            if (t >= 1) f = 0;
            auto p = cat->transform().LocalPosition();
            // 4 * f * (1 - f) peaks at 1 when f is 0.5, so each hop rises exactly power above
            // baseY, at t = 0.25 and 0.75.
            cat->transform().SetLocalPosition({p.x, baseY + power * 4 * f * (1 - f), p.z});
        };
        motion.OnComplete = [this] {
            if (EndAnimation()) {
                IsReleasing = false;
                ReleaseCats(true);
            }
        };
        Motion::Play(cat, std::move(motion));
    }
    if (!_cats.empty()) PlaySfx(CatSound(_cats.front()->Type));
}

void Branch::ReleaseCats(bool spawnCoin) {
    // Taken before the loop, since RemoveCat shrinks the list. Removing from the front keeps k
    // equal to the slot the cat held.
    int n = CurrentCatCount();
    int k = 0;
    while (!_cats.empty()) {
        RemoveCat(_cats.front());
        if (spawnCoin) {
            auto* pool = ObjectPool<Coin>::Instance();
            if (Coin* coin = pool ? pool->Get() : nullptr) {
                engine::Vec3 at = k < static_cast<int>(SpawnScreenPositions.size())
                                      ? SpawnScreenPositions[static_cast<std::size_t>(k)]
                                      : transform().Position();
                // For 4 cats the second argument runs 2, 1, 0, -1 from root to tip.
                coin->Spawn(at, n - 2 - k, 1);
            }
            k += 1;
        }
    }
    if (spawnCoin) PlaySfx(AudioManager::SoundID::SFX_GOLD);
}

void Branch::PreMarkForRelease() {
    IsPreCompleted = true;
    for (Cat* cat : _cats) cat->DeactiveBomb();
}

// Cheers like ReleaseAllCats but starts no hops and removes no cats. They stay until ReleaseCats
// clears them or UnmarkedForRelease resets the flags.
void Branch::MarkedForRelease() {
    IsReleasing = true;
    for (Cat* cat : _cats) {
        cat->Cheer();
        cat->TriggerItems();
    }
    if (!_cats.empty()) PlaySfx(CatSound(_cats.front()->Type));
}

// Resets the flags and the cats' pose only; bombs deactivated and items triggered by the marking
// are not restored here.
void Branch::UnmarkedForRelease() {
    IsPreCompleted = false;
    IsReleasing = false;
    for (Cat* cat : _cats) cat->Idle();
}

bool Branch::IsLocked() const {
    if (_locked) return true;
    // Looks at direct children only, so a LockedItem nested under a cat does not lock the branch.
    for (auto& child : gameObject().Children())
        if (child->GetComponent<LockedItem>()) return true;
    return false;
}

void Branch::HideItems() {
    // Collected first: a hidden item leaves the branch for its pool.
    std::vector<engine::Weak<BaseItem>> items;
    for (auto& child : gameObject().Children())
        for (BaseItem* item : child->GetComponents<BaseItem>()) items.emplace_back(item);
    for (auto& item : items)
        if (auto* i = item.Get()) i->Hide();
}

void Branch::HideCatItems() {
    for (Cat* cat : _cats) cat->HideItems();
}

void Branch::Shake() {
    _shakeTween.Kill();
    // Starts from the current angle, so a shake that interrupts another continues from its pose:
    // at 0.2 degrees it begins at -0.3.
    auto motion = Motion::Make(_shakeAngle - 0.5f, 0, 1.0f, Motion::Ease::OutElastic);
    motion.Amplitude = 1.2f;
    motion.OnUpdate = [this](float v) {
        _shakeAngle = v;
        transform().SetLocalRotation(v);
    };
    _shakeTween = Motion::Play(this, std::move(motion));
}

void Branch::OnTap() {
    // While a popup shows, a locked branch skips the refusal sound and the tap still reaches the
    // listeners, which have to handle that case.
    bool popup = GameMgr::HasInstance() && GameMgr::Instance()->IsShowingPopup();
    if (!popup && IsLocked()) {
        PlaySfx(AudioManager::SoundID::SFX_NOTIFY_NOTENOUGHCOIN);
        return;
    }
    OnBranchClicked.Invoke(this);
}

}  // namespace Velloran
