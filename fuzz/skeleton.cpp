// An animation file (anim/*.json) on arbitrary text: refused with one line naming the skeleton, or
// read into a skeleton whose every animation plays, looping and not, on every skin, without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::SkeletonData::Parse(text, "fuzz");
    if (!parsed) {
        if (parsed.Error().rfind("Skeleton 'fuzz'", 0) != 0 || parsed.Error().find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    const auto& skeleton = *parsed.Value();
    engine::SkeletonData::Register("fuzz", parsed.Value());
    engine::World::Reset();
    auto* view = engine::GameObject::Create("Fuzz")->AddComponent<engine::SkeletonAnimation>("fuzz");
    for (const auto& skin : skeleton.Skins) {
        view->SetSkin(skin.Name);
        view->SetSlotsToSetupPose();
        for (const auto& animation : skeleton.Animations) {
            for (bool loop : {false, true}) {
                view->SetAnimation(0, animation.Name, loop);
                view->AddAnimation(1, animation.Name, !loop, 0.1f);
                for (int frame = 0; frame < 12; ++frame) engine::World::Get().Step(0.25);
            }
        }
    }
    engine::World::Reset();
    return 0;
}
