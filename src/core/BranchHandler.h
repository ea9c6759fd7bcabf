#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class SpriteRenderer;
}

namespace Velloran {

// The branch's picture: shows the equipped branch skin and fits narrow screens.
class BranchHandler : public engine::Component {
public:
    void ChangeTheme(const std::string& sprite);
    const std::string& Sprite() const { return _sprite; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::SpriteRenderer* _renderer = nullptr;
    std::string _sprite;
    engine::Subscription _onEquipped;
};

}  // namespace Velloran
