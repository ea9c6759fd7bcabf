#include "tests/meta/PopupFixture.h"

#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "meta/RatingSystem.h"

namespace meta_test {
namespace {

using Velloran::RatingSystem;

class RatingTest : public PopupTest {
protected:
    int FirstLevel() const override { return 20; }

    std::string Small() {
        auto s = ShellState()["smallPopup"];
        return s.is_null() ? "none" : s.get<std::string>();
    }
    // Starts `level` as the level flow does after a win or a jump.
    void Play(int level) {
        Mgr().GotoLevel(level);
        harness->Seconds(0.6);
    }
    RatingSystem& Rating() {
        return *Velloran::FindSmallPopupManager()->popupRating->gameObject().GetComponent<RatingSystem>();
    }
    void Rate(int stars) {
        ASSERT_TRUE(engine::Input::PressButton("btnStar" + std::to_string(stars)).Ok());
        ASSERT_TRUE(engine::Input::PressButton("btnRate").Ok());
    }
    std::vector<std::pair<std::string, std::string>> RateLogs() {
        std::vector<std::pair<std::string, std::string>> out;
        auto text = [](const auto* e, const char* key) {
            auto v = e->Value(key);
            return v ? std::get<std::string>(*v) : std::string("-");
        };
        for (const auto* e : analytics->Named("show_rate"))
            out.emplace_back(text(e, "action"), text(e, "open_by"));
        return out;
    }
    float StarScale(int index) { return Rating().fgStars[index]->transform().LocalScale().x; }
};

// The prompt opens half a second after level 21 starts, once per run; three stars leave the
// player to be asked again at 45, five stars end the prompts for good, a new run included.
TEST_F(RatingTest, OpensAtLevels21And45OncePerRunAndNeverAfterFiveStars) {
    Mgr().GotoLevel(21);
    harness->Seconds(0.45);
    EXPECT_EQ(Small(), "none");
    harness->Seconds(0.1);
    ASSERT_EQ(Small(), "PopupRating");
    EXPECT_TRUE(Rating().IsRateAutoOpen());
    Rate(3);
    EXPECT_EQ(Small(), "PopupThanks");
    EXPECT_TRUE(opened.empty());
    harness->Seconds(2);
    EXPECT_EQ(Small(), "none");

    Play(21);  // again in this run
    EXPECT_EQ(Small(), "none");
    Play(22);
    EXPECT_EQ(Small(), "none");
    Play(45);
    ASSERT_EQ(Small(), "PopupRating");
    Rate(5);
    EXPECT_EQ(engine::Preferences::GetInt("rated", 0), 1);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Count("open_url"), 1);
    EXPECT_EQ(RateLogs(),
              (std::vector<std::pair<std::string, std::string>>{{"other_star", "auto"}, {"5_star", "auto"}}));

    RestartApp();  // the app again, on level 20
    for (int level : {21, 45}) {
        Play(level);
        EXPECT_EQ(Small(), "none") << level;
    }
}

// The level the game scene opens on never prompts, even 21; the same level started again in
// that run does, since the run has not prompted for it yet.
TEST_F(RatingTest, TheFirstLevelOfARunNeverPrompts) {
    player->CurrentLevel = 21;
    RestartApp();
    EXPECT_EQ(Small(), "none");
    Play(21);
    EXPECT_EQ(Small(), "PopupRating");
    Velloran::FindSmallPopupManager()->HidePopup();
    Play(0);  // the story level never prompts
    EXPECT_EQ(Small(), "none");
}

// Choosing four stars after two grows stars 3 and 4, 0.1 s apart; one star after four shrinks
// stars 4, 3 and 2 with 0, 0.1 and 0.2 s delays. The rate button waits for a first star.
TEST_F(RatingTest, StarsGrowAndShrinkOneAfterTheOther) {
    Velloran::FindSmallPopupManager()->ShowRating();
    EXPECT_FALSE(Rating().IsRateAutoOpen());
    EXPECT_FALSE(Rating().btnRate->Interactable());
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(StarScale(i), 0) << i;

    ASSERT_TRUE(engine::Input::PressButton("btnStar2").Ok());
    EXPECT_TRUE(Rating().btnRate->Interactable());
    harness->Seconds(0.5);
    ASSERT_TRUE(engine::Input::PressButton("btnStar4").Ok());
    harness->Seconds(0.05);
    EXPECT_GT(StarScale(2), 0);
    EXPECT_FLOAT_EQ(StarScale(3), 0);  // starts 0.1 s later
    harness->Seconds(0.1);
    EXPECT_GT(StarScale(3), 0);
    harness->Seconds(0.3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(StarScale(i), 1, 1e-4f) << i;
    EXPECT_FLOAT_EQ(StarScale(4), 0);

    ASSERT_TRUE(engine::Input::PressButton("btnStar1").Ok());
    harness->Seconds(0.05);
    EXPECT_NE(StarScale(3), 1.0f);
    EXPECT_FLOAT_EQ(StarScale(2), 1);
    EXPECT_FLOAT_EQ(StarScale(1), 1);
    harness->Seconds(0.1);
    EXPECT_NE(StarScale(2), 1.0f);
    EXPECT_FLOAT_EQ(StarScale(1), 1);
    harness->Seconds(0.1);
    EXPECT_NE(StarScale(1), 1.0f);
    harness->Seconds(0.4);
    EXPECT_FLOAT_EQ(StarScale(0), 1);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(StarScale(i), 0, 1e-4f) << i;
    EXPECT_EQ(Rating().CurrentStar(), 1);
}

// Four stars from the settings popup's button: logged as the player's own rating, thanked,
// no store page.
TEST_F(RatingTest, FourStarsFromTheSettingsThankWithoutTheStore) {
    ASSERT_TRUE(engine::Input::PressButton("btnSetting").Ok());
    ASSERT_TRUE(engine::Input::PressButton("btnRating").Ok());
    ASSERT_EQ(Small(), "PopupRating");
    Rate(4);
    EXPECT_EQ(Small(), "PopupThanks");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(engine::Preferences::GetInt("rated", 0), 0);
    EXPECT_EQ(RateLogs(), (std::vector<std::pair<std::string, std::string>>{{"4_star", "user"}}));

    // Shown again, the prompt starts from no star.
    Velloran::FindSmallPopupManager()->ShowRating();
    EXPECT_EQ(Rating().CurrentStar(), 0);
    EXPECT_FALSE(Rating().btnRate->Interactable());
}

}  // namespace
}  // namespace meta_test
