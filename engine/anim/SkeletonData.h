#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Math.h"
#include "engine/io/Result.h"

namespace engine {

// Setup pose of a bone, relative to its parent. Units are world units and degrees.
struct BoneData {
    std::string Name;
    int Index = 0;
    int Parent = -1;  // bones are listed parents first, so Parent < Index
    float X = 0, Y = 0, Rotation = 0, ScaleX = 1, ScaleY = 1;
};

// A slot hangs one attachment at a time on a bone. The slot list is the draw order, back to front.
struct SlotData {
    std::string Name;
    int Index = 0;
    int Bone = 0;
    std::string Attachment;  // shown in the setup pose; empty shows nothing
    Color Tint = Color::White();
};

// A sprite placed relative to its slot's bone.
struct AttachmentData {
    std::string Name;
    std::string Sprite;  // sprite name, e.g. "cat/c1a_body"
    float X = 0, Y = 0, Rotation = 0, ScaleX = 1, ScaleY = 1;
};

// A named set of attachments per slot. Look-ups fall back to the "default" skin.
struct SkinData {
    std::string Name;
    // slot index -> attachment name -> attachment
    std::map<int, std::map<std::string, AttachmentData, std::less<>>> Attachments;

    const AttachmentData* Find(int slot, std::string_view attachment) const;
};

// Everything a skeleton is made of, loaded once per name and shared by every instance.
class SkeletonData {
public:
    static constexpr const char* DEFAULT_SKIN = "default";

    std::string Name;
    std::vector<BoneData> Bones;
    std::vector<SlotData> Slots;
    std::vector<SkinData> Skins;
    std::vector<EventData> Events;
    std::vector<Animation> Animations;

    const BoneData* FindBone(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;
    const SkinData* DefaultSkin() const { return FindSkin(DEFAULT_SKIN); }
    const Animation* FindAnimation(std::string_view name) const;
    const EventData* FindEvent(std::string_view name) const;
    bool IsEmpty() const { return Bones.empty(); }

    // Parses our animation JSON (docs/animation-format.md). The error names the skeleton and what
    // is wrong with it.
    static Result<std::shared_ptr<const SkeletonData>> Parse(std::string_view json, std::string_view name);

    // Loads "anim/<name>" through Resources and caches it. A skeleton that cannot be loaded logs one
    // error naming it and yields an empty skeleton (no bones), so callers always get something to
    // draw as a placeholder.
    static std::shared_ptr<const SkeletonData> Load(std::string_view name);
    // True when Load(name) found and parsed its file.
    static bool IsLoaded(std::string_view name);
    // Why Load(name) yielded the empty skeleton (one line naming it); empty when it did not.
    static std::string LoadError(std::string_view name);
    // Forgets the cache (tests, or after the content changed).
    static void ClearCache();
    // Makes Load(name) return `data` without reading a file (tests and built-in skeletons).
    static void Register(std::string_view name, std::shared_ptr<const SkeletonData> data);
};

}  // namespace engine
