/*
 * Runs the app from its preload scene to the game scene and checks what may delay, shorten or stop
 * that switch. Each test chooses which level files exist and whether the first-launch flag is set,
 * launches, and then steps frames until the boot reaches a state or a scene becomes active. Time
 * is counted in frames, while a short real sleep in each one lets the loading threads get on. The
 * helpers give up at a limit instead of hanging, so tests check the state or the time after them.
 */
#include "tests/shell/ShellFixture.h"

#include <chrono>
#include <thread>

#include "data/DataMgr.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/Preload.h"
#include "shell/SceneMgr.h"
#include "shell/ShellScenes.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using Velloran::Preload;
using State = Preload::State;

// The whole app from its boot scene, on an asset folder holding the board's fixture levels.
class BootTest : public ShellTest {
protected:
    void SetUp() override {
        // The base comes first because it sets its own data path and asset root, which the lines
        // below replace.
        ShellTest::SetUp();
        fs::create_directories(assets.Path() / "data");
        fs::create_directories(save.Path());
        fs::copy_file(VELLORAN_SOURCE_DIR "/assets/data/shell_skeletons.json",
                      assets.Path() / "data/shell_skeletons.json");
        fs::copy(VELLORAN_SOURCE_DIR "/assets/anim", assets.Path() / "anim");  // the boot checks them
        Velloran::JsonDataService::SetPersistentDataPath(save.Path());
        engine::Resources::SetAssetRoot(assets.Path());
        Velloran::RegisterShellScenes();
        Velloran::Boot::SetMinLoadingTime(1.0);
    }
    void TearDown() override {
        // The minimum time is not part of the fixture object, so without this it would carry over
        // into later tests.
        Velloran::Boot::ClearMinLoadingTime();
        ShellTest::TearDown();
    }
    // copy_file reports an error when the target exists, so a test that calls this twice has to
    // remove the old files first.
    void WithLevels(bool normal = true, bool challenge = true) {
        if (normal)
            fs::copy_file(VELLORAN_TEST_DATA_DIR "/core/levels.json", assets.Path() / "data/levels.json");
        if (challenge)
            fs::copy_file(VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json",
                          assets.Path() / "data/challenge_levels.json");
    }
    void Launch() {
        engine::World::Get().LoadSceneImmediate(static_cast<int>(Velloran::SceneIndexes::Preload));
        harness->Frames(1);
    }
    // One frame, giving the worker threads that read and parse the data a moment of real time.
    void Frame() {
        harness->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so 0.7 s gives 42 frames even if the product
        // lands just under 42.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
    }
    std::string Scene() { return engine::World::Get().ActiveScene().Name(); }
    Preload* Boot() { return Preload::Current(); }
    // Once the preload object is gone this reports SetUp, so waiting for another state after the
    // scene switch would run to the limit.
    State BootState() { return Boot() ? Boot()->GetState() : State::SetUp; }
    // Runs frames until the boot reaches `state` (or `limit` seconds pass); returns the seconds taken.
    double RunUntil(State state, double limit = 10) {
        double t = 0;
        while (BootState() != state && t < limit) {
            Frame();
            t += testing_support::Harness::FRAME;
        }
        // On a timeout this is the limit or slightly more, and the state is not the one asked for;
        // callers have to check.
        return t;
    }
    double RunUntilScene(const std::string& name, double limit = 10) {
        double t = 0;
        while (Scene() != name && t < limit) {
            Frame();
            t += testing_support::Harness::FRAME;
        }
        return t;
    }
    // Looks through the events of the whole test, not just those since the last check.
    bool Played(const std::string& id) { return Count("sound", "id", id) > 0; }

    // For these tests assets is the whole asset root, so a level file that was not copied is
    // missing for the app.
    TempFolder assets, save;
};

TEST_F(BootTest, TheFirstLaunchPlaysTheIntroAndMarksItselfAtTheSwitch) {
    WithLevels();
    Launch();
    EXPECT_EQ(Scene(), "Preload");
    RunUntil(State::Intro);
    ASSERT_EQ(BootState(), State::Intro);
    // The flag is still unset during the intro; it is expected only once the switch begins.
    EXPECT_EQ(engine::Preferences::GetInt("isFirst", 0), 0);
    Seconds(0.7);  // the logo's "box_in" brings the box
    EXPECT_TRUE(Played("SFX_STORY_LOGO"));
    EXPECT_TRUE(Played("SFX_DOORBELL"));
    EXPECT_TRUE(Boot()->box->gameObject().ActiveSelf());
    EXPECT_TRUE(Boot()->btnSkip->gameObject().ActiveSelf());
    Seconds(0.3);  // the logo has moved aside for the box
    EXPECT_NEAR(Boot()->logo->transform().LocalPosition().x, -0.30f, 0.02f);
    EXPECT_NEAR(Boot()->logo->transform().LocalPosition().y, 2.00f, 0.02f);

    RunUntil(State::Switching);
    ASSERT_EQ(BootState(), State::Switching);
    for (const char* id : {"SFX_STORY_BOX_LANDING", "SFX_STORY_BOX_MOVE", "SFX_STORY_KNOCK",
                           "SFX_STORY_BOX_OPEN", "SFX_STORY_CAT1", "SFX_STORY_CAT_LOOKING_AROUND",
                           "SFX_STORY_CAT2", "SFX_CAT1", "SFX_CAT4", "SFX_CAT7", "SFX_STORY_CAT_JUMP"})
        EXPECT_TRUE(Played(id)) << id;
    EXPECT_EQ(engine::Preferences::GetInt("isFirst", 0), 1);
    // A timeout would return at least 2, so this limit also proves that the game scene was
    // reached.
    EXPECT_LT(RunUntilScene("Game", 2), 0.6);
    EXPECT_EQ(Count("fade", "to", 1), 1);
    Seconds(0.6);
    EXPECT_EQ(Count("fade", "to", 0), 1);
    EXPECT_EQ(Velloran::ShellStateJson()["scene"], "Game");
}

TEST_F(BootTest, SkipStopsEveryEffectAndSwitchesAtOnce) {
    WithLevels();
    Launch();
    RunUntil(State::Intro);
    Seconds(2.5);  // inside the box animation
    // Without a sounding effect here, the zero count after the skip would prove nothing.
    ASSERT_GT(AudioManager::Instance()->ActiveCount(Type::SFX), 0);
    ASSERT_TRUE(engine::Input::PressButton("btnSkip").Ok());
    // No frame runs between the press and these checks, so the skip has to take effect within the
    // press itself.
    EXPECT_EQ(BootState(), State::Switching);
    EXPECT_EQ(AudioManager::Instance()->ActiveCount(Type::SFX), 0);
    EXPECT_EQ(engine::Preferences::GetInt("isFirst", 0), 1);
    EXPECT_FALSE(Boot()->btnSkip->gameObject().ActiveSelf());
    EXPECT_LT(RunUntilScene("Game", 2), 0.6);
}

TEST_F(BootTest, LaterLaunchesGoStraightFromTheLogoToTheFade) {
    WithLevels();
    engine::Preferences::SetInt("isFirst", 1);
    Launch();
    RunUntil(State::Switching);
    ASSERT_EQ(BootState(), State::Switching);
    EXPECT_FALSE(Boot()->box->gameObject().ActiveSelf());
    EXPECT_FALSE(Boot()->btnSkip->gameObject().ActiveSelf());
    EXPECT_LT(RunUntilScene("Game", 2), 0.6);
    for (const char* id : {"SFX_DOORBELL", "SFX_STORY_LOGO", "SFX_STORY_BOX_LANDING"})
        EXPECT_FALSE(Played(id)) << id;
    EXPECT_TRUE(Played("SFX_LOADING_FOOTSTEP"));
    // Counts the recorded boot states, which would reveal even an intro that was entered and left
    // unnoticed.
    EXPECT_EQ(Count("boot", "state", "intro"), 0);
}

TEST_F(BootTest, TheSwitchWaitsForTheMinimumTimeOnFrameTime) {
    WithLevels();
    engine::Preferences::SetInt("isFirst", 1);
    Velloran::Boot::SetMinLoadingTime(2.0);
    Launch();
    Seconds(0.5);
    EXPECT_TRUE(Boot()->IsGameDataLoaded());  // data and scene are ready long before
    // Data and scene are this far along with about 1.5 s of the 2 s left, so the minimum time is
    // what holds the switch back.
    EXPECT_GE(Boot()->SceneLoad()->Progress(), 0.9f);
    double t = 0.5 + RunUntil(State::Switching);
    // Launch has already run one frame that t does not include; the tolerance of two and a half
    // frames leaves room for it.
    EXPECT_NEAR(t, 2.0, 2.5 * testing_support::Harness::FRAME);
}

TEST_F(BootTest, TheSwitchWaitsForTheData) {
    WithLevels();
    engine::Preferences::SetInt("isFirst", 1);
    // With no minimum time, the switch depends on the loading alone.
    Velloran::Boot::SetMinLoadingTime(0);
    Launch();
    // The game scene is ready after a few frames; the data a little later (worker tasks).
    while (Boot() && !Boot()->IsGameDataLoaded() && BootState() == State::Loading) {
        EXPECT_EQ(BootState(), State::Loading);
        Frame();
    }
    // A timeout returns 3 or more and fails here.
    EXPECT_TRUE(RunUntilScene("Game", 3) < 3);
}

TEST_F(BootTest, AMissingLevelListShowsTheErrorInsteadOfHanging) {
    struct Case {
        bool normal, challenge;
        const char* file;
    } cases[] = {{false, true, "data/levels"}, {true, false, "data/challenge_levels"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case boots in a new world, with both level files removed and the errors cleared, so
        // the first case's files and message cannot satisfy the second.
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
        fs::remove(assets.Path() / "data/levels.json");
        fs::remove(assets.Path() / "data/challenge_levels.json");
        errors.clear();
        WithLevels(c.normal, c.challenge);
        engine::Preferences::SetInt("isFirst", 1);
        Launch();
        RunUntil(State::Failed, 3);
        ASSERT_EQ(BootState(), State::Failed);
        // Well past the minimum time of 1 s, so a boot that merely switched late would have left
        // the preload scene by now.
        Seconds(3);
        EXPECT_EQ(Scene(), "Preload");
        std::string shown = Boot()->txtLoading->GetText();
        EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
        EXPECT_NE(shown.find("could not be loaded"), std::string::npos) << shown;
        EXPECT_TRUE(LoggedError(std::string("level list \"") + c.file + "\""))
            << testing::PrintToString(errors);
        EXPECT_EQ(Velloran::ShellStateJson()["boot"], "failed");
        EXPECT_FALSE(Velloran::ShellStateJson()["loadError"].is_null());
        // The message must be fully opaque, not stopped partway through a fade.
        EXPECT_NEAR(Boot()->txtLoading->Alpha(), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace shell_test
