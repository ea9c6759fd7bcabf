#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "app/AppLoop.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/io/Preferences.h"
#include "tests/support/Harness.h"

using namespace Velloran;
namespace fs = std::filesystem;

namespace {

// Levels of the shipped file played from a new player's start: the story level, both lessons, the
// booster lessons and the first colour steps. About 20 s under the sanitizers. For a deeper run set
// VELLORAN_SOAK_LEVELS (and VELLORAN_SOAK_FROM to start further on); all 1,001 levels take about two
// minutes in the development build.
int EnvInt(const char* name, int fallback) {
    const char* env = std::getenv(name);
    return env && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

// The app on the shipped levels, null backend, its own data folder, the player at `level`.
class AutoplaySoak : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        for (char& c : name)
            if (c == '/') c = '-';
        dir =
            fs::temp_directory_path() / ("velloran-autoplay-soak-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (started) loop->Shutdown();
        loop.reset();
        harness.reset();
        LevelFiles::Clear();
        fs::remove_all(dir);
    }

    // Plays `count` levels from `level` in a game seeded with `seed`; checks each was won with one plan
    // and no guessing.
    // With `settings.Challenge` the levels are challenge levels from progress `level`, entered through
    // the HUD's button of a player past normal level 10.
    void PlayFrom(int level, int count, std::uint64_t seed = 5, AutoplaySettings settings = {}) {
        const bool challenge = settings.Challenge;
        if (level > 0 || challenge) {
            // A returning player: saved progress, and no first launch's intro at the boot.
            if (challenge)
                std::ofstream(dir / "user.data")
                    << "{\"CurrentLevel\":11,\"ChallengeLevel\":" << level << "}";
            else
                std::ofstream(dir / "user.data") << "{\"CurrentLevel\":" << level << "}";
            ASSERT_TRUE(engine::Preferences::Open(dir).Ok());
            engine::Preferences::SetInt("isFirst", 1);
            ASSERT_TRUE(engine::Preferences::Save().Ok());
        }
        Options o;
        o.Backend = BackendKind::Null;
        o.BackendGiven = true;
        o.DataDir = dir.string();
        o.Seed = seed;
        o.MinLoadingTime = 0;
        ASSERT_EQ(loop->Init(o), 0);
        started = true;

        std::ostringstream out;
        Autoplayer player([this] { loop->Frame(AppLoop::FIXED_FRAME); }, std::move(settings), &out);
        AutoplayReport report = player.Play(count);
        std::string lines = out.str();
        std::cout << lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
        ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << lines;
        ASSERT_EQ(static_cast<int>(report.Won.size()), count) << lines;
        EXPECT_EQ(challenge ? Progress::Player().ChallengeLevel : Progress::Player().CurrentLevel,
                  level + count);
        if (challenge) {
            EXPECT_EQ(lines.find("locked"), std::string::npos) << "entered by the button";
        }
        for (int i = 0; i < count; ++i) {
            const AutoplayLevel& won = report.Won[static_cast<std::size_t>(i)];
            // Challenge levels are numbered for the player, from 1.
            EXPECT_EQ(won.Level, level + i + (challenge ? 1 : 0));
            // After every move the game shows the board the rules predicted, obstacles included,
            // so one plan carries each level.
            EXPECT_LE(won.Plans, 1) << "level " << won.Level;
            EXPECT_EQ(won.Fallbacks, 0) << "level " << won.Level;
        }
    }

    fs::path dir;
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    std::unique_ptr<AppLoop> loop = std::make_unique<AppLoop>();
    bool started = false;
};

}  // namespace

TEST_F(AutoplaySoak, WinsTheFirstLevelsOfTheShippedFile) {
    PlayFrom(EnvInt("VELLORAN_SOAK_FROM", 0), EnvInt("VELLORAN_SOAK_LEVELS", 30));
}

// The challenge series from its first level: its lessons (ice at 12, the clock at 16, ...), the
// wait-for-all rule and a win popup after every level. VELLORAN_SOAK_CHALLENGE_LEVELS (and
// VELLORAN_SOAK_CHALLENGE_FROM) for a deeper run.
TEST_F(AutoplaySoak, WinsTheFirstChallengeLevelsOfTheShippedFile) {
    AutoplaySettings settings;
    settings.Challenge = true;
    PlayFrom(EnvInt("VELLORAN_SOAK_CHALLENGE_FROM", 0), EnvInt("VELLORAN_SOAK_CHALLENGE_LEVELS", 30), 5,
             std::move(settings));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

// Resident memory of this process, in MB.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Long play must not grow: once the largest board of the run has been played, resident memory stays
// within half a megabyte. Pools may grow to the largest board; what the allocator keeps of freed
// memory, and anything kept per level, may not. A minute in the development build for 1,000 levels,
// so it runs when VELLORAN_MEMORY_SOAK_LEVELS asks for it (the figures are in its output).
TEST_F(AutoplaySoak, ResidentMemoryStaysFlatOverLongPlay) {
    const int levels = EnvInt("VELLORAN_MEMORY_SOAK_LEVELS", 0);
    if (levels == 0) GTEST_SKIP() << "set VELLORAN_MEMORY_SOAK_LEVELS (1000) to run the memory soak";
    if (SANITIZED) GTEST_SKIP() << "the sanitizers keep freed memory aside on purpose";
    struct Sample {
        int Level;
        double Resident, Heap;
    };
    std::vector<Sample> samples;
    int largestSlots = 0, largestAt = 0;
    AutoplaySettings settings;
    settings.OnLevelWon = [&](const AutoplayLevel& won) {
        const struct mallinfo2 heap = mallinfo2();
        samples.push_back(
            {won.Level, ResidentMb(), static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0});
        if (const LevelData* record = LevelFiles::NormalRecord(won.Level)) {
            const int slots = record->numberOfBranches() * record->maxCatPerBranch();
            if (slots > largestSlots) {
                largestSlots = slots;
                largestAt = static_cast<int>(samples.size()) - 1;
            }
        }
    };
    PlayFrom(EnvInt("VELLORAN_SOAK_FROM", 0), levels, 5, std::move(settings));
    ASSERT_EQ(static_cast<int>(samples.size()), levels);
    const Sample& first = samples.front();
    const Sample& largest = samples[static_cast<std::size_t>(largestAt)];
    double highest = 0;
    for (std::size_t i = static_cast<std::size_t>(largestAt); i < samples.size(); ++i)
        highest = std::max(highest, samples[i].Resident);
    const Sample& last = samples.back();
    std::cout << fmt::format(
        "memory soak: {} levels; resident {:.1f} MB after level {}, {:.1f} MB after level {} (the largest "
        "board, {} slots), at most {:.1f} MB after it, {:.1f} MB after level {}; heap in use {:.1f} -> "
        "{:.1f} "
        "-> {:.1f} MB\n",
        levels, first.Resident, first.Level, largest.Resident, largest.Level, largestSlots, highest,
        last.Resident, last.Level, first.Heap, largest.Heap, last.Heap);
    EXPECT_LE(highest - largest.Resident, 0.5);
}

// The first level of every obstacle, with its lesson overlay, and the scheduled obstacles placed at
// random: 142 bomb, 152 a scheduled bomb, 154 clock, 164 ice, 172 two scheduled bombs, 174 prison,
// 207 cage.
class AutoplayObstacleSoak : public AutoplaySoak, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayObstacleSoak, WinsTheLevel) {
    PlayFrom(GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutoplayObstacleSoak, ::testing::Values(142, 152, 154, 164, 172, 174, 207),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Seeded starts of the scheduled levels whose first obstacle draw most often could not be won (up to
// two in five draws at the prison levels; 857 is the one a new player met with seed 7), and of every
// level with a fixed obstacle set. Each start is a fresh game, so each draws its own placement.
// 200 starts in a build without sanitizers; under them (CI) a sample of 35. VELLORAN_SOAK_STARTS
// sets the number of starts per scheduled level.
struct SoakStart {
    int Level;
    std::uint64_t Seed;
    friend void PrintTo(const SoakStart& s, std::ostream* os) {
        *os << "level " << s.Level << ", seed " << s.Seed;
    }
};

constexpr int DEFAULT_STARTS = SANITIZED ? 3 : 18;

std::vector<SoakStart> SoakStarts() {
    const int worst[] = {244, 354, 857, 864, 894, 957, 1524, 1637, 2634, 2844};
    const int fixed[] = {142, 154, 164, 174, 207};
    const int starts = EnvInt("VELLORAN_SOAK_STARTS", DEFAULT_STARTS);
    std::vector<SoakStart> out;
    for (int level : worst)
        for (int s = 1; s <= starts; ++s) out.push_back({level, static_cast<std::uint64_t>(s)});
    for (int level : fixed)
        for (int s = 1; s <= (starts + 4) / 5; ++s) out.push_back({level, static_cast<std::uint64_t>(s)});
    return out;
}

class AutoplayScheduledSoak : public AutoplaySoak, public ::testing::WithParamInterface<SoakStart> {};

TEST_P(AutoplayScheduledSoak, WinsTheLevel) {
    PlayFrom(GetParam().Level, 1, GetParam().Seed);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutoplayScheduledSoak, ::testing::ValuesIn(SoakStarts()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.Level) + "Seed" +
                                    std::to_string(info.param.Seed);
                         });
