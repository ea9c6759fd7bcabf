#include <gtest/gtest.h>

#include <string>

#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Verify.h"

namespace Velloran::LevelTool {
namespace {

MapData LoadShipped(const char* name) {
    std::string path = VELLORAN_SOURCE_DIR "/assets/data/";
    path.append(name);
    auto data = LoadMapData(path);
    EXPECT_TRUE(data) << data.Error();
    return data ? data.Value() : MapData{};
}

void ExpectNoFaults(const VerifyReport& report) {
    for (const auto& fault : report.AllFaults()) ADD_FAILURE() << fault;
}

TEST(ShippedLevelsTest, NormalFileIsPlayableSolvableAndKeepsTheContentRules) {
    const MapData data = LoadShipped("levels.json");
    ASSERT_EQ(DetectSeries(data), Series::Normal);
    const VerifyReport report = VerifyMap(data, Series::Normal, "levels.json", {});
    EXPECT_EQ(report.Solved, data.maps.size());
    ExpectNoFaults(report);
}

TEST(ShippedLevelsTest, ChallengeFileIsPlayableSolvableAndKeepsTheContentRules) {
    const MapData data = LoadShipped("challenge_levels.json");
    ASSERT_EQ(DetectSeries(data), Series::Challenge);
    const VerifyReport report = VerifyMap(data, Series::Challenge, "challenge_levels.json", {});
    EXPECT_EQ(report.Solved, data.maps.size());
    ExpectNoFaults(report);
}

TEST(ShippedLevelsTest, ModeLessonsSitWhereTheScheduleStarts) {
    const MapData data = LoadShipped("levels.json");
    EXPECT_EQ(data.GetFirstLevelMode(0), 142);
    EXPECT_EQ(data.GetFirstLevelMode(4), 154);
    EXPECT_EQ(data.GetFirstLevelMode(3), 164);
    EXPECT_EQ(data.GetFirstLevelMode(2), 174);
    EXPECT_EQ(data.GetFirstLevelMode(1), 207);
}

TEST(ShippedLevelsTest, FilesAreWhatTheGeneratorMakes) {
    // A few cheap records; the whole files take minutes to make.
    const MapData normal = LoadShipped("levels.json");
    const MapData challenge = LoadShipped("challenge_levels.json");
    for (int i : {0, 1, 2, 3, 7, 12}) {
        ASSERT_LT(static_cast<std::size_t>(i), normal.maps.size());
        EXPECT_EQ(GenerateLevel(Series::Normal, i, DEFAULT_SEED).Record,
                  normal.maps[static_cast<std::size_t>(i)])
            << "normal record " << i;
    }
    for (int i : {0, 1}) {
        ASSERT_LT(static_cast<std::size_t>(i), challenge.maps.size());
        EXPECT_EQ(GenerateLevel(Series::Challenge, i, DEFAULT_SEED).Record,
                  challenge.maps[static_cast<std::size_t>(i)])
            << "challenge record " << i;
    }
}

TEST(VerifyTest, ReportsBrokenRecords) {
    MapData data = LoadShipped("levels.json");
    ASSERT_GT(data.maps.size(), 10u);
    data.maps.resize(10);
    data.maps[6].branches[0].branch[0] = 11;                    // not a colour
    data.maps[7].branches.push_back(data.maps[7].branches[0]);  // colours no longer fill whole branches
    data.maps[8].level = 80;
    VerifyOptions options;
    const VerifyReport report = VerifyMap(data, Series::Normal, "broken.json", options);
    const auto faults = report.AllFaults();
    auto mentions = [&](const std::string& text) {
        for (const auto& f : faults) {
            if (f.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions("broken.json: 10 records, at least 1001 needed"));
    EXPECT_TRUE(mentions("broken.json: level 6: branch 0 slot 0 holds colour 11"));
    EXPECT_TRUE(mentions("broken.json: level 7: "));
    EXPECT_TRUE(mentions("broken.json: level 80: record 8 should be level 8"));
    EXPECT_EQ(report.Records[9].Faults.size(), 0u);
}

TEST(VerifyTest, ScheduledBombMovesCoverReplayedRecords) {
    EXPECT_EQ(ScheduledBombMoves(141), 0);
    EXPECT_EQ(ScheduledBombMoves(142), 20);
    EXPECT_EQ(ScheduledBombMoves(172), 25);
    EXPECT_EQ(ScheduledBombMoves(301), 20);  // replayed as level 1002
    EXPECT_EQ(ScheduledBombMoves(303), 0);
}

}  // namespace
}  // namespace Velloran::LevelTool
