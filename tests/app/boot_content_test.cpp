// The whole app started on a copy of the shipped data with one file broken: the boot stops on the
// loading screen with one line naming the file and the fault, and the player's record is untouched.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/AppLoop.h"
#include "app/Options.h"
#include "core/LevelFiles.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/DateSource.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "sdk/clients/Outbox.h"
#include "shell/Preload.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using namespace Velloran;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are, so the later comparison with the saved record is
// byte for byte. A file that cannot be opened gives an empty string, which Break then reports as
// text it could not find.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A returning player, already reset today, with coins, progress and a second branch skin bought.
std::string Record() {
    // CurrentDay is today's weekday, read at run time. With a fixed day the boot could see a new
    // day and have a reason to change the record, and the outcome would depend on when the test
    // runs.
    return R"({"Coin":55,"CurrentLevel":7,"UnlockedLevel":6,"CurrentDay":)" +
           std::to_string(engine::DateSource::Now().Weekday) +
           R"(,"BranchInventory":[)"
           R"({"IsUnlocked":true,"IsJustUnlocked":false,"IsOwned":true,"IsJustOwned":false,"IsUsing":false},)"
           R"({"IsUnlocked":true,"IsJustUnlocked":false,"IsOwned":true,"IsJustOwned":false,"IsUsing":true}]})";
}

// One fault, expressed as a single text replacement in one copied file. From has to occur in the
// shipped file, or Break fails the test instead of letting it run on unbroken data.
struct BrokenFile {
    const char* Name;
    const char* File;  // under the asset folder
    // When the text occurs several times only the first one changes, so the index in Shown follows
    // from the order of entries in the shipped file.
    const char* From;  // first occurrence replaced
    const char* To;
    const char* Shown;  // part of the line on the loading screen
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as BrokenFile. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.Name;
}

// Gives each test its own profile and asset copy. SetUp prepares the folders but starts nothing: a
// test may still call Break, then Start runs Init and Boot drives frames until there is a result
// to check.
class BootContentTest : public ::testing::TestWithParam<BrokenFile> {
protected:
    // The profile, the record and the asset variable must be in place before Init, which is why
    // the loop is started by the tests and not here.
    void SetUp() override {
        fs::create_directories(profile());
        fs::create_directories(dir / "assets");
        // The tests edit these files, so they work on copies and the source tree stays as it was.
        for (const char* folder : {"data", "anim"})
            fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "assets" / folder, dir.Path() / "assets" / folder,
                     fs::copy_options::recursive);
        ASSERT_TRUE(engine::Preferences::Open(profile()).Ok());
        // Marks the profile as one that has been started before, in keeping with the returning
        // player in the record.
        engine::Preferences::SetInt("isFirst", 1);
        ASSERT_TRUE(engine::Preferences::Save().Ok());
        record = Record();
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the app can read it. The same text stays in the member for the
        // comparison at the end.
        std::ofstream(profile() / "user.data") << record;
        ::setenv("VELLORAN_ASSETS", (dir.Path() / "assets").c_str(), 1);
        engine::SkeletonData::ClearCache();  // other tests' skeletons came from the shipped files
    }
    // Ends the app before the harness goes away, then undoes the process-wide changes: the asset
    // variable, the skeleton cache and the level lists would otherwise reach the next test.
    void TearDown() override {
        // Skipped when Init failed or when the test has already shut the loop down itself.
        if (started) loop->Shutdown();
        loop.reset();
        harness.reset();
        ::unsetenv("VELLORAN_ASSETS");
        // Drops skeletons read from this test's copy, which may be the broken one.
        engine::SkeletonData::ClearCache();
        LevelFiles::Clear();
    }
    fs::path profile() const { return dir / "profile"; }

    // Swaps the first occurrence of From for To. For SkinNameNumber the first "name": "1" becomes
    // "name": 1, so the file is still valid JSON but the value has the wrong type.
    void Break(const BrokenFile& c) {
        fs::path file = dir / "assets" / c.File;
        std::string text = ReadAll(file);
        auto at = text.find(c.From);
        ASSERT_NE(at, std::string::npos) << c.From;
        // The whole text is already in memory, so the file can be truncated and written again,
        // including when the replacement is shorter than the original.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << text.replace(at, std::strlen(c.From), c.To);
    }
    // Starts the app on the prepared profile with the null backend, a fixed seed and no minimum
    // time on the loading screen.
    void Start() {
        Options o;
        o.Backend = BackendKind::Null;
        o.BackendGiven = true;
        o.DataDir = profile().string();
        o.Seed = 5;
        o.MinLoadingTime = 0;
        ASSERT_EQ(loop->Init(o), 0);
        // Reached only after Init returned 0, because the assertion above leaves the function.
        // TearDown relies on this to know whether there is anything to shut down.
        started = true;
    }
    // Frames (with a moment of real time each for the workers) until the boot fails or hands over.
    void Boot() {
        // Stops at the first failure or at the game scene, and gives up after 600 frames so that a
        // stuck boot cannot hang the run. Giving up reports nothing here; the caller's check of
        // the scene or the state does.
        for (int i = 0; i < 600 && !Failed() && SceneName() != "Game"; ++i) {
            loop->Frame(AppLoop::FIXED_FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // No current Preload counts as not failed, so this can be asked at any point of the boot.
    bool Failed() const {
        return Preload::Current() && Preload::Current()->GetState() == Preload::State::Failed;
    }
    std::string SceneName() const { return engine::World::Get().ActiveScene().Name(); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives both the
    // harness and the loop.
    testing_support::TempFolder dir{"velloran-boot-content"};
    std::string record;
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    std::unique_ptr<AppLoop> loop = std::make_unique<AppLoop>();
    // True between a successful Init and the matching Shutdown.
    bool started = false;
};

// The control for the broken cases: the same copy without a replacement reaches the game, so a
// stop in those cases comes from the changed text.
TEST_F(BootContentTest, TheShippedFilesStartTheGame) {
    Start();
    Boot();
    EXPECT_EQ(SceneName(), "Game");
}

// `--challenge-levels` alone plays the shipped normal levels.
TEST_F(BootContentTest, AChallengeFileAloneStartsOnTheShippedLevels) {
    // Start has no place for the challenge file, which must be set before Init, so the options are
    // built here.
    Options o;
    o.Backend = BackendKind::Null;
    o.BackendGiven = true;
    o.DataDir = profile().string();
    o.MinLoadingTime = 0;
    o.ChallengeLevelsFile = VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json";
    ASSERT_EQ(loop->Init(o), 0);
    started = true;
    Boot();
    EXPECT_EQ(SceneName(), "Game");
    ASSERT_NE(LevelFiles::Normal(), nullptr);
    // The large count shows that the normal list was filled from the shipped levels and not from
    // the challenge file.
    EXPECT_GT(LevelFiles::NormalCount(), 1000);
}

// The file is broken before Start, so the app never sees the intact version in this test.
TEST_P(BootContentTest, ABrokenFileStopsOnTheLoadingScreenAndSavesNothing) {
    const BrokenFile& c = GetParam();
    Break(c);
    Start();
    Boot();
    ASSERT_TRUE(Failed()) << "scene " << SceneName();
    const std::string& problem = Preload::Current()->LoadError();
    // Shown is a fragment, so the rest of the message may change. The next check keeps the message
    // to a single line, and the one on the label requires the whole message on the screen.
    EXPECT_NE(problem.find(c.Shown), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    std::string shown = Preload::Current()->txtLoading->GetText();
    EXPECT_NE(shown.find(problem), std::string::npos) << shown;

    // Runs on after the failure to show that it is final: no later frame may move on to the game.
    for (int i = 0; i < 180; ++i) loop->Frame(AppLoop::FIXED_FRAME);
    EXPECT_EQ(SceneName(), "Preload");
    // Shuts down here and not in TearDown, so that anything written on the way out is part of the
    // checks below. Clearing the flag prevents a second Shutdown.
    loop->Shutdown();
    started = false;
    EXPECT_EQ(ReadAll(profile() / "user.data"), record);
    // The SDK starts on its own, so analytics keeps its outbox; the game writes nothing.
    std::set<std::string> files;
    // Subfolders are left out; only regular files directly in the profile are compared.
    for (auto& e : fs::directory_iterator(profile()))
        if (e.is_regular_file()) files.insert(e.path().filename().string());
    // The sets must match exactly, so a leftover temporary or a second save file fails the test as
    // much as a missing one.
    EXPECT_EQ(files, (std::set<std::string>{"user.data", "prefs.json", Korvex::Clients::Outbox::FILE_NAME}));
}

// Most cases keep the JSON valid and spoil one value. LevelColour turns slot 1 of the first
// matching branch from 0 into 12, and the message must name that level, branch, slot and colour.
// ChallengeLevelText inserts a text value for "level" and moves the old value to "x", so only the
// type is wrong. CatSkeletonTruncated leaves a lone quote and damages the syntax itself. The
// lambda turns Name into part of the test name, so Name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BootContentTest,
    ::testing::Values(
        BrokenFile{"AudioChannelNumber", "data/audio.json", R"("type": "SFX")", R"("type": 1)",
                   R"(audio.json: clips[1]: "type")"},
        BrokenFile{"SkinNameNumber", "data/skins.json", R"("name": "1")", R"("name": 1)",
                   R"(skins.json: cats[0]: "name")"},
        BrokenFile{"BoosterPriceText", "data/boosters.json", R"("price_single": 100)",
                   R"("price_single": "100")", R"(boosters.json: boosters[0]: "price_single")"},
        BrokenFile{"RewardAmountText", "data/challenge_rewards.json", R"("amount": 100)",
                   R"("amount": "lots")", R"(challenge_rewards.json: packages[0].rewards[0]: "amount")"},
        BrokenFile{"ShellSkeletonDuration", "data/shell_skeletons.json", R"("duration": 0.6)",
                   R"("duration": "long")", "shell_skeletons.json: Skeleton 'boot_logo'"},
        BrokenFile{"CatSkeletonBone", "anim/cat.json", R"({"name": "body", "parent": "root"})",
                   R"({"name": "body", "parent": 7})", "Skeleton 'cat'"},
        BrokenFile{"CatSkeletonTruncated", "anim/cat.json", R"("bones")", R"(")", "Skeleton 'cat'"},
        BrokenFile{"LevelColour", "data/levels.json", R"({"branch":[0,0,-1,-1]})",
                   R"({"branch":[0,12,-1,-1]})",
                   R"(level list "data/levels": level list: level 0: branch 0 slot 1 holds colour 12)"},
        BrokenFile{"ChallengeLevelText", "data/challenge_levels.json", R"("level":)", R"("level":"one","x":)",
                   R"(level list "data/challenge_levels": level list: record 0: level is not an integer)"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
