/*
 * Draws a bomb's remaining moves as canvas text over a bone of its skeleton. Show activates a
 * number, and AttachToBomb ties it to a skeleton through a follower on a child anchor. Update
 * copies the bomb's Time into the text and gives the number back to its pool once the skeleton is
 * gone or inactive, while LateUpdate turns the anchor's world position into a canvas position.
 */
#include "items/TxtBombIndicator.h"

#include <string>

#include "common/ObjectPool.h"
#include "engine/anim/BoneFollower.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "items/TimedItem.h"

namespace Velloran {

void TxtBombIndicator::Awake() {
    _txt = gameObject().GetComponentInChildren<engine::Text>(true);
    auto* anchor = engine::GameObject::Create("BoneAnchor", &transform());
    _anchor = anchor;
}

void TxtBombIndicator::Show() {
    gameObject().SetActive(true);
    // Makes the first Update write the text: a bomb with Time 5 differs from 0, even if this
    // number last showed 5 for another bomb.
    currentTime = 0;
}

void TxtBombIndicator::AttachToBomb(engine::SkeletonAnimation* holder) {
    // A follower from an earlier bomb goes first, or two would move the same anchor.
    DestroyFollower();
    auto* anchor = _anchor.Get();
    if (!anchor) return;
    auto* follower = anchor->AddComponent<engine::BoneFollower>();
    follower->SetBone(holder, BONE);
    follower->FollowRotation = false;
    _follower = follower;
    // Places the number at once instead of leaving it at its old spot until the next LateUpdate.
    Place();
}

engine::SkeletonAnimation* TxtBombIndicator::Followed() const {
    auto* f = _follower.Get();
    return f ? f->Target.Get() : nullptr;
}

void TxtBombIndicator::DestroyFollower() {
    if (auto* f = _follower.Get()) engine::GameObject::Destroy(f);
    _follower.Reset();
}

void TxtBombIndicator::OnDisable() {
    DestroyFollower();
}

void TxtBombIndicator::Update() {
    engine::SkeletonAnimation* skeleton = Followed();
    if (!skeleton) {
        ReturnToPool();
        return;
    }
    if (skeleton->gameObject().ActiveInHierarchy()) {
        engine::GameObject* parent = skeleton->gameObject().Parent();
        // The counter is looked for one level above the skeleton, so the skeleton must be a direct
        // child of the bomb.
        auto* timed = parent ? parent->GetComponent<TimedItem>() : nullptr;
        if (timed && timed->Time != currentTime) {
            currentTime = timed->Time;
            if (_txt) _txt->SetText(std::to_string(currentTime));
        }
        return;
    }
    // The bomb has been hidden (defused or blown up).
    ReturnToPool();
}

void TxtBombIndicator::ReturnToPool() {
    gameObject().SetActive(false);
    if (auto* pool = ObjectPool<TxtBombIndicator>::Instance()) pool->Return(this);
}

void TxtBombIndicator::LateUpdate() {
    Place();
}

void TxtBombIndicator::Place() {
    auto* follower = _follower.Get();
    auto* anchor = _anchor.Get();
    auto* camera = engine::Camera::Main();
    auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    if (!follower || !anchor || !camera || !canvas) return;
    // Moves the anchor to the bone before its position is read; the other way round the number
    // would trail behind the bone.
    follower->Follow();
    engine::Vec3 world = anchor->transform().Position();
    engine::Vec2 at = canvas->ScreenToCanvas(camera->WorldToScreenPoint(world));
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(at);
}

}  // namespace Velloran
