// The shop window on the null backend: the main-thread time of opening it (the call and the frame
// that shows it) and of switching to each tab (the press and its frame), on the shipped catalogues
// with six skin sets unlocked and the day's deals drawn. The cards are made with the scene, so
// neither ever builds one; both must stay well under a frame (16.7 ms).
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "core/GameScene.h"
#include "core/Progress.h"
#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "shell/GameHud.h"
#include "shell/PopupShop.h"
#include "shell/ShellScenes.h"

namespace {

constexpr double SHOP_FRAME = 1.0 / 60;

// The game scene with its HUD and the shop window, as a player of level 40 sees it.
struct ShopScene {
    std::unique_ptr<Velloran::PlayerDataSO> player;

    ShopScene() {
        engine::World::Reset();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_CONTENT_DIR);
        auto files = Velloran::SetLevelFiles(VELLORAN_SOURCE_DIR "/assets/data/levels.json",
                                             VELLORAN_SOURCE_DIR "/assets/data/challenge_levels.json");
        if (!files.Ok()) throw std::runtime_error(files.Error());
        player = std::make_unique<Velloran::PlayerDataSO>();
        auto content = Velloran::LoadContentFromResources(*player);
        if (!content.Ok()) throw std::runtime_error(content.Error());
        player->InitData();
        player->CurrentLevel = 40;
        for (int set = 0; set < 6; ++set) {
            ++player->UnlockedIndex;
            player->UnlockCurrentSkins();
            player->NextSkin();
        }
        player->ResetSaleSkins();
        Velloran::Progress::UsePlayer(player.get());
        Velloran::LoadShellSkeletons();
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        Steps(120);
    }
    ~ShopScene() {
        Velloran::Progress::UsePlayer(nullptr);
        engine::World::Reset();
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(SHOP_FRAME);
    }
    static void Press(const char* name) {
        if (auto s = engine::Input::PressButton(name); !s) throw std::runtime_error(s.Error());
    }
};

void BM_ShopOpen(benchmark::State& state) {
    ShopScene scene;
    auto* shop = Velloran::PopupShop::Instance();
    for (auto _ : state) {
        shop->Show();
        ShopScene::Steps(1);
        state.PauseTiming();
        ShopScene::Steps(40);  // the pop-in ends
        shop->Hide();
        ShopScene::Steps(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ShopSwitchTab(benchmark::State& state) {
    ShopScene scene;
    Velloran::PopupShop::Instance()->Show();
    ShopScene::Steps(40);
    static constexpr const char* TABS[] = {"tab_cat", "tab_branch", "tab_theme", "tab_pack"};
    std::size_t next = 0;
    for (auto _ : state) {
        ShopScene::Press(TABS[next]);
        ShopScene::Steps(1);
        next = (next + 1) % std::size(TABS);
    }
}
BENCHMARK(BM_ShopSwitchTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame with the cat tab open: thirty cats kept over their cards.
void BM_ShopCatTabFrame(benchmark::State& state) {
    ShopScene scene;
    Velloran::PopupShop::Instance()->Show();
    ShopScene::Press("tab_cat");
    ShopScene::Steps(40);
    for (auto _ : state) ShopScene::Steps(1);
}
BENCHMARK(BM_ShopCatTabFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
