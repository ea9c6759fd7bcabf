/*
 * Records moves as branch indexes and cat types rather than pointers, and announces through events
 * whether an undo is available. Starting a level of either kind empties the history, and using the
 * undo booster drops the newest record.
 */
#include "core/GameCache.h"

#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameMgr.h"

namespace Velloran {

void GameCache::Awake() {
    _caches.clear();
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int level) { ClearCache(level); }));
    _subscriptions.push_back(
        GameMgr::OnChallengeLevelStarted.Subscribe([this](int level) { ClearCache(level); }));
    _subscriptions.push_back(GameMgr::OnUndoBoosterUsed.Subscribe([this] { RemoveLastMove(); }));
}

void GameCache::OnDestroy() {
    _subscriptions.clear();
}

void GameCache::AddToCache(Branch* from, Branch* to, const std::vector<Cat*>& moves) {
    CacheMove move;
    move.branchFrom.Index = from->Index;
    move.branchTo.Index = to->Index;
    move.catMoveCount = static_cast<int>(moves.size());
    for (Cat* cat : moves) move.cats.push_back({cat->Type, cat->ItemType});
    _caches.push_back(std::move(move));
    OnUndoAvailable.Invoke();
}

void GameCache::ClearCache(int) {
    _caches.clear();
    OnUndoDepleted.Invoke();
}

void GameCache::RemoveLastMove() {
    // Fires before the record is popped, so listeners can still read the move through LastMove.
    OnUndoUsed.Invoke();
    if (!_caches.empty()) _caches.pop_back();
    if (_caches.empty()) OnUndoDepleted.Invoke();
}

}  // namespace Velloran
