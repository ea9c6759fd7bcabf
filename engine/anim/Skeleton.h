#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Math.h"

namespace engine {

// Current local values of a bone and, after UpdateWorldTransform, its transform in skeleton space
// (relative to the object that shows the skeleton).
struct Bone {
    const BoneData* Data = nullptr;
    float X = 0, Y = 0, Rotation = 0, ScaleX = 1, ScaleY = 1;
    Affine2D World;

    void SetToSetupPose();
    Vec2 WorldPosition() const { return {World.tx, World.ty}; }
    // Angle of the bone's x axis in skeleton space, degrees.
    float WorldRotation() const;
};

struct Slot {
    const SlotData* Data = nullptr;
    std::string Attachment;  // name looked up in the skin, then the default skin; empty shows nothing
    Color Tint = Color::White();

    void SetToSetupPose();
};

// One posed instance of a SkeletonData.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return _data; }

    std::vector<Bone>& Bones() { return _bones; }
    const std::vector<Bone>& Bones() const { return _bones; }
    std::vector<Slot>& Slots() { return _slots; }
    const std::vector<Slot>& Slots() const { return _slots; }

    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // Switches the skin. An unknown name logs an error naming it and the skeleton, and keeps the
    // current skin. Attachments are looked up by name on every draw, so the new skin shows at once.
    bool SetSkin(std::string_view name);
    const SkinData* Skin() const { return _skin; }
    const std::string& SkinName() const;

    // The attachment a slot shows with the current skin, or nullptr.
    const AttachmentData* AttachmentOf(const Slot& slot) const;

    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    const SkinData* _skin = nullptr;
};

}  // namespace engine
