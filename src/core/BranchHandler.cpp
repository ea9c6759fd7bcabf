/*
 * Puts the equipped branch skin on the sprite and, once at wake-up, shrinks and shifts the object
 * on narrow screens; the skin is read again on each enable, and an equip event changes it in
 * between.
 */
#include "core/BranchHandler.h"

#include "common/Enums.h"
#include "core/Progress.h"
#include "core/ScreenShape.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace Velloran {

void BranchHandler::Awake() {
    _renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    _onEquipped = PlayerDataSO::OnBranchEquipped.Subscribe([this](const std::string& s) { ChangeTheme(s); });
    float a = ScreenShape::Aspect();
    auto p = transform().LocalPosition();
    // The narrowest range is tested first: an aspect of 0.52 fails it and takes the second case,
    // scaling by 0.95 and adding 0.35 to x, while 0.6 leaves the transform alone.
    if (a < 0.49723756f) {
        transform().SetLocalScale(transform().LocalScale() * 0.9f);
        transform().SetLocalPosition({p.x + 0.7f, p.y, p.z});
    } else if (a < 0.5590062f) {
        transform().SetLocalScale(transform().LocalScale() * 0.95f);
        transform().SetLocalPosition({p.x + 0.35f, p.y, p.z});
    }
}

void BranchHandler::OnEnable() {
    std::string skin = Progress::Player().EquipingBranchSkin();
    ChangeTheme(skin.empty() ? "branch/branch_0" : skin);
}

void BranchHandler::OnDestroy() {
    _onEquipped.Reset();
}

void BranchHandler::ChangeTheme(const std::string& sprite) {
    _sprite = sprite;
    if (_renderer) _renderer->SetSprite(sprite);
}

}  // namespace Velloran
