/*
 * Places a level's special items on the board, with one spawner per game mode, chosen by
 * SpawnItems. Each spawner looks positions up through Board, logs and skips an entry that does not
 * fit, and only then takes items from the pools. It hangs them, wires keys to locks through
 * callbacks and lists cats and items in the result. A pool that yields nothing ends the spawn, and
 * what was placed before is still returned. The callbacks hold weak handles, so they do not depend
 * on their target still being alive.
 */
#include "items/ItemSpawner.h"

#include <string>

#include "common/GameDefine.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/rules/LevelPuzzle.h"
#include "engine/core/Log.h"
#include "items/ItemMgr.h"
#include "items/KeyItemClock.h"
#include "items/KeyItemHammer.h"
#include "items/KeyItemKey.h"
#include "items/LockedItemCage.h"
#include "items/LockedItemIce.h"
#include "items/LockedItemPrison.h"
#include "items/LockedItemSleep.h"
#include "items/TimedItemBomb.h"

namespace Velloran {
namespace {

constexpr float SCALE = GameDefine::ITEM_DEFAULT_SCALE;

// Looks positions up on the board and says what is wrong with one that does not fit.
struct Board {
    const std::vector<Branch*>& branches;
    int level;

    Branch* BranchAt(int index) const {
        return index >= 0 && index < static_cast<int>(branches.size())
                   ? branches[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    Cat* CatAt(const ItemPos& p) const {
        Branch* b = BranchAt(p.branchIndex);
        return b ? b->GetCatAtIndex(p.birdIndex) : nullptr;
    }
    // Called after CatAt found nothing, so if the branch exists, the cat index is the wrong half
    // of the position. Branch 9 on a board of 6 is reported as naming no branch.
    std::string Describe(const char* role, const ItemPos& p) const {
        Branch* b = BranchAt(p.branchIndex);
        if (!b)
            return fmt::format("{} position (branch {}, cat {}) names no branch (the board has {})", role,
                               p.branchIndex, p.birdIndex, branches.size());
        return fmt::format("{} position (branch {}, cat {}) names no cat (branch {} holds {})", role,
                           p.branchIndex, p.birdIndex, p.branchIndex, b->CurrentCatCount());
    }
    void Skip(const char* what, std::size_t index, const std::string& why) const {
        engine::Log::Error("Level {}: {} {} not placed: {}", level, what, index, why);
    }
    // The cat at `p`, or null after logging why the item cannot go there.
    Cat* Need(const char* what, std::size_t index, const char* role, const ItemPos& p) const {
        Cat* cat = CatAt(p);
        if (!cat) Skip(what, index, Describe(role, p));
        return cat;
    }
};

// Null covers a missing manager, a type with no pool, a pool that gives nothing and an item of
// another class than T; all end in the same log line, and the caller must check for it.
template <class T>
T* Take(ItemType type, const Board& board) {
    auto* mgr = ItemMgr::Instance();
    auto* item = mgr ? dynamic_cast<T*>(mgr->Get(static_cast<int>(type))) : nullptr;
    if (!item)
        engine::Log::Error("Level {}: no {} item to place (no item pool)", board.level, ToString(type));
    return item;
}

// Accepts null, so a caller holding one half of a pair can release both without asking which one
// it got.
void Release(BaseItem* item) {
    if (item) item->Hide();
}

void HangKey(KeyItem* key, Cat* cat) {
    key->AddToParent(&cat->transform(), SCALE);
    cat->ItemType = key->Type();
}

}  // namespace

// Only bombs use `moveCount`. A mode with no case gives an empty result, and nothing is placed or
// logged.
ItemSpawner::Result ItemSpawner::SpawnItems(int gameMode, const std::vector<Branch*>& branches,
                                            const SpecialItemPositions& positions,
                                            const std::vector<int>& moveCount, int level) {
    switch (static_cast<GameMode>(gameMode)) {
        case GameMode::Boom:
            return SpawnBomb(branches, positions, moveCount, level);
        case GameMode::Cage:
            return SpawnCage(branches, positions, level);
        case GameMode::Prison:
            return SpawnPrison(branches, positions, level);
        case GameMode::Ice:
            return SpawnIce(branches, positions, level);
        case GameMode::Clock:
            return SpawnClock(branches, positions, level);
        default:
            return {};
    }
}

// Bombs have no separate lock, so their places come from KeyPositions and ItemPositions is not
// read. `moveCount` is a copy because the defaults may be written into it.
ItemSpawner::Result ItemSpawner::SpawnBomb(const std::vector<Branch*>& branches,
                                           const SpecialItemPositions& positions, std::vector<int> moveCount,
                                           int level) {
    Result out;
    if (branches.empty()) return out;
    Board board{branches, level};
    if (moveCount.empty()) moveCount = Rules::DefaultBombCounts(positions.KeyPositions.size());
    for (std::size_t i = 0; i < positions.KeyPositions.size(); ++i) {
        Cat* cat = board.Need("bomb", i, "bomb", positions.KeyPositions[i]);
        if (!cat) continue;
        // Defaults replace only a wholly empty list; a short one is not filled up. Three bombs
        // with counts {5, 7} place the first two, and the third is logged and skipped.
        if (i >= moveCount.size()) {
            board.Skip("bomb", i, fmt::format("the level gives only {} move counts", moveCount.size()));
            continue;
        }
        auto* bomb = Take<TimedItemBomb>(ItemType::Bomb, board);
        if (!bomb) return out;
        bomb->AddToParent(&cat->transform(), SCALE);
        bomb->Show();
        bomb->Time = moveCount[i];
        cat->ItemType = bomb->Type();
        out.Elements.push_back(cat);
        out.Elements.push_back(bomb);
        out.Placed += 1;
    }
    return out;
}

// Lock i pairs with key i, so both position lists must be in the same order. A bad entry skips its
// own pair, and the later pairs keep their indexes.
ItemSpawner::Result ItemSpawner::SpawnCage(const std::vector<Branch*>& branches,
                                           const SpecialItemPositions& positions, int level) {
    Result out;
    if (branches.empty()) return out;
    Board board{branches, level};
    for (std::size_t i = 0; i < positions.ItemPositions.size(); ++i) {
        Cat* caged = board.Need("cage", i, "lock", positions.ItemPositions[i]);
        if (!caged) continue;
        if (i >= positions.KeyPositions.size()) {
            board.Skip("cage", i, "the level gives it no key position");
            continue;
        }
        // Both cats are found before any pool is asked, so a skipped pair takes nothing that would
        // have to be given back.
        Cat* keyCat = board.Need("cage", i, "key", positions.KeyPositions[i]);
        if (!keyCat) continue;
        auto* cage = Take<LockedItemCage>(ItemType::Cage, board);
        auto* key = Take<KeyItemKey>(ItemType::Key, board);
        // A lock without its key could not be opened, so whichever item was taken goes back to its
        // pool.
        if (!cage || !key) {
            Release(cage);
            Release(key);
            return out;
        }
        int index = static_cast<int>(i);
        cage->AddToParent(&caged->transform(), SCALE);
        HangKey(key, keyCat);
        // Cage and key both get the pair index as their type: the second pair has type 1 on both
        // sides, the first has 0.
        cage->SetType(index);
        cage->SetZIndex(caged->ZIndex() + 1);
        key->SetType(index);
        key->SetTarget(cage->LockPosition(0));
        // If the key's callback runs after the cage has gone, the weak handle yields null and the
        // call does nothing.
        engine::Weak<LockedItemCage> lock(cage);
        key->WireUnlocked([lock](int type) {
            if (auto* c = lock.Get()) c->Unlock(type);
        });
        out.Elements.insert(out.Elements.end(), {caged, cage, keyCat, key});
        out.Placed += 1;
    }
    return out;
}

// Works in pairs like the cage, with a release in two steps: the hammer unlocks the ice, and the
// ice's shattered callback unfreezes the cat.
ItemSpawner::Result ItemSpawner::SpawnIce(const std::vector<Branch*>& branches,
                                          const SpecialItemPositions& positions, int level) {
    Result out;
    if (branches.empty()) return out;
    Board board{branches, level};
    for (std::size_t i = 0; i < positions.ItemPositions.size(); ++i) {
        Cat* frozen = board.Need("ice", i, "lock", positions.ItemPositions[i]);
        if (!frozen) continue;
        if (i >= positions.KeyPositions.size()) {
            board.Skip("ice", i, "the level gives it no hammer position");
            continue;
        }
        Cat* hammerCat = board.Need("ice", i, "hammer", positions.KeyPositions[i]);
        if (!hammerCat) continue;
        auto* ice = Take<LockedItemIce>(ItemType::Ice, board);
        auto* hammer = Take<KeyItemHammer>(ItemType::Hammer, board);
        if (!ice || !hammer) {
            Release(ice);
            Release(hammer);
            return out;
        }
        frozen->Freeze();
        ice->AddToParent(&frozen->transform(), SCALE);
        ice->SetZIndex(frozen->ZIndex() + 1);
        engine::Weak<Cat> cat(frozen);
        ice->WireShattered([cat] {
            if (auto* c = cat.Get()) c->Unfreeze();
        });
        HangKey(hammer, hammerCat);
        // The hammer takes its skin from the frozen cat's type, not from the cat that carries it.
        hammer->ChangeSkin(frozen->Type);
        hammer->SetTarget(ice->LockPosition(0));
        engine::Weak<LockedItemIce> lock(ice);
        hammer->WireUnlocked([lock](int type) {
            if (auto* l = lock.Get()) l->Unlock(type);
        });
        out.Elements.insert(out.Elements.end(), {frozen, ice, hammerCat, hammer});
        out.Placed += 1;
    }
    return out;
}

// Same pairing again: the clock unlocks the sleep item, whose alarmed callback wakes the cat.
ItemSpawner::Result ItemSpawner::SpawnClock(const std::vector<Branch*>& branches,
                                            const SpecialItemPositions& positions, int level) {
    Result out;
    if (branches.empty()) return out;
    Board board{branches, level};
    for (std::size_t i = 0; i < positions.ItemPositions.size(); ++i) {
        Cat* sleeper = board.Need("sleep", i, "lock", positions.ItemPositions[i]);
        if (!sleeper) continue;
        if (i >= positions.KeyPositions.size()) {
            board.Skip("sleep", i, "the level gives it no clock position");
            continue;
        }
        Cat* clockCat = board.Need("sleep", i, "clock", positions.KeyPositions[i]);
        if (!clockCat) continue;
        auto* sleep = Take<LockedItemSleep>(ItemType::Sleep, board);
        auto* clock = Take<KeyItemClock>(ItemType::Clock, board);
        if (!sleep || !clock) {
            Release(sleep);
            Release(clock);
            return out;
        }
        sleeper->Sleep();
        sleep->AddToParent(&sleeper->transform(), SCALE);
        engine::Weak<Cat> cat(sleeper);
        sleep->WireAlarmed([cat] {
            if (auto* c = cat.Get()) c->WakeUp();
        });
        HangKey(clock, clockCat);
        // The clock aims at the sleeping cat itself, where key and hammer aim at a lock position.
        clock->SetTarget(&sleeper->transform());
        engine::Weak<LockedItemSleep> lock(sleep);
        clock->WireUnlocked([lock](int type) {
            if (auto* l = lock.Get()) l->Unlock(type);
        });
        out.Elements.insert(out.Elements.end(), {sleeper, clockCat, clock});
        out.Placed += 1;
    }
    return out;
}

// A prison hangs on a branch, not on a cat, so only the branch index of its position is read. Its
// two keys come from neighbouring entries of KeyPositions.
ItemSpawner::Result ItemSpawner::SpawnPrison(const std::vector<Branch*>& branches,
                                             const SpecialItemPositions& positions, int level) {
    Result out;
    if (branches.empty()) return out;
    Board board{branches, level};
    for (std::size_t j = 0; j < positions.ItemPositions.size(); ++j) {
        const ItemPos& at = positions.ItemPositions[j];
        Branch* branch = board.BranchAt(at.branchIndex);
        if (!branch) {
            board.Skip(
                "prison", j,
                fmt::format("branch {} does not exist (the board has {})", at.branchIndex, branches.size()));
            continue;
        }
        // A prison is only worth hanging with both its keys: one alone could never open it.
        Cat* keyCats[2] = {nullptr, nullptr};
        bool ok = true;
        for (std::size_t k = 0; k < 2 && ok; ++k) {
            // Prison j owns entries 2j and 2j+1: prison 0 uses 0 and 1, prison 1 uses 2 and 3.
            // With three entries, prison 1 finds its first key, misses entry 3 and is skipped.
            std::size_t entry = 2 * j + k;
            if (entry >= positions.KeyPositions.size()) {
                board.Skip("prison", j, fmt::format("the level gives it no key {}", k));
                ok = false;
            } else {
                keyCats[k] = board.Need("prison", j, "key", positions.KeyPositions[entry]);
                ok = keyCats[k] != nullptr;
            }
        }
        if (!ok) continue;
        auto* prison = Take<LockedItemPrison>(ItemType::Prison, board);
        if (!prison) return out;
        prison->AddToParent(&branch->transform(), branch->SpawnLocalCenterPosition, 1.0f);
        out.Elements.push_back(prison);
        for (Cat* c : branch->Cats()) out.Elements.push_back(c);
        engine::Weak<LockedItemPrison> lock(prison);
        for (int k = 0; k < 2; ++k) {
            auto* key = Take<KeyItemKey>(ItemType::Key, board);
            if (!key) return out;
            HangKey(key, keyCats[k]);
            // Here the type is the key's number within its prison, 0 or 1, and matches the lock
            // position it aims at. Keys of different prisons share these numbers; the captured
            // handle is what ties a key to its own prison.
            key->SetType(k);
            key->SetTarget(prison->LockPosition(static_cast<std::size_t>(k)));
            key->WireUnlocked([lock](int type) {
                if (auto* p = lock.Get()) p->Unlock(type);
            });
            out.Elements.push_back(keyCats[k]);
            out.Elements.push_back(key);
            // Counted per key, so a prison with both keys adds 2.
            out.Placed += 1;
        }
    }
    return out;
}

}  // namespace Velloran
