/*
 * Shows the player's coins and gives flying coins a place to land. The helpers at the top turn a
 * UI element into a world position and width, going from canvas units to screen pixels to world
 * units. CoinBarHandler polls the shown count, CoinBarAnimation turns Punch calls into a swelling
 * that Update lets fade, and CoinBarPopup replays two prepared slides. BuildCoinBar assembles the
 * bar and switches it on once its parts are connected.
 */
#include "meta/CoinBar.h"

#include <algorithm>
#include <string>

#include "common/Enums.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Velloran {
namespace {

engine::Canvas* RootCanvas(const engine::GameObject& o) {
    engine::Canvas* root = nullptr;
    // The walk goes on to the top of the hierarchy and each canvas found replaces the last, so the
    // outermost one wins over nested canvases.
    for (const engine::GameObject* p = &o; p; p = p->Parent())
        if (auto* c = p->GetComponent<engine::Canvas>()) root = c;
    return root;
}

}  // namespace

engine::Vec2 UiCanvasPoint(const engine::RectTransform& rect, bool layOut) {
    // Without drawing (the null backend) nothing else lays the canvas out.
    if (auto* canvas = RootCanvas(rect.gameObject()); canvas && layOut) canvas->Layout();
    return rect.LocalToCanvas().Apply({0, 0});
}

engine::Vec3 UiWorldPoint(const engine::RectTransform& rect, bool layOut) {
    auto* canvas = RootCanvas(rect.gameObject());
    const auto* camera = engine::Camera::Main();
    if (!canvas || !camera) return {};
    return camera->ScreenToWorldPoint(canvas->CanvasToScreen(UiCanvasPoint(rect, layOut)));
}

float UiWorldWidth(const engine::RectTransform& rect, bool layOut) {
    auto* canvas = RootCanvas(rect.gameObject());
    const auto* camera = engine::Camera::Main();
    if (!canvas || !camera || camera->PixelsPerUnit() <= 0) return 0;
    if (layOut) canvas->Layout();
    // Transformed as a vector, so the element's position has no influence, and its length is taken
    // so that a rotated element measures correctly. A width of 100 canvas units at scale factor
    // 1.5 and 100 pixels per unit gives 1.5 world units.
    engine::Vec2 across = rect.LocalToCanvas().ApplyVector({rect.Size().x, 0});
    float canvasWidth = std::sqrt(across.x * across.x + across.y * across.y);
    return canvasWidth * canvas->ScaleFactor() / camera->PixelsPerUnit();
}

// ---- CoinBarHandler ----

void CoinBarHandler::UpdateTextCoin() {
    _coinValue = Progress::Player().DisplayCoin();
    if (auto* text = _text.Get()) text->SetText(std::to_string(_coinValue));
}

void CoinBarHandler::OnEnable() {
    UpdateTextCoin();
}

void CoinBarHandler::Update() {
    if (Progress::Player().DisplayCoin() != _coinValue) UpdateTextCoin();
}

// ---- CoinBarAnimation ----

void CoinBarAnimation::Awake() {
    _orgScale = transform().LocalScale().x;
    _targetScale = _orgScale;
}

void CoinBarAnimation::Punch() {
    // Only the target changes here; Update writes the transform. From a scale of 1, five quick
    // punches reach the cap of 1.1, and further ones just hold it there.
    _targetScale = std::min(_targetScale + PUNCH_STEP, PUNCH_MAX);
    if (auto* stars = psStar.Get()) {
        if (auto* anchor = starAnchor.Get()) stars->transform().SetPosition(UiWorldPoint(*anchor));
        stars->Emit(STARS_PER_PUNCH);
    }
    for (auto& child : gameObject().Children())
        if (auto* effect = child->GetComponent<engine::ParticleSystem>()) effect->Emit(STARS_PER_PUNCH);
}

void CoinBarAnimation::Update() {
    // The exact comparison works because std::max below ends on _orgScale itself. At the default
    // speed of 0.2 a fully swollen bar needs (1.1 - 1) / 0.2 = 0.5 seconds to get back from 1.1 to
    // 1.
    if (_targetScale == _orgScale) return;
    _targetScale = std::max(_orgScale, _targetScale - shrinkSpeed * engine::Time::DeltaTime());
    transform().SetLocalScale(_targetScale);
}

void CoinBarAnimation::OnDestroy() {
    // BuildCoinBar creates the stars as a separate object outside the bar's hierarchy, so they
    // have to be removed explicitly.
    if (auto* stars = psStar.Get()) engine::GameObject::Destroy(&stars->gameObject());
}

// ---- CoinBarPopup ----

void CoinBarPopup::BuildTweens() {
    if (_built) return;
    _built = true;
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The resting position is read once, before a slide has moved the bar; both slides are
    // measured from it. At -200 the bar comes in from 520 and leaves towards 520 again.
    _x0 = rect->AnchoredPosition().x;
    engine::Weak<engine::RectTransform> weak(rect);
    auto setX = [weak](float x) {
        if (auto* r = weak.Get()) r->SetAnchoredPosition({x, r->AnchoredPosition().y});
    };
    // Auto-kill is off so that the finished tween survives for the next Restart, and the Pause
    // below keeps it from running before Play asks for it.
    _tweenerMoveIn = engine::Tweens::Float(_x0 + SLIDE, _x0, 0.5f, setX)
                         .SetEase(engine::Ease::OutQuad)
                         .SetTarget(&gameObject())
                         .SetAutoKill(false);
    _tweenerMoveIn.Pause();
    _tweenerMoveOut = engine::Tweens::Float(_x0, _x0 + SLIDE, 0.25f, setX)
                          .SetEase(engine::Ease::OutQuad)
                          .SetTarget(&gameObject())
                          .SetAutoKill(false)
                          .OnComplete([this] { gameObject().SetActive(false); });
    _tweenerMoveOut.Pause();
}

void CoinBarPopup::Start() {
    BuildTweens();
}

void CoinBarPopup::Play() {
    BuildTweens();
    // A bar that slid out last time was switched off at the end of it.
    gameObject().SetActive(true);
    // Both slides write the same x, and a slide-out left running would also switch the bar off
    // when it completes.
    _tweenerMoveOut.Pause();
    _tweenerMoveIn.Restart();
}

void CoinBarPopup::Hide() {
    BuildTweens();
    _tweenerMoveIn.Pause();
    _tweenerMoveOut.Restart();
}

// ---- IngameCoinBar ----

void IngameCoinBar::Awake() {
    // Subscribed in Awake and not tied to enabling, so the marker still hears level events while
    // its own object is switched off.
    _onLevelStarted = GameMgr::OnLevelStarted.Subscribe([this](int level) {
        if (level == 0) {
            gameObject().SetActive(false);
            return;
        }
        // Past the story for good: the bar stays and this marker goes.
        gameObject().SetActive(true);
        // Both handlers capture this, so they are dropped before the component is destroyed. Only
        // the marker goes; the bar's object stays.
        _onLevelStarted.Reset();
        _onLevelUp.Reset();
        engine::GameObject::Destroy(this);
    });
    _onLevelUp = GameMgr::OnLevelUp.Subscribe([this](int level) {
        if (level == 0) gameObject().SetActive(true);
    });
}

// ---- the builder ----

CoinBarParts BuildCoinBar(engine::Transform* parent, const UiKit::Place& place) {
    CoinBarParts parts;
    // Kept switched off while it is assembled: CoinBarHandler writes its number on enabling and
    // needs _text connected by then.
    auto* root = UiKit::Node(parent, "CoinBar", place, false);
    parts.root = root;
    auto* back =
        UiKit::Picture(&root->transform(), "Back", "ui/coin_bar", {{0.5f, 0.5f}, {0, 0}, place.size});
    back->RaycastTarget = false;
    float h = place.size.y;
    auto* icon = UiKit::Picture(&root->transform(), "coinIcon", "ui/coin",
                                {{0, 0.5f}, {h * 0.5f, 0}, {h * 1.05f, h * 1.05f}});
    icon->RaycastTarget = false;
    parts.icon = &icon->Rect();
    // The number takes the space right of the icon. For a 400 x 120 bar the box is 400 - 120 - 30
    // = 250 wide and placed 120 + 140 - 10 = 250 from the left edge.
    auto* number =
        UiKit::Label(&root->transform(), "txtCoin", "0", h * 0.58f,
                     {{0, 0.5f}, {h + (place.size.x - h) * 0.5f - 10, 0}, {place.size.x - h - 30, h}});
    number->RaycastTarget = false;
    parts.handler = root->AddComponent<CoinBarHandler>();
    parts.handler->_text = number;

    parts.animation = root->AddComponent<CoinBarAnimation>();
    auto* starsObject = engine::GameObject::Create("CoinBarStars");
    auto* stars = starsObject->AddComponent<engine::ParticleSystem>();
    stars->ParticleSprite = engine::Sprite::Get("ui/star");
    stars->Lifetime = 0.6f;
    stars->SpeedMin = 1.5f;
    stars->SpeedMax = 3.5f;
    stars->StartSize = 0.5f;
    stars->EndSize = 0.1f;
    stars->StartColor = {1, 0.95f, 0.6f, 1};
    stars->EndColor = {1, 0.8f, 0.2f, 0};
    stars->MaxParticles = 120;
    if (const auto* canvas = RootCanvas(*root)) {
        stars->SetLayer(canvas->Layer());
        // One above the canvas, so the stars draw over the bar.
        stars->SetOrder(canvas->Order() + 1);
    } else {
        stars->SetLayer(static_cast<int>(SortingLayer::UI));
    }
    parts.animation->psStar = stars;
    parts.animation->starAnchor = parts.icon;
    root->SetActive(true);
    return parts;
}

}  // namespace Velloran
