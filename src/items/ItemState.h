#pragma once

#include "engine/automation/Commands.h"

namespace engine {
class GameObject;
}

namespace Velloran {

// The items hung directly on a cat or branch as the automation state shows them: each an object
// with `type` (the ItemType name), `time` for a timed item, `unlockedCount` for a prison and
// `keyType` for a key.
engine::automation::Json ItemsJson(const engine::GameObject& holder);

}  // namespace Velloran
