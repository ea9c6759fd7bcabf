/*
 * Turns skeleton JSON into SkeletonData and keeps the results by name. Load looks in the cache,
 * reads the text through Resources and hands it to Parse, which runs ParseSkeleton and reports its
 * exceptions as a failed Result. ParseSkeleton reads bones, slots, skins, events and animations in
 * that order, because later sections resolve names to indices in earlier ones. A skeleton with a
 * rig goes back through Load for the rig's data, so rigs share the same cache. Failures are cached
 * as well, as an empty skeleton plus an error text.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

using nlohmann::json;

namespace {

// Thrown while parsing; turned into the error of Parse.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Linear search for the first match, or nullptr. The pointer goes into the vector, so it is valid
// only until the list grows; ParseSkeleton copies the index it needs before that.
template <class T>
const T* FindByName(const std::vector<T>& list, std::string_view name) {
    for (const auto& item : list)
        if (item.Name == name) return &item;
    return nullptr;
}

// An absent key gives the fallback, but a key holding null or a quoted number is an error. A j
// that is not an object has no keys, so the fallback applies there too.
float Number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw FormatError(fmt::format("'{}' must be a number", key));
    return it->get<float>();
}

std::string Text(const json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw FormatError(fmt::format("'{}' must be a string", key));
    return it->get<std::string>();
}

// Returns a reference, so the empty values for an absent key are statics that outlive the call.
// Callers can loop over the result without testing for the key. A key that is present with another
// type, null included, is an error.
const json& Member(const json& j, const char* key, json::value_t type) {
    static const json emptyObject = json::object(), emptyArray = json::array();
    auto it = j.find(key);
    if (it == j.end()) return type == json::value_t::array ? emptyArray : emptyObject;
    if (it->type() != type)
        throw FormatError(
            fmt::format("'{}' must be {}", key, type == json::value_t::array ? "a list" : "an object"));
    return *it;
}

// Reads two hex digits per channel, in either case. "ff8000" gives 255/255 = 1 for red, 8 * 16 + 0
// = 128 and so about 0.5 for green, and 0 for blue; with six digits alpha is 1.
Color ParseColor(const std::string& hex) {
    auto digit = [&](std::size_t i) {
        // tolower needs a value in the unsigned char range; a plain char may be negative.
        int c = std::tolower(static_cast<unsigned char>(hex[i]));
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw FormatError(fmt::format("colour \"{}\" is not hexadecimal", hex));
    };
    if (hex.size() != 6 && hex.size() != 8)
        throw FormatError(fmt::format("colour \"{}\" must be rrggbb or rrggbbaa", hex));
    auto channel = [&](std::size_t i) { return static_cast<float>(digit(i) * 16 + digit(i + 1)) / 255.0f; };
    return {channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
}

Color ColorOf(const json& j, const char* key, Color fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) throw FormatError(fmt::format("'{}' must be a colour string", key));
    return ParseColor(it->get<std::string>());
}

Curve NamedCurve(const std::string& name) {
    if (name == "linear") return Curve::Linear();
    if (name == "stepped") return Curve::Stepped();
    Ease ease;
    if (ParseEase(name.c_str(), ease)) return Curve::Eased(ease);
    throw FormatError(fmt::format("unknown curve \"{}\"", name));
}

// Linear when absent, else a name or exactly four numbers. [0.25, 0, 0.75, 1] passes, while three
// numbers or a quoted one end in the error below.
Curve CurveOf(const json& key) {
    auto it = key.find("curve");
    if (it == key.end()) return Curve::Linear();
    if (it->is_string()) return NamedCurve(it->get<std::string>());
    if (it->is_array() && it->size() == 4 &&
        std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
        return Curve::Bezier((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                             (*it)[3].get<float>());
    throw FormatError(
        "'curve' must be \"linear\", \"stepped\", an ease name such as \"out-quad\", or [cx1, cy1, cx2, "
        "cy2]");
}

// Shared by the bone and slot timelines; value reads the part of a key that differs between them.
// Keys must already be in time order, since they are not sorted here. Equal times are accepted: 0,
// 0.5, 0.5 passes and 0, 0.5, 0.2 throws. A key without a time counts as 0, so it fails after a
// key with a later time.
template <class V, class F>
Timeline<V> ParseTimeline(const json& keys, const char* what, F&& value) {
    if (!keys.is_array()) throw FormatError(fmt::format("'{}' must be a list of keys", what));
    Timeline<V> t;
    float last = 0;
    for (const auto& k : keys) {
        if (!k.is_object()) throw FormatError(fmt::format("a '{}' key must be an object", what));
        Keyframe<V> key;
        key.Time = Number(k, "time", 0);
        if (key.Time < 0 || (!t.Keys.empty() && key.Time < last))
            throw FormatError(fmt::format("'{}' key times must be non-negative and in order", what));
        last = key.Time;
        key.Value = value(k);
        key.Easing = CurveOf(k);
        t.Keys.push_back(std::move(key));
    }
    return t;
}

// Skeletons whose rigs are being read, innermost last: a rig that names itself, directly or not,
// would otherwise recurse for ever.
thread_local std::vector<std::string> g_rigChain;

// A skeleton that names a "rig" takes that skeleton's bones, slots, events, animations and
// default skin, and adds its own skins: several skeletons can share one set of animations.
SkeletonData RigOf(const json& root, std::string_view name) {
    const json& rig = root.at("rig");
    if (!rig.is_string() || rig.get<std::string>().empty())
        throw FormatError("'rig' must name another skeleton");
    std::string rigName = rig.get<std::string>();
    for (const char* own : {"bones", "slots", "events", "animations"})
        if (root.contains(own))
            throw FormatError(fmt::format(
                "'{}' comes from the rig '{}'; a skeleton with a rig only adds skins", own, rigName));
    // If a names rig b and b names rig a, the chain holds a while b is parsed, so b fails here and
    // a then fails below because b did not load.
    if (rigName == name || std::find(g_rigChain.begin(), g_rigChain.end(), rigName) != g_rigChain.end())
        throw FormatError(fmt::format("rig '{}' leads back to itself", rigName));
    // The name being parsed is on the chain only during the nested Load. Parse failures come back
    // from Load as an empty skeleton, not as an exception, so the pop still runs after them.
    g_rigChain.emplace_back(name);
    auto shared = SkeletonData::Load(rigName);
    g_rigChain.pop_back();
    if (!SkeletonData::IsLoaded(rigName))
        throw FormatError(
            fmt::format("rig '{}' could not be loaded ({})", rigName, SkeletonData::LoadError(rigName)));
    // Copies keep the order of bones and slots, so the indices stored in slots, timelines and the
    // default skin stay valid. The rig's other skins are left out, and Name is left for the
    // caller.
    SkeletonData data;
    data.Bones = shared->Bones;
    data.Slots = shared->Slots;
    data.Events = shared->Events;
    data.Animations = shared->Animations;
    if (const SkinData* d = shared->DefaultSkin()) data.Skins.push_back(*d);
    return data;
}

// Builds the whole skeleton or throws. With a rig, the loops for bones, slots, events and
// animations find nothing to add, because RigOf has rejected those keys.
SkeletonData ParseSkeleton(const json& root, std::string_view name) {
    if (!root.is_object()) throw FormatError("the file must hold one JSON object");
    SkeletonData data = root.contains("rig") ? RigOf(root, name) : SkeletonData{};
    data.Name = std::string(name);

    for (const auto& b : Member(root, "bones", json::value_t::array)) {
        BoneData bone;
        bone.Name = Text(b, "name");
        if (bone.Name.empty()) throw FormatError("a bone has no name");
        if (data.FindBone(bone.Name)) throw FormatError(fmt::format("bone '{}' is listed twice", bone.Name));
        bone.Index = static_cast<int>(data.Bones.size());
        std::string parent = Text(b, "parent");
        if (!parent.empty()) {
            // Only bones already added are searched, so a parent has a smaller index than its
            // child. A bone that names itself as parent fails here too.
            const BoneData* p = data.FindBone(parent);
            if (!p)
                throw FormatError(fmt::format("bone '{}' names parent '{}', which is not listed before it",
                                              bone.Name, parent));
            bone.Parent = p->Index;
        } else if (!data.Bones.empty()) {
            throw FormatError(
                fmt::format("bone '{}' has no parent; only the first bone may be the root", bone.Name));
        }
        bone.X = Number(b, "x", 0);
        bone.Y = Number(b, "y", 0);
        bone.Rotation = Number(b, "rotation", 0);
        bone.ScaleX = Number(b, "scaleX", 1);
        bone.ScaleY = Number(b, "scaleY", 1);
        data.Bones.push_back(std::move(bone));
    }

    for (const auto& s : Member(root, "slots", json::value_t::array)) {
        SlotData slot;
        slot.Name = Text(s, "name");
        if (slot.Name.empty()) throw FormatError("a slot has no name");
        if (data.FindSlot(slot.Name)) throw FormatError(fmt::format("slot '{}' is listed twice", slot.Name));
        slot.Index = static_cast<int>(data.Slots.size());
        std::string bone = Text(s, "bone");
        const BoneData* b = data.FindBone(bone);
        if (!b) throw FormatError(fmt::format("slot '{}' names unknown bone '{}'", slot.Name, bone));
        slot.Bone = b->Index;
        slot.Attachment = Text(s, "attachment");
        slot.Tint = ColorOf(s, "color", Color::White());
        data.Slots.push_back(std::move(slot));
    }

    for (const auto& [skinName, slots] : Member(root, "skins", json::value_t::object).items()) {
        if (!slots.is_object())
            throw FormatError(fmt::format("skin '{}' must be an object of slots", skinName));
        // A rigged skeleton's own "default" adds to the rig's.
        auto same = std::find_if(data.Skins.begin(), data.Skins.end(),
                                 [&](const SkinData& k) { return k.Name == skinName; });
        // The existing skin is taken out, extended and added again at the end, so attachments this
        // file does not mention survive. Its position may change, which does not matter to
        // look-ups by name.
        SkinData skin = same != data.Skins.end() ? std::move(*same) : SkinData{};
        if (same != data.Skins.end()) data.Skins.erase(same);
        skin.Name = skinName;
        for (const auto& [slotName, attachments] : slots.items()) {
            const SlotData* slot = data.FindSlot(slotName);
            if (!slot)
                throw FormatError(fmt::format("skin '{}' names unknown slot '{}'", skinName, slotName));
            if (!attachments.is_object())
                throw FormatError(
                    fmt::format("skin '{}' slot '{}' must be an object of attachments", skinName, slotName));
            auto& map = skin.Attachments[slot->Index];
            for (const auto& [attachmentName, a] : attachments.items()) {
                if (!a.is_object())
                    throw FormatError(fmt::format("attachment '{}' must be an object", attachmentName));
                AttachmentData att;
                att.Name = attachmentName;
                att.Sprite = Text(a, "sprite", attachmentName);
                att.X = Number(a, "x", 0);
                att.Y = Number(a, "y", 0);
                att.Rotation = Number(a, "rotation", 0);
                att.ScaleX = Number(a, "scaleX", 1);
                att.ScaleY = Number(a, "scaleY", 1);
                // Assigns and does not merely insert, so that an attachment in this file replaces
                // the rig's one of the same name.
                map.insert_or_assign(attachmentName, std::move(att));
            }
        }
        data.Skins.push_back(std::move(skin));
    }
    // A parsed skeleton thus ends up with a default skin, if only an empty one, and DefaultSkin on
    // it does not return nullptr.
    if (!data.DefaultSkin()) data.Skins.push_back(SkinData{SkeletonData::DEFAULT_SKIN, {}});

    for (const auto& [eventName, e] : Member(root, "events", json::value_t::object).items()) {
        if (!e.is_object()) throw FormatError(fmt::format("event '{}' must be an object", eventName));
        EventData ev;
        ev.Name = eventName;
        ev.Int = static_cast<int>(Number(e, "int", 0));
        ev.Float = Number(e, "float", 0);
        ev.String = Text(e, "string");
        data.Events.push_back(std::move(ev));
    }

    for (const auto& [animName, a] : Member(root, "animations", json::value_t::object).items()) {
        if (!a.is_object()) throw FormatError(fmt::format("animation '{}' must be an object", animName));
        try {
            Animation anim;
            anim.Name = animName;
            float end = 0;
            for (const auto& [boneName, timelines] : Member(a, "bones", json::value_t::object).items()) {
                const BoneData* bone = data.FindBone(boneName);
                if (!bone) throw FormatError(fmt::format("unknown bone '{}'", boneName));
                if (!timelines.is_object())
                    throw FormatError(fmt::format("bone '{}' must be an object", boneName));
                BoneTimelines bt;
                bt.Bone = bone->Index;
                for (const auto& [kind, keys] : timelines.items()) {
                    if (kind == "translate")
                        bt.Translate = ParseTimeline<Vec2>(keys, "translate", [](const json& k) {
                            return Vec2{Number(k, "x", 0), Number(k, "y", 0)};
                        });
                    else if (kind == "rotate")
                        bt.Rotate = ParseTimeline<float>(keys, "rotate",
                                                         [](const json& k) { return Number(k, "angle", 0); });
                    else if (kind == "scale")
                        bt.Scale = ParseTimeline<Vec2>(keys, "scale", [](const json& k) {
                            return Vec2{Number(k, "x", 1), Number(k, "y", 1)};
                        });
                    else
                        throw FormatError(fmt::format("bone '{}' has unknown timeline '{}'", boneName, kind));
                }
                // Keys are in time order, so the last one holds the timeline's latest time.
                for (auto* t : {&bt.Translate.Keys, &bt.Scale.Keys})
                    if (!t->empty()) end = std::max(end, t->back().Time);
                if (!bt.Rotate.Empty()) end = std::max(end, bt.Rotate.Keys.back().Time);
                anim.Bones.push_back(std::move(bt));
            }
            for (const auto& [slotName, timelines] : Member(a, "slots", json::value_t::object).items()) {
                const SlotData* slot = data.FindSlot(slotName);
                if (!slot) throw FormatError(fmt::format("unknown slot '{}'", slotName));
                if (!timelines.is_object())
                    throw FormatError(fmt::format("slot '{}' must be an object", slotName));
                SlotTimelines st;
                st.Slot = slot->Index;
                for (const auto& [kind, keys] : timelines.items()) {
                    if (kind == "attachment") {
                        st.Attachment = ParseTimeline<std::string>(
                            keys, "attachment", [](const json& k) { return Text(k, "name"); });
                        // Names cannot be blended, so a curve in the file is still checked by
                        // ParseTimeline and then replaced.
                        for (auto& k : st.Attachment.Keys) k.Easing = Curve::Stepped();
                    } else if (kind == "color") {
                        st.Tint = ParseTimeline<Color>(
                            keys, "color", [](const json& k) { return ColorOf(k, "color", Color::White()); });
                    } else {
                        throw FormatError(fmt::format("slot '{}' has unknown timeline '{}'", slotName, kind));
                    }
                }
                if (!st.Attachment.Empty()) end = std::max(end, st.Attachment.Keys.back().Time);
                if (!st.Tint.Empty()) end = std::max(end, st.Tint.Keys.back().Time);
                anim.Slots.push_back(std::move(st));
            }
            for (const auto& e : Member(a, "events", json::value_t::array)) {
                if (!e.is_object()) throw FormatError("an event key must be an object");
                AnimationEvent ev;
                ev.Time = Number(e, "time", 0);
                if (ev.Time < 0) throw FormatError("event times must be non-negative");
                std::string evName = Text(e, "name");
                if (evName.empty()) throw FormatError("an event key has no name");
                // The key starts from the declared event's values and overrides only what it
                // gives: declared int 3 and float 0.5 with a key of int 7 yields 7 and 0.5. An
                // undeclared name is accepted and starts from EventData's own defaults.
                if (const EventData* declared = data.FindEvent(evName))
                    ev.Data = *declared;
                else
                    ev.Data.Name = evName;
                ev.Data.Int = static_cast<int>(Number(e, "int", static_cast<float>(ev.Data.Int)));
                ev.Data.Float = Number(e, "float", ev.Data.Float);
                ev.Data.String = Text(e, "string", ev.Data.String);
                end = std::max(end, ev.Time);
                anim.Events.push_back(std::move(ev));
            }
            // Unlike timeline keys, events may be listed in any time order. The stable sort keeps
            // file order for equal times: A at 0.5, B at 0.2, C at 0.5 becomes B, A, C.
            std::stable_sort(
                anim.Events.begin(), anim.Events.end(),
                [](const AnimationEvent& x, const AnimationEvent& y) { return x.Time < y.Time; });
            // With the last bone key at 0.8 and an event at 1.0 the default is 1.0. A given
            // duration is used as it stands, longer or shorter than that; without keys the default
            // is 0.
            anim.Duration = Number(a, "duration", end);
            if (anim.Duration < 0) throw FormatError("'duration' must not be negative");
            data.Animations.push_back(std::move(anim));
        } catch (const FormatError& e) {
            throw FormatError(fmt::format("animation '{}': {}", animName, e.what()));
        }
    }
    return data;
}

// Both maps hold the same names: Load and Register fill the two together and ClearCache empties
// both.
struct SkeletonCache {
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> loaded;
    std::map<std::string, std::string, std::less<>> errors;  // empty: loaded
};

SkeletonCache& TheSkeletons() {
    static SkeletonCache cache;
    return cache;
}

}  // namespace

// Searches this skin alone and returns nullptr when nothing matches; a fallback to the default
// skin is up to the caller.
const AttachmentData* SkinData::Find(int slot, std::string_view attachment) const {
    auto s = Attachments.find(slot);
    if (s == Attachments.end()) return nullptr;
    auto a = s->second.find(attachment);
    return a == s->second.end() ? nullptr : &a->second;
}

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    return FindByName(Bones, name);
}
const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    return FindByName(Slots, name);
}
const SkinData* SkeletonData::FindSkin(std::string_view name) const {
    return FindByName(Skins, name);
}
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    return FindByName(Animations, name);
}
const EventData* SkeletonData::FindEvent(std::string_view name) const {
    return FindByName(Events, name);
}

Result<std::shared_ptr<const SkeletonData>> SkeletonData::Parse(std::string_view text,
                                                                std::string_view name) {
    try {
        json root = json::parse(text);
        return std::shared_ptr<const SkeletonData>(std::make_shared<SkeletonData>(ParseSkeleton(root, name)));
    } catch (const json::exception& e) {
        // json::exception derives from std::exception, so its handler must stand first or this
        // message would never be chosen.
        return Result<std::shared_ptr<const SkeletonData>>::Failure(
            fmt::format("Skeleton '{}' is not valid JSON: {}", name, e.what()));
    } catch (const std::exception& e) {  // FormatError, and anything else reading can raise
        return Result<std::shared_ptr<const SkeletonData>>::Failure(
            fmt::format("Skeleton '{}': {}", name, e.what()));
    }
}

// A name stays cached until ClearCache whether or not it could be read, so a missing file logs
// once. Parsing a rig re-enters this function under another name.
std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view name) {
    SkeletonCache& cache = TheSkeletons();
    if (auto it = cache.loaded.find(name); it != cache.loaded.end()) return it->second;

    std::shared_ptr<const SkeletonData> data;
    std::string error;
    auto text = Resources::LoadText(fmt::format("anim/{}", name));
    if (!text) {
        error = fmt::format("Skeleton '{}' could not be loaded: {}", name, text.Error());
    } else if (auto parsed = Parse(text.Value(), name); !parsed) {
        error = parsed.Error();
    } else {
        data = parsed.Value();
    }
    if (!data) {
        Log::Error("{}", error);
        auto empty = std::make_shared<SkeletonData>();
        empty->Name = std::string(name);
        empty->Skins.push_back(SkinData{DEFAULT_SKIN, {}});
        data = empty;
    }
    // Logging comes before this point, since the error text is moved into the cache. On success
    // the stored text is empty, and IsLoaded relies on that.
    cache.loaded.emplace(std::string(name), data);
    cache.errors.emplace(std::string(name), std::move(error));
    return data;
}

// Looks only at the cache and starts no read, so a name that was never requested gives false. A
// registered skeleton counts as loaded.
bool SkeletonData::IsLoaded(std::string_view name) {
    auto& errors = TheSkeletons().errors;
    auto it = errors.find(name);
    return it != errors.end() && it->second.empty();
}

// Also empty for a name never requested, so only IsLoaded tells that case from success.
std::string SkeletonData::LoadError(std::string_view name) {
    auto& errors = TheSkeletons().errors;
    auto it = errors.find(name);
    return it == errors.end() ? std::string() : it->second;
}

// Skeletons in use keep their data through their own shared_ptr; a later Load of the same name
// builds a new object.
void SkeletonData::ClearCache() {
    TheSkeletons().loaded.clear();
    TheSkeletons().errors.clear();
}

// Replaces whatever was cached, including a failed load, and clears its error so that IsLoaded is
// true and the name can serve as a rig.
void SkeletonData::Register(std::string_view name, std::shared_ptr<const SkeletonData> data) {
    SkeletonCache& cache = TheSkeletons();
    cache.loaded.insert_or_assign(std::string(name), std::move(data));
    cache.errors.insert_or_assign(std::string(name), std::string());
}

}  // namespace engine
