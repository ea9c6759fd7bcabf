#include <string>
#include <vector>

#include "core/GameHint.h"
#include "core/TurnOffTutorialOnClick.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "shell/ModeTutorials.h"
#include "tests/items/ItemFixture.h"
#include "tests/items/LevelFixture.h"

namespace Velloran::testing {
namespace {

// The first level of each obstacle in the fixture, and a later cage level.
constexpr int FIRST_CAGE = 10, LATER_CAGE = 11, FIRST_PRISON = 12, FIRST_BOMB = 13, FIRST_ICE = 19,
              FIRST_CLOCK = 20;
constexpr int EIGHT_WIDE = 30;

constexpr int TUTORIAL = static_cast<int>(SortingLayer::Tutorial);

// Names of the world pictures drawn on the Tutorial layer (the overlays' canvases apart).
std::vector<std::string> OnTutorialLayer() {
    std::vector<std::string> out;
    for (auto* r : engine::Renderer::All())
        if (r->Layer() == TUTORIAL && r->IsDrawn() && !dynamic_cast<engine::Canvas*>(r))
            out.push_back(r->gameObject().Name());
    return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int BombNumbersLayer() {
    auto* numbers = engine::FindObject("TxtBombIndicatorSpawner");
    auto* canvas = numbers ? numbers->GetComponent<engine::Canvas>() : nullptr;
    return canvas ? canvas->Layer() : -1;
}

// The overlay of a mode, as the hint component holds it.
engine::GameObject* Overlay(GameMode mode) {
    auto* hint = GameMgr::Instance()->gameObject().GetComponent<GameHint>();
    return hint->panelTutItems.at(static_cast<std::size_t>(mode)).Get();
}

// The name of the mode overlay showing, or "" for none.
std::string ShowingOverlay() {
    for (int m = 0; m < GAME_MODE_COUNT; ++m)
        if (auto* panel = Overlay(static_cast<GameMode>(m)); panel->ActiveInHierarchy()) return panel->Name();
    return "";
}

// The obstacle fixture's board with the game's mode overlays over it.
class ModeTutorialTest : public ItemLevelTest {
protected:
    void AfterScene() override {
        if (withOverlays) BuildModeTutorials();
    }
    bool withOverlays = true;
    void Goto(int level) {
        Cmd({{"cmd", "goto_level"}, {"level", level}});
        harness->Seconds(1.1);
    }
};

// The first level of each obstacle shows its own overlay with its cats and items (and the bomb's
// badge and number) drawn above the dim. The first press anywhere closes it without reaching the
// board, and everything it raised is back on the board's layers.
TEST_F(ModeTutorialTest, TheFirstLevelOfAnObstacleShowsItsOverlayUntilTheFirstPress) {
    StartAt(EIGHT_WIDE);
    const struct {
        int level;
        const char* overlay;
    } cases[] = {{FIRST_CAGE, "panelTutItem_Cage"},
                 {FIRST_PRISON, "panelTutItem_Prison"},
                 {FIRST_BOMB, "panelTutItem_Boom"},
                 {FIRST_ICE, "panelTutItem_Ice"},
                 {FIRST_CLOCK, "panelTutItem_Clock"}};
    for (const auto& c : cases) {
        Goto(c.level);
        EXPECT_EQ(ShowingOverlay(), c.overlay) << c.level;
        EXPECT_TRUE(State()["flow"]["modeLesson"].get<bool>()) << c.level;
        auto raised = OnTutorialLayer();
        EXPECT_GE(raised.size(), 3u) << c.level;  // at least a locked cat, its lock or key, the key cat
        if (c.level == FIRST_BOMB) {
            EXPECT_TRUE(Has(raised, "Indicator")) << "the bomb's badge stays under the dim";
            EXPECT_EQ(BombNumbersLayer(), TUTORIAL);
        }

        Tap(1);
        EXPECT_EQ(engine::Input::LastTarget(), engine::Input::Target::UI) << c.level;
        harness->Frames(1);
        EXPECT_EQ(ShowingOverlay(), "") << c.level;
        EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{}) << c.level;
        EXPECT_EQ(BombNumbersLayer(), static_cast<int>(SortingLayer::Foreground)) << c.level;
        EXPECT_FALSE(State()["flow"]["modeLesson"].get<bool>()) << c.level;
        EXPECT_TRUE(State()["selected"].is_null()) << "the closing press reached branch 1";
        // The board takes taps again.
        Tap(1);
        EXPECT_EQ(State()["selected"], 1) << c.level;
        Tap(1);
    }
}

// Board taps never get past a showing overlay, whatever branch they aim at: no selection, no move.
TEST_F(ModeTutorialTest, BoardTapsAreBlockedWhileTheOverlayShows) {
    StartAt(FIRST_CAGE);
    ASSERT_EQ(ShowingOverlay(), "panelTutItem_Cage");
    for (int branch = 0; branch < 4; ++branch) {
        // Reopened by hand after each closing press, as the level would show it.
        if (branch > 0) Overlay(GameMode::Cage)->SetActive(true);
        Tap(branch);
        harness->Seconds(1);
        EXPECT_TRUE(State()["selected"].is_null()) << branch;
    }
    EXPECT_EQ(State()["flow"]["moveCount"], 0);
}

// Idleness is not counted while the overlay shows: the hand would point under the dim, and the
// player who closes the overlay gets a full five seconds before the first hint.
TEST_F(ModeTutorialTest, NoIdleHintComesWhileTheOverlayShows) {
    StartAt(FIRST_CAGE);
    ASSERT_EQ(ShowingOverlay(), "panelTutItem_Cage");
    ClearEvents();
    harness->Seconds(12);
    auto hints = [&] {
        Drain();
        int n = 0;
        for (auto& e : events) n += e["kind"] == "hint";
        return n;
    };
    EXPECT_EQ(hints(), 0);
    Tap(1);
    harness->Seconds(4.9);
    EXPECT_EQ(hints(), 0);
    harness->Seconds(0.2);
    EXPECT_EQ(hints(), 1);
}

// Later levels of an obstacle and levels without one show nothing.
TEST_F(ModeTutorialTest, OnlyTheFirstLevelOfTheModeShowsIt) {
    StartAt(EIGHT_WIDE);
    EXPECT_EQ(ShowingOverlay(), "");
    for (int level : {LATER_CAGE, EIGHT_WIDE, 21 /* a later ice level */}) {
        Goto(level);
        EXPECT_EQ(ShowingOverlay(), "") << level;
        EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{}) << level;
    }
}

// A lesson left without a press (a restart, another level) closes its overlay and leaves nothing on
// the Tutorial layer for the pooled cats and items to carry into the next level.
TEST_F(ModeTutorialTest, ALessonLeftWithoutAPressLeavesNothingOnTheTutorialLayer) {
    StartAt(EIGHT_WIDE);
    for (int next : {EIGHT_WIDE, LATER_CAGE, FIRST_CAGE}) {
        Goto(FIRST_BOMB);
        Goto(FIRST_CAGE);
        ASSERT_FALSE(OnTutorialLayer().empty());
        Goto(next);
        if (next == FIRST_CAGE) {
            EXPECT_EQ(ShowingOverlay(), "panelTutItem_Cage");
            Tap(1);  // its own lesson, ended as usual
            harness->Frames(1);
        }
        EXPECT_EQ(ShowingOverlay(), "") << next;
        EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{}) << next;
        EXPECT_EQ(BombNumbersLayer(), static_cast<int>(SortingLayer::Foreground)) << next;
    }
    // An overlay switched off by other code lets go of what it raised just the same.
    Goto(FIRST_BOMB);
    ASSERT_EQ(ShowingOverlay(), "panelTutItem_Boom");
    Overlay(GameMode::Boom)->SetActive(false);
    EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{});
    EXPECT_EQ(BombNumbersLayer(), static_cast<int>(SortingLayer::Foreground));
    EXPECT_FALSE(State()["flow"]["modeLesson"].get<bool>());
}

// An obstacle whose items cannot be placed on its first level leaves nothing to teach: no overlay
// over a board without obstacles.
TEST_F(ModeTutorialTest, AFirstLevelWhoseItemsCannotBePlacedShowsNoOverlay) {
    MapData levels = *LevelFiles::Normal();
    for (auto& pos : levels.maps.at(FIRST_ICE).modes.at(0).items) pos.branchIndex = 40;
    for (auto& pos : levels.maps.at(FIRST_ICE).modes.at(0).keys) pos.branchIndex = 40;
    LevelFiles::Use(std::make_shared<const MapData>(levels), nullptr);
    StartAt(FIRST_ICE);
    EXPECT_EQ(State()["flow"]["mode"], -1);
    EXPECT_EQ(ShowingOverlay(), "");
    EXPECT_FALSE(State()["flow"]["modeLesson"].get<bool>());
}

// Without an overlay in the scene there is nothing to draw above: the level's cats and items stay
// on the board's layer and taps reach the board.
TEST_F(ModeTutorialTest, WithoutOverlaysNothingIsRaised) {
    withOverlays = false;
    StartAt(FIRST_CAGE);
    EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{});
    EXPECT_FALSE(State()["flow"]["modeLesson"].get<bool>());
    Tap(1);
    EXPECT_EQ(State()["selected"], 1);
}

// A mode is taught in whichever series the player meets it first. The challenge file here is the
// normal one shifted to start at level 1 (challenge level N plays the same board as normal level N),
// without its ice levels; the normal file loses its clock levels.
class ModeTutorialSeriesTest : public ModeTutorialTest {
protected:
    void SetUp() override {
        ModeTutorialTest::SetUp();
        MapData normal = *LevelFiles::Normal(), challenge;
        for (std::size_t i = 1; i < normal.maps.size(); ++i) {
            LevelData record = normal.maps[i];
            record.level = static_cast<int>(i);
            if (!record.modes.empty() && record.modes[0].modeIndex == static_cast<int>(GameMode::Ice))
                record.modes.clear();
            challenge.maps.push_back(std::move(record));
        }
        for (auto& record : normal.maps)
            if (!record.modes.empty() && record.modes[0].modeIndex == static_cast<int>(GameMode::Clock))
                record.modes.clear();
        LevelFiles::Use(std::make_shared<const MapData>(normal), std::make_shared<const MapData>(challenge));
    }
};

TEST_F(ModeTutorialSeriesTest, TheFirstLevelOfAModeConsultsBothSeries) {
    StartAt(EIGHT_WIDE);
    struct Case {
        bool challenge;
        int level;     // the level shown to the player in its series
        int progress;  // the other series' progress: ChallengeLevel in normal play, CurrentLevel in challenge
        const char* overlay;
    };
    const Case cases[] = {
        {false, FIRST_CAGE, 0, "panelTutItem_Cage"},
        {false, FIRST_CAGE, FIRST_CAGE - 1, "panelTutItem_Cage"},  // the challenge's first cage not yet won
        {false, FIRST_CAGE, FIRST_CAGE, ""},                       // ... met and won there
        {false, LATER_CAGE, 0, ""},
        {true, FIRST_CAGE, FIRST_CAGE, "panelTutItem_Cage"},  // normal level 10 not yet won
        {true, FIRST_CAGE, FIRST_CAGE + 1, ""},               // ... met and won there
        {true, LATER_CAGE, 0, ""},
        {false, FIRST_ICE, 200, "panelTutItem_Ice"},     // no challenge level has ice
        {true, FIRST_CLOCK, 200, "panelTutItem_Clock"},  // no normal level has the clock
        {false, FIRST_CLOCK, 0, ""},
    };
    for (const auto& c : cases) {
        if (c.challenge) {
            player->CurrentLevel = c.progress;
            player->ChallengeLevel = c.level - 1;
            if (Mgr().IsChallengeMode())
                Mgr().ForceRestart();
            else
                Mgr().StartChallenge();
            harness->Seconds(1.1);
            ASSERT_EQ(State()["challengeLevel"], c.level - 1);
        } else {
            player->ChallengeLevel = c.progress;
            Goto(c.level);
        }
        ASSERT_EQ(State()["challenge"], c.challenge);
        EXPECT_EQ(ShowingOverlay(), c.overlay)
            << (c.challenge ? "challenge " : "normal ") << c.level << ", other series at " << c.progress;
        EXPECT_EQ(State()["flow"]["modeLesson"].get<bool>(), *c.overlay != 0);
        if (*c.overlay) Tap(0);
    }
}

// The overlay on its own: OnTutorialShowed on every showing, OnTutorialHidden on the press, and a
// subscription made for one showing is gone by the next, however the overlay went.
TEST_F(ItemTest, TutorialOverlaySubscriptionsLastOneShowing) {
    auto* overlay = engine::GameObject::Create("Overlay", nullptr, false);
    auto* close = overlay->AddComponent<TurnOffTutorialOnClick>();
    int showed = 0, hidden = 0;
    auto onShowed = TurnOffTutorialOnClick::OnTutorialShowed.Subscribe([&] { ++showed; });
    auto subscribe = [&] { return TurnOffTutorialOnClick::OnTutorialHidden.Subscribe([&] { ++hidden; }); };

    overlay->SetActive(true);
    EXPECT_EQ(showed, 1);
    EXPECT_TRUE(TurnOffTutorialOnClick::IsShowing());
    auto first = subscribe();
    close->OnPointerDown({});
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(TurnOffTutorialOnClick::IsShowing());

    overlay->SetActive(true);  // the next showing: the first subscriber is gone
    EXPECT_EQ(showed, 2);
    close->OnPointerDown({});
    EXPECT_EQ(hidden, 1);

    // Put away without a press: its subscriber hears it all the same, once.
    overlay->SetActive(true);
    auto third = subscribe();
    overlay->SetActive(false);
    EXPECT_EQ(hidden, 2);
    overlay->SetActive(true);
    EXPECT_TRUE(TurnOffTutorialOnClick::HideShowing());
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(TurnOffTutorialOnClick::HideShowing());
    EXPECT_EQ(TurnOffTutorialOnClick::OnTutorialHidden.Count(), 0u);
}

TEST_F(ItemTest, APooledCatComesBackOnTheGameLayer) {
    Cat* cat = MakeCat();
    cat->OnTutorialStart();
    ASSERT_EQ(cat->Layer(), TUTORIAL);
    cat->Hide();
    EXPECT_EQ(cat->Layer(), static_cast<int>(SortingLayer::Game));
}

}  // namespace
}  // namespace Velloran::testing
