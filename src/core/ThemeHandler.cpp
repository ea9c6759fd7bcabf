/*
 * Puts the equipped theme's picture on this object's sprite renderer and sizes it to cover the
 * main camera's view. Awake subscribes to equip events and Start applies the current choice; both
 * go through ChangeTheme to Fit, which LateUpdate repeats when the camera's aspect changes.
 */
#include "core/ThemeHandler.h"

#include <algorithm>

#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Velloran {

void ThemeHandler::Awake() {
    _renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    _onEquipped = PlayerDataSO::OnThemeEquipped.Subscribe([this](const std::string& s) { ChangeTheme(s); });
}

void ThemeHandler::Start() {
    std::string theme = Progress::Player().EquipingThemeSkin();
    ChangeTheme(theme.empty() ? "theme/theme_0" : theme);
}

void ThemeHandler::OnDestroy() {
    _onEquipped.Reset();
}

void ThemeHandler::ChangeTheme(const std::string& sprite) {
    _sprite = sprite;
    if (!_renderer) return;
    _renderer->SetSprite(sprite);
    Fit();
}

void ThemeHandler::LateUpdate() {
    // The window can change shape while the game runs.
    if (auto* camera = engine::Camera::Main(); camera && camera->Aspect() != _fittedAspect) Fit();
}

void ThemeHandler::Fit() {
    auto* camera = engine::Camera::Main();
    const auto& picture = _renderer ? _renderer->GetSprite() : nullptr;
    if (!camera || !picture || picture->PixelWidth() <= 0 || picture->PixelHeight() <= 0) return;
    // Stored only once the picture can be sized, so an aspect change that found no usable picture
    // is tried again next frame.
    _fittedAspect = camera->Aspect();
    engine::Vec2 art = picture->Size();
    float width = camera->WorldWidth(), height = camera->WorldHeight();
    // As small as covers the view: no phone shape shows an edge.
    float cover = std::max(width / art.x, height / art.y);
    engine::Vec2 size{art.x * cover, art.y * cover};
    _renderer->SetSize(size);
    auto centre = camera->transform().Position();
    // Lines up the bottom edges: a 10x20 picture in a 9x16 view scales by 0.9 to 9x18, and its
    // centre sits 1 above the camera's, so the spare 2 units run off the top.
    transform().SetPosition({centre.x, centre.y - height / 2 + size.y / 2, transform().Position().z});
}

}  // namespace Velloran
