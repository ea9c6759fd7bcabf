#pragma once

#include <optional>
#include <string_view>

namespace Velloran {

class BaseItem;

// Records an item's moment for the automation driver's "events" (kind "game"), with the item's
// type name and, when given, a key type or a move count.
void RecordItemEvent(std::string_view event, const BaseItem& item, std::optional<int> keyType = std::nullopt,
                     std::optional<int> time = std::nullopt);

}  // namespace Velloran
