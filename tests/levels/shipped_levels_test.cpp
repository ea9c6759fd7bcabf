#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "common/Enums.h"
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
    // The scheduled placements of a sample: the levels whose first draw most often could not be won,
    // replays above 1000 included (`velloran-levels verify` draws every one of them).
    VerifyOptions options;
    options.PlacementLevels = {244, 354, 857, 864, 894, 957, 1524, 2844};
    options.PlacementStarts = 100;
    const VerifyReport report = VerifyMap(data, Series::Normal, "levels.json", options);
    EXPECT_EQ(report.Solved, data.maps.size());
    ExpectNoFaults(report);
    ASSERT_EQ(report.Placements.size(), options.PlacementLevels.size());
    int firstUnwinnable = 0;
    for (const auto& p : report.Placements) {
        EXPECT_EQ(p.Starts, 100);
        EXPECT_EQ(p.Fewer, 0) << "level " << p.Scheduled.Level;
        firstUnwinnable += p.FirstUnwinnable;
    }
    // What the game used to play: a good share of first draws that cannot be won.
    EXPECT_GT(firstUnwinnable, 50);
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
    // A few cheap records, and one of each series that aims at the rising target score; the whole
    // files take a minute or two to make.
    const MapData normal = LoadShipped("levels.json");
    const MapData challenge = LoadShipped("challenge_levels.json");
    for (int i : {0, 1, 2, 3, 7, 12, 305}) {
        ASSERT_LT(static_cast<std::size_t>(i), normal.maps.size());
        EXPECT_EQ(GenerateLevel(Series::Normal, i, DEFAULT_SEED).Record,
                  normal.maps[static_cast<std::size_t>(i)])
            << "normal record " << i;
    }
    for (int i : {0, 1, 150}) {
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

TEST(VerifyTest, ScheduledLevelsCoverReplaysOnceEach) {
    const MapData data = LoadShipped("levels.json");
    const auto levels = ScheduledLevels(data);
    auto find = [&](int level) -> const ScheduledLevel* {
        for (const auto& l : levels)
            if (l.Level == level) return &l;
        return nullptr;
    };
    struct Case {
        int Level;
        int Record;  // -1: not listed
        GameMode Mode;
        int Items;
    };
    const Case cases[] = {
        {142, -1, GameMode::Boom, 0},      // fixed set: the lesson
        {152, 152, GameMode::Boom, 1},     //
        {172, 172, GameMode::Boom, 2},     // two bombs from 172
        {184, 184, GameMode::Clock, 1},    //
        {244, 244, GameMode::Clock, 2},    //
        {354, 354, GameMode::Prison, 2},   //
        {1002, 301, GameMode::Boom, 1},    // levels above 1000 replay records 300..999
        {1524, 823, GameMode::Prison, 2},  // record 823 replayed: a prison at 1524,
        {2224, 823, GameMode::Clock, 2},   // two sleeping cats at 2224,
        {3624, -1, GameMode::Prison, 2},   // and the prison again at 3624, listed once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        const ScheduledLevel* l = find(c.Level);
        if (c.Record < 0) {
            EXPECT_EQ(l, nullptr);
            continue;
        }
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Record, c.Record);
        EXPECT_EQ(l->Mode, static_cast<int>(c.Mode));
        EXPECT_EQ(l->ItemCount, c.Items);
    }
    std::set<std::tuple<int, int, int>> distinct;
    for (const auto& l : levels)
        EXPECT_TRUE(distinct.insert({l.Record, l.Mode, l.ItemCount}).second) << l.Level;
}

TEST(VerifyTest, ScheduledPlacementsThatLoseTheirItemsAreAFault) {
    MapData data = LoadShipped("levels.json");
    // Level 247 gets two cages by the schedule; on this board no second pair can keep its key off the
    // first lock's colours, so every start plays with one cage.
    auto& record = data.maps.at(247);
    ASSERT_TRUE(record.modes.empty());
    record.branches = {{{0, 1, 1, 1}}, {{1, 0, 0, 0}}, {{-1, -1, -1, -1}}, {{-1, -1, -1, -1}}};
    const auto levels = ScheduledLevels(data);
    auto it = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l.Level == 247; });
    ASSERT_NE(it, levels.end());
    ASSERT_EQ(it->ItemCount, 2);
    const PlacementReport report = CheckScheduledPlacement(record, *it, 20, 1);
    EXPECT_EQ(report.Fewer, 20);
    EXPECT_EQ(report.Bare, 0);
    const auto faults = PlacementFaults(report, "levels.json");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("levels.json: level 247 (record 247, Cage x2): 20 of 20 seeded starts", 0), 0u)
        << faults[0];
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
