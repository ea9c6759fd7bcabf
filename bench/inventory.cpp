// A skin tab's owned view on the null backend, every skin of the shipped catalogues owned: the
// first opening (which builds one card per skin) and every later switch to it (which only
// refreshes the cards), each with the frame that follows.
#include <memory>

#include <benchmark/benchmark.h>

#include "core/Progress.h"
#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "meta/InventoryPanel.h"
#include "meta/SkinPanels.h"
#include "shell/ShellScenes.h"
#include "shell/UiKit.h"

namespace {

// A complete world with one inactive inventory panel, plus the player it shows. The player is
// registered globally by raw pointer, so this object must outlive any use of that world.
struct OwnedView {
    std::unique_ptr<Velloran::PlayerDataSO> player;
    engine::GameObject* panel = nullptr;

    // The order matters: the asset and content roots are set before anything is loaded, and the
    // player is filled and registered before the panel is built. Returns false when the content
    // does not load, and panel is then still null.
    bool Build(Velloran::SkinType type) {
        engine::World::Reset();
        engine::Screen::SetSize(540, 960);
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_CONTENT_DIR);
        engine::Sprite::ClearCache();
        player = std::make_unique<Velloran::PlayerDataSO>();
        if (!Velloran::LoadContentFromResources(*player).Ok()) return false;
        player->InitData();
        Velloran::Progress::UsePlayer(player.get());
        Velloran::LoadShellSkeletons();
        // Ownership is set on the catalogues before the panel exists, so its first opening already
        // finds every skin owned.
        for (auto& s : player->CatInventory->inventory) s->Status.IsUnlocked = s->Status.IsOwned = true;
        for (auto* catalogue : {&player->BranchInventory->inventory, &player->ThemeInventory->inventory})
            for (auto& s : *catalogue) s->Status.IsUnlocked = s->Status.IsOwned = true;
        auto* root = engine::GameObject::Create("ShopCanvas");
        Velloran::UiKit::MakeCanvas(root, 5, 4);
        panel = Velloran::UiKit::StretchNode(&root->transform(), "invenPanel", false);
        Velloran::BuildInventoryPanel(panel->transform(), type);
        // One step with the panel still closed lets the new canvas settle, so this frame is not
        // charged to the opening.
        engine::World::Get().Step(1.0 / 60);
        return true;
    }
    ~OwnedView() {
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared and the world emptied while the player is still alive.
        Velloran::Progress::UsePlayer(nullptr);
        engine::World::Reset();
    }
};

void BM_InventoryFirstOpen(benchmark::State& state) {
    auto type = static_cast<Velloran::SkinType>(state.range(0));
    std::unique_ptr<OwnedView> view;
    for (auto _ : state) {
        state.PauseTiming();  // tearing the last world down and building the next are not part of it
        view.reset();
        view = std::make_unique<OwnedView>();
        if (!view->Build(type)) {
            state.SkipWithError("the shipped content did not load");
            return;
        }
        state.ResumeTiming();
        // The timed part is only the activation, which builds the cards, and one frame after it.
        // Each iteration needs a new world because a panel has just one first opening.
        view->panel->SetActive(true);
        engine::World::Get().Step(1.0 / 60);
    }
}
BENCHMARK(BM_InventoryFirstOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_InventorySwitchBack(benchmark::State& state) {
    OwnedView view;
    if (!view.Build(static_cast<Velloran::SkinType>(state.range(0)))) {
        state.SkipWithError("the shipped content did not load");
        return;
    }
    // The first opening is done outside the loop, so the cards already exist when timing starts.
    view.panel->SetActive(true);
    engine::World::Get().Step(1.0 / 60);
    for (auto _ : state) {
        // A panel that is already active would not be activated again, so each pass closes it
        // first; the cost of closing is part of the result.
        view.panel->SetActive(false);
        view.panel->SetActive(true);
        engine::World::Get().Step(1.0 / 60);
    }
    auto* inventory = view.panel->GetComponent<Velloran::InventoryPanel>();
    // Shows how many cards a switch refreshes, so times for the two skin types can be read against
    // their card counts.
    state.counters["cards"] = inventory ? static_cast<double>(inventory->Items().size()) : 0;
}
BENCHMARK(BM_InventorySwitchBack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
