#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Event.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Shows a skeleton on its object and plays its animations. The object's transform places, turns,
// scales and mirrors the whole skeleton; every slot draws on the renderer's layer and order, in the
// skeleton's draw order, tinted by the renderer's colour times the slot's.
//
//     auto* cat = object->AddComponent<SkeletonAnimation>("cat_1", "1", "idle", true);
//
// A skeleton that cannot be loaded is drawn as a placeholder square and plays nothing.
class SkeletonAnimation : public Renderer {
public:
    SkeletonAnimation();
    // Loads `skeleton`, picks `skin` and starts `animation` on track 0 (each optional).
    explicit SkeletonAnimation(std::string_view skeleton, std::string_view skin = {},
                               std::string_view animation = {}, bool loop = true);
    ~SkeletonAnimation() override;

    // Switches to another skeleton; what played ends without notifications.
    void SetSkeleton(std::string_view name);
    const std::string& SkeletonName() const { return _skeleton->Data().Name; }
    // False for the placeholder of a skeleton that could not be loaded, or when none was set.
    bool IsValid() const { return !_skeleton->Data().IsEmpty(); }

    Skeleton& GetSkeleton() { return *_skeleton; }
    const Skeleton& GetSkeleton() const { return *_skeleton; }
    AnimationState& State() { return *_state; }
    const AnimationState& State() const { return *_state; }

    // Same as GetSkeleton().SetSkin(name); pair it with SetSlotsToSetupPose() to drop attachments
    // an animation had switched.
    bool SetSkin(std::string_view name);
    void SetSlotsToSetupPose();

    // Shorthand for State().SetAnimation(...).
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop) {
        return _state->SetAnimation(track, name, loop);
    }
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay) {
        return _state->AddAnimation(track, name, loop, delay);
    }

    // Multiplies the game's time for this skeleton.
    float TimeScale = 1;
    // Runs on real time, unaffected by the game's time scale (interface animations).
    bool UnscaledTime = false;
    // Screen pixels outside this rectangle are not drawn (a skeleton shown inside a scroll view).
    std::optional<ScreenRect> Clip;

    // The state's notifications, kept across SetSkeleton.
    Event<TrackEntry&> OnAnimationStart;
    Event<TrackEntry&> OnAnimationComplete;
    Event<TrackEntry&> OnAnimationEnd;
    Event<TrackEntry&, const AnimationEvent&> OnAnimationEvent;

    // Poses the skeleton from the current animation state (done every frame after the routines;
    // call it to see a change made later in the frame).
    void UpdatePose();
    // A bone's world transform: the object's LocalToWorld times the bone's. False for an unknown bone.
    bool BoneToWorld(std::string_view bone, Affine2D& world);

    void Update() override;
    void LateUpdate() override;
    void Submit(DrawList& list) const override;

private:
    void ClipItem(DrawItem& item) const;
    void Bind(std::shared_ptr<const SkeletonData> data);
    void PoseIfStale() const;

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    // A state replaced from inside one of its own notifications is freed a frame later.
    std::vector<std::unique_ptr<AnimationState>> _retired;
    Subscription _onStart, _onComplete, _onEnd, _onEvent;
    bool _placeholder = false;
    mutable std::int64_t _posedFrame = -1;
    mutable std::map<const AttachmentData*, SpriteHandle> _sprites;
};

}  // namespace engine
