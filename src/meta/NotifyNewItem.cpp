/*
 * Keeps a badge in step with the skins it watches. The base class subscribes to the skin events
 * and re-evaluates on each, while the subclasses' AnyNew chooses the catalogues to search.
 */
#include "meta/NotifyNewItem.h"

#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "meta/PopupComplete.h"

namespace Velloran {
namespace {

template <class Catalogue>
bool AnyNewIn(const std::shared_ptr<Catalogue>& catalogue, bool ownedOnly) {
    if (!catalogue) return false;
    // Stops at the first match; null entries are skipped, and a null catalogue counts as nothing
    // new.
    for (auto& s : catalogue->inventory)
        if (s && (ownedOnly ? s->Status.IsJustOwned : s->IsNew())) return true;
    return false;
}

}  // namespace

void NotifyNewItemBase::Awake() {
    _seen = BaseSkinSO::OnMarkAsSeen.Subscribe([this] { Evaluate(); });
    _bought = BaseSkinSO::OnMarkAsBought.Subscribe([this] { Evaluate(); });
    _justBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO*) { Evaluate(); });
    _unlockedInShop = PopupComplete::OnSkinUnlockedInShop.Subscribe([this] { Evaluate(); });
    // No event may come for skins that were new before this badge woke, so it is evaluated once at
    // the start.
    Evaluate();
}

void NotifyNewItemBase::OnDestroy() {
    _seen.Reset();
    _bought.Reset();
    _justBought.Reset();
    _unlockedInShop.Reset();
}

void NotifyNewItemBase::Evaluate() {
    if (auto* b = badge.Get()) b->SetActive(AnyNew());
}

bool NotifyNewItem::AnyNew() const {
    auto& p = Progress::Player();
    return AnyNewIn(p.CatInventory, false) || AnyNewIn(p.BranchInventory, false) ||
           AnyNewIn(p.ThemeInventory, false);
}

void NotifyNewItemInInventory::Awake() {
    if (!normalInventory && !catInventory) {
        // With nothing to watch, the component goes before it subscribes to anything.
        engine::GameObject::Destroy(this);
        return;
    }
    NotifyNewItemBase::Awake();
}

bool NotifyNewItemInInventory::AnyNew() const {
    return catInventory ? AnyNewIn(catInventory, ownedOnly) : AnyNewIn(normalInventory, ownedOnly);
}

}  // namespace Velloran
