/*
 * Builds a JSON record of an item's event for the automation driver and does nothing unless
 * recording is on. An optional that is empty leaves its key out of the record.
 */
#include "items/ItemEvents.h"

#include "engine/automation/Commands.h"
#include "items/BaseItem.h"

namespace Velloran {

void RecordItemEvent(std::string_view event, const BaseItem& item, std::optional<int> keyType,
                     std::optional<int> time) {
    if (!engine::automation::Recording()) return;
    engine::automation::Json args = engine::automation::Json::object();
    args["event"] = event;
    args["type"] = ToString(static_cast<ItemType>(item.Type()));
    if (keyType) args["keyType"] = *keyType;
    if (time) args["time"] = *time;
    engine::automation::Record("game", std::move(args));
}

}  // namespace Velloran
