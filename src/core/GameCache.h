/*
 * Declares the undo history, a stack of moves that grows at the back, with static events that
 * others can subscribe to without holding the component.
 */
#pragma once

#include <vector>

#include "core/CacheMove.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Velloran {

class Branch;
class Cat;

// The undo history of the current level: one record per legal move, oldest first.
class GameCache : public engine::Component {
public:
    static inline engine::Event<> OnUndoUsed;
    static inline engine::Event<> OnUndoDepleted;
    static inline engine::Event<> OnUndoAvailable;

    // Null when the history is empty. The pointer refers into the vector, so use it at once:
    // adding, removing or clearing may invalidate it.
    const CacheMove* LastMove() const { return _caches.empty() ? nullptr : &_caches.back(); }
    int Count() const { return static_cast<int>(_caches.size()); }

    void AddToCache(Branch* from, Branch* to, const std::vector<Cat*>& moves);
    void ClearCache(int level);
    void RemoveLastMove();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<CacheMove> _caches;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Velloran
