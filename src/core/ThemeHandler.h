#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class SpriteRenderer;
}

namespace Velloran {

// The background: shows the equipped theme and covers the whole view on every phone shape. Themes
// are drawn taller than the field (docs/skins.md), so the picture keeps its ground at the bottom of
// the screen and only more or less of its sky shows.
class ThemeHandler : public engine::Component {
public:
    void ChangeTheme(const std::string& sprite);
    const std::string& Sprite() const { return _sprite; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Fit();

    engine::SpriteRenderer* _renderer = nullptr;
    std::string _sprite;
    float _fittedAspect = 0;
    engine::Subscription _onEquipped;
};

}  // namespace Velloran
