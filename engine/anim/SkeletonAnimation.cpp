/*
 * Plays animations on a skeleton and turns its slots into draw items. Bind pairs a Skeleton with
 * an AnimationState over the same data; Update advances the state, LateUpdate poses the skeleton
 * from it, and Submit draws the pose. _posedFrame holds the frame the pose was made for, and the
 * skin and slot setters put it back to -1 so that the next draw or bone query poses again.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// One shared empty skeleton with a default skin. Binding it gives a component without a skeleton a
// valid _skeleton and _state, so the other methods need no null checks.
std::shared_ptr<const SkeletonData> NoSkeleton() {
    static auto none = [] {
        auto data = std::make_shared<SkeletonData>();
        data->Skins.push_back(SkinData{SkeletonData::DEFAULT_SKIN, {}});
        return std::shared_ptr<const SkeletonData>(data);
    }();
    return none;
}

// Side of the placeholder square drawn for a skeleton that could not be loaded, in world units.
constexpr float SKELETON_PLACEHOLDER_SIZE = 1.0f;

}  // namespace

SkeletonAnimation::SkeletonAnimation() {
    Bind(NoSkeleton());
}

SkeletonAnimation::SkeletonAnimation(std::string_view skeleton, std::string_view skin,
                                     std::string_view animation, bool loop) {
    if (skeleton.empty())
        Bind(NoSkeleton());
    else
        SetSkeleton(skeleton);
    if (!skin.empty()) SetSkin(skin);
    if (!animation.empty()) SetAnimation(0, animation, loop);
}

SkeletonAnimation::~SkeletonAnimation() = default;

// The flag is set here and not in Bind: a name that yields no bones draws the square, while a
// component bound to NoSkeleton by its constructor draws nothing.
void SkeletonAnimation::SetSkeleton(std::string_view name) {
    auto data = SkeletonData::Load(name);
    Bind(data);
    _placeholder = data->IsEmpty();
}

void SkeletonAnimation::Bind(std::shared_ptr<const SkeletonData> data) {
    // The old state must lose its subscriptions before it is parked, so that it no longer reaches
    // this component's events.
    _onStart.Reset();
    _onComplete.Reset();
    _onEnd.Reset();
    _onEvent.Reset();
    if (_state) _retired.push_back(std::move(_state));
    _skeleton = std::make_unique<Skeleton>(data);
    _state = std::make_unique<AnimationState>(data);
    _onStart = _state->OnStart.Subscribe([this](TrackEntry& e) { OnAnimationStart.Invoke(e); });
    _onComplete = _state->OnComplete.Subscribe([this](TrackEntry& e) { OnAnimationComplete.Invoke(e); });
    _onEnd = _state->OnEnd.Subscribe([this](TrackEntry& e) { OnAnimationEnd.Invoke(e); });
    _onEvent = _state->OnEvent.Subscribe(
        [this](TrackEntry& e, const AnimationEvent& ev) { OnAnimationEvent.Invoke(e, ev); });
    // The keys point into the previous data, so they must not outlive the switch.
    _sprites.clear();
    _posedFrame = -1;
}

bool SkeletonAnimation::SetSkin(std::string_view name) {
    bool ok = _skeleton->SetSkin(name);
    if (ok) _posedFrame = -1;
    return ok;
}

void SkeletonAnimation::SetSlotsToSetupPose() {
    _skeleton->SetSlotsToSetupPose();
    _posedFrame = -1;
}

void SkeletonAnimation::Update() {
    // Clear before advancing: a callback during _state->Update may call Bind, and the state parked
    // then is still running.
    _retired.clear();
    _state->Update((UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * TimeScale);
}

void SkeletonAnimation::LateUpdate() {
    UpdatePose();
}

void SkeletonAnimation::UpdatePose() {
    _posedFrame = -1;
    PoseIfStale();
}

void SkeletonAnimation::PoseIfStale() const {
    if (_posedFrame == Time::FrameCount()) return;
    _posedFrame = Time::FrameCount();
    // Each frame starts from the setup pose, so whatever no track keys shows its setup values.
    _skeleton->SetToSetupPose();
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransform();
}

bool SkeletonAnimation::BoneToWorld(std::string_view name, Affine2D& world) {
    PoseIfStale();
    const Bone* bone = _skeleton->FindBone(name);
    if (!bone) return false;
    world = transform().LocalToWorld() * bone->World;
    return true;
}

void SkeletonAnimation::ClipItem(DrawItem& item) const {
    if (!Clip) return;
    item.HasClip = true;
    item.Clip = *Clip;
}

void SkeletonAnimation::Submit(DrawList& list) const {
    Affine2D object = transform().LocalToWorld();
    if (_placeholder) {
        ClipItem(
            list.Add(Sprite::Placeholder().get(),
                     object * Affine2D::Trs({}, 0, {SKELETON_PLACEHOLDER_SIZE, SKELETON_PLACEHOLDER_SIZE, 1}),
                     GetColor(), Layer(), Order()));
        return;
    }
    PoseIfStale();
    Color tint = GetColor();
    for (const Slot& slot : _skeleton->Slots()) {
        const AttachmentData* a = _skeleton->AttachmentOf(slot);
        if (!a) continue;
        // An attachment's sprite is fetched by name once and then found by address until the next
        // Bind.
        auto it = _sprites.find(a);
        if (it == _sprites.end()) it = _sprites.emplace(a, Sprite::Get(a->Sprite)).first;
        const Sprite* sprite = it->second.get();
        Vec2 size = sprite ? sprite->Size() : Vec2{1, 1};
        const Bone& bone = _skeleton->Bones()[slot.Data->Bone];
        Affine2D local = Affine2D::Trs({a->X, a->Y, 0}, a->Rotation, {a->ScaleX, a->ScaleY, 1});
        // Read right to left: a unit square grows to the sprite's size, is placed by the
        // attachment, then the bone, then the object.
        Affine2D quad = object * bone.World * local * Affine2D::Trs({}, 0, {size.x, size.y, 1});
        Color c{tint.r * slot.Tint.r, tint.g * slot.Tint.g, tint.b * slot.Tint.b, tint.a * slot.Tint.a};
        if (c.a <= 0) continue;
        ClipItem(list.Add(sprite, quad, c, Layer(), Order()));
    }
}

}  // namespace engine
