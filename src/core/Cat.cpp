/*
 * Carries one cat from leaving its pool to going back: Spawn resets the flags, dresses and places
 * it, pose calls pass on to CatAnimation, and Hide ends its motions, gives up its items and hands
 * it to CatMgr. Item work goes through the cat's direct children, looked up anew on each call.
 * Shake fires OnSpawnFinished, which CatSkinHandler waits for before it shows sparkles.
 */
#include "core/Cat.h"

#include "core/CatAnimation.h"
#include "core/CatMgr.h"
#include "core/CatSkinHandler.h"
#include "core/Motion.h"
#include "core/ScreenShape.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "items/BaseItem.h"
#include "items/LockedItem.h"
#include "items/TimedItemBomb.h"

namespace Velloran {

float Cat::OrgScaleFor(float templateScale, float aspect) {
    if (aspect < 0.49723756f) return templateScale * 0.9f;
    if (aspect < 0.5590062f) return templateScale * 0.95f;
    return templateScale;
}

void Cat::Awake() {
    _anim = gameObject().GetComponent<CatAnimation>();
    _renderer = gameObject().GetComponent<engine::SkeletonAnimation>();
    _skinHandler = gameObject().GetComponent<CatSkinHandler>();
    if (_renderer) _renderer->SetLayer(_layer);
    // Taken once from the template's scale; Spawn multiplies by this value, so shrinking does not
    // add up when the cat is reused.
    _orgScale = OrgScaleFor(transform().LocalScale().y, ScreenShape::Aspect());
}

void Cat::OnDisable() {
    // Back in the pool: a lesson that lifted it above the overlay does not carry over.
    OnTurorialEnd();
}

void Cat::SetZOrder(int order) {
    _zIndex = order;
    if (_renderer) _renderer->SetOrder(order);
}

void Cat::Spawn(int catType, engine::Vec3 pos, int maxCatPerBranch) {
    Type = catType;
    ItemType = -1;
    _isJumping = false;
    _isFinished = false;
    _locked = false;
    _rendererVisible = true;
    if (_renderer) _renderer->SetVisible(true);
    gameObject().SetActive(true);
    // Type has to be set by now, because the handler looks up the skin by it.
    if (_skinHandler) _skinHandler->ApplyEquippedSkin();
    // Four cats per branch give 1.0 and each further slot takes off 0.1, so six give 0.8.
    _catScale = 1.0f - 0.1f * static_cast<float>(maxCatPerBranch - 4);
    transform().SetLocalScale(_catScale * _orgScale);
    // Has to follow the uniform scale above, which would wipe out the sign that this puts on x.
    ChangeFaceDirection(true);
    transform().SetLocalPosition(pos);
    transform().SetLocalRotation(5.0f);
}

void Cat::Hide() {
    Motion::KillAll(this);
    // Items go first, so that they do not enter the pool with the cat and turn up again on its
    // next spawn.
    HideItems();
    gameObject().SetActive(false);
    if (auto* mgr = CatMgr::Instance()) mgr->Return(this);
}

void Cat::HideRenderer() {
    _rendererVisible = false;
    if (_renderer) _renderer->SetVisible(false);
    // No sparkles round a cat that is no longer drawn.
    if (_skinHandler) _skinHandler->HideEffects();
}

namespace {

// The items among the cat's direct children, collected first: triggering or hiding one takes it
// off the cat.
template <class T>
std::vector<engine::Weak<T>> ChildItems(const engine::GameObject& go) {
    // Weak references let the callers skip an item that is destroyed while an earlier one is being
    // handled.
    std::vector<engine::Weak<T>> out;
    for (auto& child : go.Children())
        for (T* item : child->GetComponents<T>()) out.emplace_back(item);
    return out;
}

}  // namespace

bool Cat::IsLocked() const {
    if (_locked) return true;
    for (auto& child : gameObject().Children())
        if (child->GetComponent<LockedItem>()) return true;
    return false;
}

void Cat::TriggerItems() {
    for (auto& item : ChildItems<BaseItem>(gameObject()))
        if (auto* i = item.Get()) i->TriggerEffect();
}

void Cat::DeactiveBomb() {
    for (auto& bomb : ChildItems<TimedItemBomb>(gameObject()))
        if (auto* b = bomb.Get()) b->TriggerEffect();
}

void Cat::HideItems() {
    for (auto& item : ChildItems<BaseItem>(gameObject()))
        if (auto* i = item.Get()) i->Hide();
}

void Cat::Shake() {
    OnSpawnFinished.Invoke();
    float from = transform().LocalRotation();
    // Swings from the present tilt, 5 after Spawn, to upright in one second; the elastic ease
    // overshoots, which makes the wobble.
    auto motion = Motion::Make(from, 0, 1.0f, Motion::Ease::OutElastic);
    motion.OnUpdate = [this](float v) { transform().SetLocalRotation(v); };
    Motion::Play(this, std::move(motion));
}

void Cat::ChangeFaceDirection(bool leftSide) {
    auto s = transform().LocalScale();
    // Starting from the magnitude makes repeated calls harmless: facing left twice still gives a
    // negative x.
    float mag = s.x < 0 ? -s.x : s.x;
    s.x = leftSide ? -mag : mag;
    transform().SetLocalScale(s);
}

void Cat::Jump() {
    _isJumping = true;
    if (_anim) _anim->PlayJumpAnim();
}

void Cat::Land() {
    _isJumping = false;
    ChangeFaceDirection(true);
    if (_anim) _anim->PlayLandAnim();
}

void Cat::Cheer() {
    _isFinished = true;
    if (_anim) _anim->PlayCheerAnim();
}

void Cat::Idle() {
    _isFinished = false;
    if (_anim) _anim->PlayIdleAnim();
}

void Cat::Freeze() {
    if (_anim) _anim->StopAnim(true);
}
void Cat::Unfreeze() {
    if (_anim) _anim->StopAnim(false);
}
void Cat::Sleep() {
    if (_anim) _anim->PlaySleepAnim();
}
void Cat::WakeUp() {
    if (_anim) _anim->PlayIdleAnim();
}
void Cat::Select() {
    if (_anim) _anim->PlaySelectAnim();
}
void Cat::Deselect() {
    if (_anim) _anim->PlayIdleAnim();
}

void Cat::OnTutorialStart() {
    _layer = static_cast<int>(SortingLayer::Tutorial);
    if (_renderer) _renderer->SetLayer(_layer);
}

void Cat::OnTurorialEnd() {
    _layer = static_cast<int>(SortingLayer::Game);
    if (_renderer) _renderer->SetLayer(_layer);
}

}  // namespace Velloran
