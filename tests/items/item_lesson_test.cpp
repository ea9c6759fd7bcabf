#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "tests/items/ItemFixture.h"
#include "tests/items/LevelFixture.h"

namespace Velloran::testing {
namespace {

// The first level of each obstacle in the fixture, and a later cage level.
constexpr int FIRST_CAGE = 10, LATER_CAGE = 11, FIRST_PRISON = 12, FIRST_BOMB = 13, FIRST_CLOCK = 20;
constexpr int EIGHT_WIDE = 30;

constexpr int TUTORIAL = static_cast<int>(SortingLayer::Tutorial);

// Names of the cats and item pictures on the board that draw on the Tutorial layer.
std::vector<std::string> OnTutorialLayer() {
    std::vector<std::string> out;
    for (Branch* b : GameSpawner::Branches()) {
        for (auto* r : b->gameObject().GetComponentsInChildren<engine::Renderer>())
            if (r->Layer() == TUTORIAL) out.push_back(r->gameObject().Name());
        for (Cat* c : b->Cats())
            if (c->Layer() == TUTORIAL) out.push_back(c->gameObject().Name());
    }
    return out;
}

int BombNumbersLayer() {
    auto* numbers = engine::FindObject("TxtBombIndicatorSpawner");
    auto* canvas = numbers ? numbers->GetComponent<engine::Canvas>() : nullptr;
    return canvas ? canvas->Layer() : -1;
}

// Until the lesson's overlay is there to close, the first tap ends the lesson: everything it lifted
// above the overlay goes back to the board's layer.
TEST_F(ItemLevelTest, TheFirstLevelOfAnObstacleLiftsItsLessonUntilTheFirstTap) {
    StartAt(EIGHT_WIDE);
    for (int level : {FIRST_CAGE, FIRST_PRISON, FIRST_BOMB, FIRST_CLOCK}) {
        Cmd({{"cmd", "goto_level"}, {"level", level}});
        harness->Seconds(1.1);
        EXPECT_FALSE(OnTutorialLayer().empty()) << level;
        if (level == FIRST_BOMB) {
            EXPECT_EQ(BombNumbersLayer(), TUTORIAL);
        }
        Tap(1);
        harness->Frames(1);
        EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{}) << level;
        EXPECT_EQ(BombNumbersLayer(), static_cast<int>(SortingLayer::Foreground)) << level;
    }
}

// A lesson left without a tap (a restart, another level) leaves nothing on the Tutorial layer for
// the pooled cats and items to carry into the next level.
TEST_F(ItemLevelTest, ALessonLeftWithoutATapLeavesNothingOnTheTutorialLayer) {
    StartAt(EIGHT_WIDE);
    for (int next : {EIGHT_WIDE, LATER_CAGE, FIRST_CAGE}) {
        Cmd({{"cmd", "goto_level"}, {"level", FIRST_BOMB}});
        harness->Seconds(0.5);
        Cmd({{"cmd", "goto_level"}, {"level", FIRST_CAGE}});
        harness->Seconds(1.1);
        ASSERT_FALSE(OnTutorialLayer().empty());
        Cmd({{"cmd", "goto_level"}, {"level", next}});
        harness->Seconds(1.1);
        if (next == FIRST_CAGE) {
            Tap(1);  // its own lesson, ended as usual
            harness->Frames(1);
        }
        EXPECT_EQ(OnTutorialLayer(), std::vector<std::string>{}) << next;
        EXPECT_EQ(BombNumbersLayer(), static_cast<int>(SortingLayer::Foreground)) << next;
    }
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
