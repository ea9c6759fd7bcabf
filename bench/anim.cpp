// What a board full of animated cats costs per frame: advancing and posing every skeleton, and
// the draw items they submit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/DrawList.h"

namespace {

using namespace engine;

constexpr double FRAME = 1.0 / 60.0;
constexpr const char* ANIMATIONS[] = {"idle", "idle2", "select", "cheer", "jump", "sleep"};

void UseAssets() {
    Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    // The build's content folder sits next to bench/, where this program lives.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) Resources::SetContentRoot(exe.parent_path().parent_path() / "content");
    Log::SetEnabled(false);
}

// 14 branches of 8 cats: the largest board.
void BM_BoardOfCatsFrame(benchmark::State& state) {
    UseAssets();
    World::Reset();
    std::vector<SkeletonAnimation*> cats;
    for (int i = 0; i < 14 * 8; ++i) {
        GameObject* o = GameObject::Create("cat");
        o->transform().SetLocalPosition({static_cast<float>(i % 8), static_cast<float>(i / 8), 0});
        std::string skin = "c" + std::to_string(i % 9 + 1) + "abc"[i % 3];
        cats.push_back(o->AddComponent<SkeletonAnimation>("cat", skin, ANIMATIONS[i % 6], true));
    }
    DrawList list;
    for (auto _ : state) {
        World::Get().Step(FRAME);
        list.Clear();
        for (auto* cat : cats) cat->Submit(list);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["items"] = static_cast<double>(list.Size());
    World::Reset();
}
BENCHMARK(BM_BoardOfCatsFrame)->Unit(benchmark::kMicrosecond);

// One skeleton cross-fading between two animations: the costliest pose.
void BM_CrossFadePose(benchmark::State& state) {
    UseAssets();
    auto data = SkeletonData::Load("cat");
    AnimationState anim(data);
    Skeleton skeleton(data);
    anim.DefaultMix = 1e9f;  // keep the fade running
    anim.SetAnimation(0, "idle", true);
    anim.Update(0.1f);
    anim.SetAnimation(0, "cheer", true);
    for (auto _ : state) {
        anim.Update(static_cast<float>(FRAME));
        skeleton.SetToSetupPose();
        anim.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        benchmark::DoNotOptimize(skeleton.Bones().back().World);
    }
}
BENCHMARK(BM_CrossFadePose);

void BM_ParseCatSkeleton(benchmark::State& state) {
    UseAssets();
    auto text = Resources::LoadText("anim/cat");
    if (!text) {
        state.SkipWithError(text.Error().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(SkeletonData::Parse(text.Value(), "cat"));
}
BENCHMARK(BM_ParseCatSkeleton)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
