// The opening story over level 0, with the game screen's HUD: its timeline, the two moves it shows,
// its skip button, its won step and its end, and its going away once another level is played.
#include "tests/shell/StoryFixture.h"

#include <string>

#include "core/Branch.h"
#include "core/GameSpawner.h"
#include "core/GameStory.h"
#include "core/StoryState.h"
#include "data/TutorialTexts.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Utf8.h"

namespace shell_test {
namespace {

using Velloran::GameStory;

// Frames after level 0 starts (60 a second): the cat slides in for 0.5 s; then the skip button
// shows, line 1 types from 1.5 s to 1.75 s and line 2 from 2.5 s to 3.5 s, while "Tutorial"
// plays once (3 s); when it ends the story continues, once.
TEST_F(StoryTest, TheLinesTypeOnTimeAndTheStoryContinuesOnceWhenTheCatHasPointed) {
    StartStory();
    EXPECT_TRUE(Story()["active"]);
    struct Moment {
        int frame;
        bool skip;
        const char* animation;
        int line1;  // visible characters of line 1 shown: -1 all of it
        int line2;
        int continues;
    };
    const int all = -1;
    const Moment moments[] = {
        {1, false, "Jump", 0, 0, 0},          {29, false, "Jump", 0, 0, 0},
        {31, true, "Tutorial", 0, 0, 0},      {89, true, "Tutorial", 0, 0, 0},
        {106, true, "Tutorial", all, 0, 0},   {149, true, "Tutorial", all, 0, 0},
        {212, true, "Tutorial", all, all, 1}, {300, true, "Tutorial", all, all, 1},
    };
    int frame = 0;
    for (const auto& m : moments) {
        harness->Frames(m.frame - frame);
        frame = m.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(Story()["skip"], m.skip);
        EXPECT_EQ(Story()["animation"], m.animation);
        EXPECT_EQ(Text(0), m.line1 == all ? Line(0) : std::string());
        EXPECT_EQ(Text(1), m.line2 == all ? Line(1) : std::string());
        EXPECT_EQ(continues, m.continues);
    }
    EXPECT_EQ(Logged("tutorial_begin", "tut_story"), 1);
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 0);
}

// Line 2 is typed evenly: half its time shows about half its visible characters.
TEST_F(StoryTest, TheSecondLineTypesEvenlyOverItsSecond) {
    StartStory();
    harness->Frames(30 + 120 + 30);  // the slide, the delay of 2 s, then half of the typing second
    std::string shown = Text(1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Line(1).rfind(shown, 0), 0u) << "a beginning of the line: " << shown;
    int visible = engine::Utf8::CountVisible(shown), total = engine::Utf8::CountVisible(Line(1));
    EXPECT_NEAR(visible, total / 2, 2);
}

// The story holds the board until its own two moves (3 -> 2 and 4 -> 1) have landed; they are no
// moves of the player's and each fills a branch.
TEST_F(StoryTest, TheStoryMakesItsTwoMovesWhileTheBoardWaits) {
    StartStory();
    harness->Frames(100);
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1) << "the story holds the board";
    Tap(3);
    EXPECT_TRUE(State()["selected"].is_null()) << "a tap during the story does nothing";
    harness->Frames(120);
    ASSERT_EQ(continues, 1);
    const auto& b = Velloran::GameSpawner::Branches();
    EXPECT_TRUE(b[2]->IsCompleted() || b[2]->IsReleasing);
    EXPECT_TRUE(b[1]->IsCompleted() || b[1]->IsReleasing);
    EXPECT_EQ(b[3]->Cats().size(), 1u);
    EXPECT_EQ(b[4]->Cats().size(), 1u);
    EXPECT_EQ(Mgr().MoveCount(), 0) << "the story's moves are not the player's";
    harness->Frames(60);
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    Tap(3);
    EXPECT_EQ(State()["selected"], 3) << "the board takes taps again";
}

// The skip button ends the story at once and skips level 0 through the level flow: every cat
// leaves, the level is won, and the story's won step then does nothing.
TEST_F(StoryTest, SkippingEndsTheStoryAndWinsLevelZeroWithoutTheWonStep) {
    StartStory();
    harness->Frames(40);
    ASSERT_TRUE(engine::Input::PressButton("btnSkip").Ok());
    EXPECT_FALSE(Story()["active"]);
    EXPECT_FALSE(Story()["skip"]);
    EXPECT_EQ(Story()["texts"], Json::array({"", ""}));
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 1);
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    harness->Seconds(1.5);
    EXPECT_EQ(zeroWins, 1);
    EXPECT_EQ(Mgr().CatCount(), 0) << "every cat left";
    EXPECT_EQ(Story()["texts"], Json::array({"", ""})) << "no won step";
    EXPECT_NE(Story()["animation"], "Tutorial2");
    harness->Seconds(3);
    EXPECT_EQ(player->CurrentLevel, 1);
    EXPECT_EQ(Mgr().RecordIndex(), 1);
    EXPECT_EQ(continues, 0) << "the story showed no moves after its end";
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 1);
}

// The skip operation refuses a moving board; a press while the story's own cats are in flight is
// kept and skips the level once they have landed.
TEST_F(StoryTest, SkippingWhileTheStorysCatsFlySkipsOnceTheyLand) {
    StartStory();
    while (continues == 0) harness->Frames(1);
    harness->Frames(1);
    ASSERT_TRUE(Mgr().IsAnimating()) << "the story's cats are in flight";
    ASSERT_TRUE(engine::Input::PressButton("btnSkip").Ok());
    EXPECT_FALSE(Story()["active"]);
    harness->Seconds(2);
    EXPECT_EQ(zeroWins, 1);
    EXPECT_EQ(player->CurrentLevel, 1);
}

// Won by the player: lines 3 and 4 type (0.25 s at once, 1 s after 0.5 s), the cat cheers, and
// 3 s after the win the story ends: texts and button hidden, the panel fading out over 0.5 s,
// then the story switched off.
TEST_F(StoryTest, WinningLevelZeroTypesTheLastLinesAndEndsThreeSecondsLater) {
    PastTheStorysMoves();
    Tap(3);
    Tap(0);
    harness->Frames(60);
    Tap(4);
    Tap(0);
    int frames = 0;
    while (zeroWins == 0 && frames++ < 240) harness->Frames(1);
    ASSERT_EQ(zeroWins, 1);
    EXPECT_EQ(Story()["animation"], "Tutorial2");
    harness->Frames(16);
    EXPECT_EQ(Text(0), Line(2));
    EXPECT_EQ(Text(1), "");
    harness->Frames(90);
    EXPECT_EQ(Text(1), Line(3));
    harness->Frames(176 - 106);
    EXPECT_TRUE(Story()["active"]);
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 0);
    harness->Frames(6);
    EXPECT_FALSE(Story()["active"]);
    EXPECT_EQ(Story()["texts"], Json::array({"", ""}));
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 1);
    auto* story = GameStory::Current();
    ASSERT_NE(story, nullptr);
    EXPECT_GT(story->storyPanel->Alpha(), 0.f) << "fading";
    harness->Frames(32);
    EXPECT_FALSE(story->gameObject().ActiveSelf());
    EXPECT_EQ(player->CurrentLevel, 1);
}

// Another level starting ends the story and destroys it 1.5 s later.
TEST_F(StoryTest, AnotherLevelDestroysTheStoryOneAndAHalfSecondsLater) {
    StartStory();
    harness->Frames(60);
    Cmd({{"cmd", "goto_level"}, {"level", 3}});
    EXPECT_FALSE(Story()["active"]);
    EXPECT_EQ(Logged("tutorial_complete", "tut_story"), 1);
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0) << "the board is not held";
    harness->Frames(88);
    EXPECT_NE(GameStory::Current(), nullptr);
    harness->Frames(3);
    EXPECT_EQ(GameStory::Current(), nullptr);
    EXPECT_FALSE(Story()["active"]);
}

// A returning player starts past level 0: the story never shows and goes after 1.5 s.
class ReturningPlayerStoryTest : public GameSceneTest {};

TEST_F(ReturningPlayerStoryTest, TheStoryNeverShowsAndGoes) {
    // The scene has run 1.1 s since level 6 started.
    EXPECT_NE(GameStory::Current(), nullptr);
    EXPECT_FALSE(Velloran::StoryStateJson()["active"]);
    EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
    harness->Seconds(0.45);
    EXPECT_EQ(GameStory::Current(), nullptr);
    EXPECT_TRUE(analytics->Named("tutorial_begin").empty());
}

}  // namespace
}  // namespace shell_test
