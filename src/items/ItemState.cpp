/*
 * Builds a JSON array by walking the holder's direct children and adding one object per BaseItem
 * component found, so a holder without items gives an empty array, not null.
 */
#include "items/ItemState.h"

#include "engine/core/GameObject.h"
#include "items/KeyItem.h"
#include "items/LockedItemPrison.h"
#include "items/TimedItem.h"

namespace Velloran {

engine::automation::Json ItemsJson(const engine::GameObject& holder) {
    using engine::automation::Json;
    Json out = Json::array();
    for (auto& child : holder.Children()) {
        for (auto* item : child->GetComponents<BaseItem>()) {
            Json j = Json::object();
            j["type"] = ToString(static_cast<ItemType>(item->Type()));
            // The casts test the class, not the type number, so a field appears just on items that
            // have it.
            if (auto* timed = dynamic_cast<TimedItem*>(item)) j["time"] = timed->Time;
            if (auto* prison = dynamic_cast<LockedItemPrison*>(item))
                j["unlockedCount"] = prison->unlockedCount;
            if (auto* key = dynamic_cast<KeyItem*>(item)) j["keyType"] = key->keyType;
            out.push_back(std::move(j));
        }
    }
    return out;
}

}  // namespace Velloran
