#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Velloran {

// Marks where something attached to this object is shown (the bomb's countdown).
class AttachableHolder : public engine::Component {
public:
    engine::Transform* holder() const { return _holder ? &_holder->transform() : nullptr; }
    void SetHolder(engine::GameObject* anchor) { _holder = anchor; }

private:
    engine::Weak<engine::GameObject> _holder;
};

}  // namespace Velloran
