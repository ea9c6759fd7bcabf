/*
 * Animates pooled icons when boosters are gained. A purchase event reaches Fly() or Pop(), which
 * takes an icon from the pool, runs a tween sequence on it and gives it back on completion. Fly()
 * sends icons to the booster's button, where Land() emits sparkles; Pop() lets a copy of the shop
 * icon rise and fade. Both count their running animations, and both subscribe in Awake() and
 * unsubscribe in OnDestroy().
 */
#include "meta/UIBoosterEffectMgr.h"

#include "common/GameDefine.h"
#include "data/BoosterPackSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "meta/BoosterShopItem.h"
#include "meta/PopupBooster.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/SDKManager.h"

namespace Velloran {
namespace {

constexpr float UNIT = GameDefine::PIXEL_PER_UNIT;  // canvas units per world unit

// Takes world units and adds canvas units: half a unit raises y by 50.
engine::Vec3 Up(engine::Vec3 p, float units) {
    return {p.x, p.y + units * UNIT, p.z};
}

}  // namespace

// Goes through the screen: canvas point to screen point, then to the world by the main camera.
// Without a canvas or camera it just rescales, so x = 250 becomes 2.5.
engine::Vec3 CanvasToWorld(const engine::GameObject& onCanvas, engine::Vec3 canvasPoint) {
    auto* canvas = onCanvas.GetComponentInParent<engine::Canvas>();
    auto* camera = engine::Camera::Main();
    if (!canvas || !camera) return canvasPoint * (1.0f / UNIT);
    return camera->ScreenToWorldPoint(canvas->CanvasToScreen({canvasPoint.x, canvasPoint.y}));
}

void UIBoosterEffectMgr::Awake() {
    ObjectPool::Awake();
    _bought = PopupBooster::OnBoosterBought.Subscribe([this](std::shared_ptr<BoosterPackSO> data,
                                                             engine::Vec3 start,
                                                             int count) { Fly(data, start, count); });
}

void UIBoosterEffectMgr::Start() {
    // Handed over before the base Start() runs, so a poolSize changed after construction still
    // counts.
    InitialSize = poolSize;
    ObjectPool::Start();
}

void UIBoosterEffectMgr::OnDestroy() {
    _bought.Reset();
    ObjectPool::OnDestroy();
}

void UIBoosterEffectMgr::Fly(const std::shared_ptr<BoosterPackSO>& data, engine::Vec3 start, int count) {
    if (!data || count <= 0) return;
    EventTracking::EarnVirtualCurrency("booster_" + data->LogName(), count,
                                       SDKManager::Instance()->LastScreen, "", "");
    engine::Vec3 target = Up(start, 1);
    // Icons end half a unit above the booster's button, or one unit above the start when there is
    // no button to aim at.
    if (auto* button = data->TargetTransform.Get()) target = Up(button->transform().Position(), 0.5f);
    for (int i = 0; i < count; ++i) {
        engine::Image* icon = Get();
        if (!icon) return;
        auto& t = icon->transform();
        icon->gameObject().SetActive(true);
        ShowBoosterPicture(icon, data->Single);
        t.SetLocalScale(0.8f);
        t.SetPosition(start);
        // A single icon rises straight up by 100 canvas units. Several scatter by up to 150 on
        // both axes and wait up to 0.3 s, so they do not overlap or arrive together. At the
        // default _duration of 0.4 a flight lasts 0.8 to 1.1 s.
        engine::Vec3 out = count == 1
                               ? Up(start, 1)
                               : engine::Vec3{start.x + engine::Random::Range(-1.5f, 1.5f) * UNIT,
                                              start.y + engine::Random::Range(-1.5f, 1.5f) * UNIT, start.z};
        float wait = count == 1 ? 0.0f : engine::Random::Range(0.0f, 0.3f);
        // Raised after Get() has succeeded, so it counts launched icons and Land() can lower it
        // once for each.
        ++_flying;
        engine::Weak<engine::Image> weak(icon);
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::Move(t, out, _duration).SetEase(engine::Ease::OutQuad))
            .AppendInterval(wait)
            .Append(engine::Tweens::Scale(t, 0.0f, _duration).SetEase(engine::Ease::InQuad))
            .Join(engine::Tweens::Move(t, target, _duration).SetEase(engine::Ease::InSine))
            .SetTarget(&icon->gameObject())
            .OnComplete([this, weak, target] { Land(weak.Get(), target); });
    }
    AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_BUY_COINS, AudioManager::SoundType::SFX,
                                        false);
}

// The icon may be gone by now, but the count still drops and the sparkles still play. The target
// is in canvas units and the particles are in world space, hence the conversion.
void UIBoosterEffectMgr::Land(engine::Image* icon, engine::Vec3 target) {
    --_flying;
    if (icon) Return(icon);
    if (auto* ps = psStar.Get()) {
        ps->transform().SetPosition(CanvasToWorld(gameObject(), target));
        ps->Emit(engine::Random::Range(15, 20));
    }
}

void UIBoosterShopMgr::Awake() {
    ObjectPool::Awake();
    _bought = BoosterShopItem::OnBoosterShopItemBought.Subscribe([this](engine::Image* icon) { Pop(icon); });
}

void UIBoosterShopMgr::Start() {
    InitialSize = poolSize;
    ObjectPool::Start();
}

void UIBoosterShopMgr::OnDestroy() {
    _bought.Reset();
    ObjectPool::OnDestroy();
}

void UIBoosterShopMgr::Pop(const engine::Image* icon) {
    if (!icon) return;
    engine::Image* image = Get();
    if (!image) return;
    auto& t = image->transform();
    image->gameObject().SetActive(true);
    engine::Vec3 start = icon->transform().Position();
    t.SetPosition(start);
    t.SetLocalScale(0.0f);
    image->SetSprite(icon->GetSprite());
    // Takes the size from the sprite, so it must follow SetSprite().
    image->SetNativeSize();
    engine::Color clear = engine::Color::White().WithAlpha(0);
    image->SetColor(clear);
    auto color = [image] { return image->GetColor(); };
    auto setColor = [image](engine::Color c) { image->SetColor(c); };
    ++_popping;
    engine::Weak<engine::Image> weak(image);
    // The icon grows and fades in while rising 50 units over 0.2 s, then fades out over 0.3 s,
    // ending 150 above its start.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Scale(t, icon->transform().LocalScale(), 0.2f).SetEase(engine::Ease::OutBack))
        .Join(engine::Tweens::Fade(image, color, setColor, 1, 0.2f).SetEase(engine::Ease::OutQuad))
        .Join(engine::Tweens::MoveY(t, start.y + 0.5f * UNIT, 0.2f).SetEase(engine::Ease::OutQuad))
        .Append(engine::Tweens::Fade(image, color, setColor, 0, 0.3f).SetEase(engine::Ease::InQuad))
        .Join(engine::Tweens::MoveY(t, start.y + 1.5f * UNIT, 0.3f))
        .SetTarget(&image->gameObject())
        .OnComplete([this, weak] {
            --_popping;
            if (auto* img = weak.Get()) {
                // The fade left the image transparent, so its colour is restored before it goes
                // back to the pool.
                img->SetColor(engine::Color::White());
                Return(img);
            }
        });
}

}  // namespace Velloran
