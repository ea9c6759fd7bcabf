/*
 * Prepares and drives the game scene for tests of the boosters. SetUp loads the content into a new
 * player and registers commands and skeletons, but builds no scene; a test first calls StartAt,
 * which chooses the level files, builds the scene and the HUD and lets the opening run. After that
 * the test acts by button name or by a real click, and reads the result from the state documents,
 * the objects' texts, the events or the coin notice counter. The player object is shared with the
 * game through Progress.
 */
#pragma once

#include "tests/shell/ShellFixture.h"

#include "core/BoardCommands.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "data/BoosterPackSO.h"
#include "data/Content.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shell/BoosterHud.h"
#include "shell/GameHud.h"
#include "shell/IngameNotify.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace shell_test {

// The game scene with the shell's HUD on the shipped booster records, at a level the test picks:
// the board's fixture levels, or the obstacle fixtures for the item booster.
class BoosterTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::Seed(1234);
        player = std::make_unique<Velloran::PlayerDataSO>();
        // The content is loaded into the player before InitData runs on it; keep this order.
        auto content = Velloran::LoadContentFromResources(*player);
        ASSERT_TRUE(content.Ok()) << content.Error();
        player->InitData();
        // Passes a plain pointer; the fixture stays the owner, and its member lives until after
        // TearDown.
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
        Velloran::RegisterShopCommands();
        Velloran::LoadShellSkeletons();
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        // Cleared after the root is set, so that pictures cached earlier are loaded again from the
        // new content.
        engine::Sprite::ClearCache();
        notEnoughCoins = 0;
    }
    void TearDown() override {
        // The hook is global and its lambda holds this fixture, so it must not outlive the test.
        Velloran::IngameNotify::OnThrowNotEnoughCoin = nullptr;
        ShellTest::TearDown();
    }

    // A failed ASSERT here leaves StartAt only, and the calling test goes on unless it checks for
    // the failure.
    void StartAt(int level, bool obstacles = false) {
        if (obstacles) {
            auto loaded = Velloran::LoadMapData(VELLORAN_TEST_DATA_DIR "/items/levels.json");
            ASSERT_TRUE(loaded.Ok()) << loaded.Error();
            Velloran::LevelFiles::Use(std::make_shared<const Velloran::MapData>(loaded.Value()), nullptr);
        } else {
            auto status = Velloran::SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                                  VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
            ASSERT_TRUE(status.Ok()) << status.Error();
        }
        // Set before the scene is built, because the scene starts on the player's current level.
        player->CurrentLevel = level;
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        engine::Templates::Instantiate(AssetReferences::TEMPLATE,
                                       nullptr);  // the sounds, as the boot leaves them
        harness->Frames(1);
        harness->Seconds(1.1);
        // After the scene's own notice has taken the hook.
        Velloran::IngameNotify::OnThrowNotEnoughCoin = [this] { ++notEnoughCoins; };
    }

    Json State() { return (*engine::automation::Find("state"))(Json{{"cmd", "state"}}); }
    Json Shell() { return Velloran::ShellStateJson(); }
    Velloran::GameMgr& Mgr() { return *Velloran::GameMgr::Instance(); }
    engine::Status Press(const char* name) { return engine::Input::PressButton(name); }
    // The first object of that name, shown or not.
    static engine::GameObject* Object(std::string_view name) {
        // Searches depth first through the scenes in loaded order, each parent before its
        // children, so with duplicate names the earliest wins.
        for (auto* scene : engine::World::Get().LoadedScenes())
            for (auto& root : scene->Roots())
                if (auto* found = Within(*root, name)) return found;
        return nullptr;
    }
    static engine::GameObject* Within(engine::GameObject& o, std::string_view name) {
        if (o.Name() == name) return &o;
        for (auto& child : o.Children())
            if (auto* found = Within(*child, name)) return found;
        return nullptr;
    }
    template <class T>
    static T* Find(const char* name) {
        // The true includes inactive components, in keeping with Object, which also finds hidden
        // ones. A missing name gives null.
        auto* o = Object(name);
        return o ? o->GetComponentInChildren<T>(true) : nullptr;
    }
    static std::string TextOf(const char* name) {
        auto* o = Object(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        // The marker keeps a missing object or text component apart from a text that is empty.
        return t ? t->GetText() : "<none>";
    }
    // A mouse click in the window at the middle of the named button.
    void Click(const char* name) {
        auto* o = engine::FindObject(name);  // the one on screen
        ASSERT_NE(o, nullptr) << name;
        // Layout must be current before the position is read. The canvas point is then converted
        // to window coordinates, which is what the tap expects.
        engine::Canvas::LayoutAll();
        auto* canvas = o->GetComponentInParent<engine::Canvas>();
        auto p = o->transform().Position();
        auto screen = canvas->CanvasToScreen({p.x, p.y});
        engine::Input::TapScreen(screen.x, screen.y);
        harness->Frames(1);
    }
    Json BoughtEvents() {
        Drain();
        Json out = Json::array();
        // Events without a kind are skipped through the default value; with no purchase the result
        // is an empty array.
        for (auto& e : events)
            if (e.value("kind", "") == "booster_bought") out.push_back(e);
        return out;
    }

    std::unique_ptr<Velloran::PlayerDataSO> player;
    // Counts only from the end of StartAt, where the hook is installed.
    int notEnoughCoins = 0;
};

}  // namespace shell_test
