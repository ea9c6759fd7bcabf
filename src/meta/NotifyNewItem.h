#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Velloran {

class CatInventorySO;
class InventorySO;

// The "something new" badge: shows `badge` while any skin it watches is new (just unlocked and not
// yet seen in the shop, or just owned and not yet seen in the inventory).
class NotifyNewItemBase : public engine::Component {
public:
    engine::Weak<engine::GameObject> badge;

    void Evaluate();

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual bool AnyNew() const = 0;

private:
    engine::Subscription _seen, _bought, _justBought, _unlockedInShop;
};

// Over the cat, branch and theme catalogues: the HUD's shop button.
class NotifyNewItem : public NotifyNewItemBase {
protected:
    bool AnyNew() const override;
};

// Over one catalogue: a skin tab, and the owned side of its switch (`ownedOnly`: only skins not yet
// seen in the inventory, since the ones just unlocked are in the shop view).
class NotifyNewItemInInventory : public NotifyNewItemBase {
public:
    std::shared_ptr<InventorySO> normalInventory;
    std::shared_ptr<CatInventorySO> catInventory;
    bool ownedOnly = false;

protected:
    void Awake() override;
    bool AnyNew() const override;
};

}  // namespace Velloran
