/*
 * Holds the changeable pose of one skeleton over shared, read-only SkeletonData. Local bone values
 * are set first, by the setup pose or an animation, and UpdateWorldTransform then derives the
 * world matrices. Until it runs, those still show the previous pose.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Bone::SetToSetupPose() {
    X = Data->X;
    Y = Data->Y;
    Rotation = Data->Rotation;
    ScaleX = Data->ScaleX;
    ScaleY = Data->ScaleY;
}

float Bone::WorldRotation() const {
    return std::atan2(World.b, World.a) / DEG_TO_RAD;
}

void Slot::SetToSetupPose() {
    Attachment = Data->Attachment;
    Tint = Data->Tint;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.reserve(_data->Bones.size());
    for (const auto& b : _data->Bones) {
        Bone bone;
        // Points into the shared data, which _data keeps alive as long as this skeleton.
        bone.Data = &b;
        _bones.push_back(bone);
    }
    _slots.reserve(_data->Slots.size());
    for (const auto& s : _data->Slots) {
        Slot slot;
        slot.Data = &s;
        _slots.push_back(std::move(slot));
    }
    _skin = _data->DefaultSkin();
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (auto& b : _bones)
        if (b.Data->Name == name) return &b;
    return nullptr;
}

const Bone* Skeleton::FindBone(std::string_view name) const {
    // The cast is harmless because the lookup changes nothing and the result is const again.
    return const_cast<Skeleton*>(this)->FindBone(name);
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (auto& s : _slots)
        if (s.Data->Name == name) return &s;
    return nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : _bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : _slots) s.SetToSetupPose();
}

// An unknown name keeps the current skin.
bool Skeleton::SetSkin(std::string_view name) {
    const SkinData* skin = _data->FindSkin(name);
    if (!skin) {
        Log::Error("Skeleton '{}' has no skin '{}'", _data->Name, name);
        return false;
    }
    _skin = skin;
    return true;
}

const std::string& Skeleton::SkinName() const {
    static const std::string none;
    return _skin ? _skin->Name : none;
}

// Looks in the current skin first and falls back to the default one, so a skin need only hold what
// differs. The default is not searched twice when it is the current skin.
const AttachmentData* Skeleton::AttachmentOf(const Slot& slot) const {
    if (slot.Attachment.empty()) return nullptr;
    if (_skin)
        if (const AttachmentData* a = _skin->Find(slot.Data->Index, slot.Attachment)) return a;
    if (const SkinData* def = _data->DefaultSkin(); def && def != _skin)
        return def->Find(slot.Data->Index, slot.Attachment);
    return nullptr;
}

void Skeleton::UpdateWorldTransform() {
    // Parents come first in the list, so one pass is enough.
    for (auto& b : _bones) {
        Affine2D local = Affine2D::Trs({b.X, b.Y, 0}, b.Rotation, {b.ScaleX, b.ScaleY, 1});
        // Reads the parent's World from this same pass, so a parent listed after its child would
        // contribute a stale matrix. A negative parent index marks a root, whose local matrix is
        // its world matrix.
        b.World = b.Data->Parent >= 0 ? _bones[b.Data->Parent].World * local : local;
    }
}

}  // namespace engine
