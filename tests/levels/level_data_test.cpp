#include <gtest/gtest.h>

#include <string>

#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"

namespace Velloran {
namespace {

constexpr const char* SAMPLE = R"({"maps":[
{"branches":[{"branch":[0,1,-1,-1]},{"branch":[-1,-1,-1,-1]},{"branch":[3,3,-1,5]}],"modes":[],"level":0,"time":0.0},
{"branches":[{"branch":[2,2,4,4]},{"branch":[4,4,2,2]},{"branch":[-1,-1,-1,-1]}],
 "modes":[{"modeIndex":4,"modeCounts":[],"items":[{"birdIndex":1,"branchIndex":0}],"keys":[{"birdIndex":3,"branchIndex":1}]}],
 "level":1,"time":90.5}
]})";

TEST(LevelDataTest, ParsesTheFileFormat) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    ASSERT_TRUE(parsed) << parsed.Error();
    const MapData& data = parsed.Value();
    ASSERT_EQ(data.maps.size(), 2u);
    const LevelData& first = data.maps[0];
    EXPECT_EQ(first.numberOfBranches(), 3);
    EXPECT_EQ(first.maxCatPerBranch(), 4);
    EXPECT_EQ(data.maps[1].time, 90.5f);
    EXPECT_EQ(data.maps[1].modes[0].items[0], ItemPos(0, 1));
    EXPECT_EQ(data.GetFirstLevelMode(4), 1);
    EXPECT_EQ(data.GetFirstLevelMode(0), -1);
}

TEST(LevelDataTest, SpawnedCatsStopAtTheFirstGap) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    ASSERT_TRUE(parsed);
    auto puzzle = Rules::PuzzleFromLevel(parsed.Value().maps[0], Rules::PlayRule::Normal);
    ASSERT_TRUE(puzzle) << puzzle.Error();
    EXPECT_EQ(puzzle->Branches[0].Cats.size(), 2u);
    EXPECT_TRUE(puzzle->Branches[1].Cats.empty());
    ASSERT_EQ(puzzle->Branches[2].Cats.size(), 2u);
    EXPECT_EQ(puzzle->Branches[2].Cats[1].Colour, 3);
    EXPECT_EQ(puzzle->Capacity, 4);
}

TEST(LevelDataTest, ModeMembersTakeTheirDefaults) {
    auto parsed = ParseMapData(
        R"({"maps":[{"branches":[{"branch":[0,0]}],"modes":[{}, {"keys":[{}]}],"level":3}]})", "f");
    ASSERT_TRUE(parsed) << parsed.Error();
    const auto& modes = parsed.Value().maps[0].modes;
    EXPECT_EQ(modes[0].modeIndex, -1);
    EXPECT_TRUE(modes[0].modeCounts.empty());
    EXPECT_EQ(modes[1].keys[0], ItemPos());
    EXPECT_EQ(parsed.Value().maps[0].time, 0.0f);
}

TEST(LevelDataTest, WriteThenParseGivesTheSameRecords) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    ASSERT_TRUE(parsed);
    const std::string text = WriteMapData(parsed.Value());
    auto again = ParseMapData(text, "again.json");
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ(again.Value(), parsed.Value());
    // Members appear in the file's order, and no others.
    EXPECT_NE(text.find(R"({"branches":[{"branch":[0,1,-1,-1]})"), std::string::npos);
    EXPECT_NE(text.find(R"("modes":[],"level":0,"time":0.0})"), std::string::npos);
    EXPECT_NE(
        text.find(R"({"modeIndex":4,"modeCounts":[],"items":[{"birdIndex":1,"branchIndex":0}],"keys":)"),
        std::string::npos);
}

TEST(LevelDataTest, ParseErrorsNameTheFileAndRecord) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"{\"maps\":[", "broken.json: not valid JSON"},
        {"[]", "broken.json: the file is not a JSON object"},
        {"{}", "broken.json: no \"maps\" member"},
        {R"({"maps":{}})", "\"maps\" is not an array"},
        {R"({"maps":[{"branches":[],"modes":[]}]})", "record 0: the record has no \"level\""},
        {R"({"maps":[{"modes":[],"level":7}]})", "record 0 (level 7): the record has no \"branches\""},
        {R"({"maps":[{"branches":[],"level":7}]})", "record 0 (level 7): the record has no \"modes\""},
        {R"({"maps":[{"branches":[{"branch":["a"]}],"modes":[],"level":2}]})",
         "level 2): branch is not an integer"},
        {R"({"maps":[{"branches":[{"branch":[1.5]}],"modes":[],"level":2}]})", "branch is not an integer"},
        {R"({"maps":[{"branches":[],"modes":[],"level":2,"time":"x"}]})", "time is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto parsed = ParseMapData(c.Text, "broken.json");
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.Error().find(c.Expected), std::string::npos) << parsed.Error();
        EXPECT_EQ(parsed.Error().rfind("broken.json", 0), 0u) << parsed.Error();
    }
}

TEST(LevelDataTest, ValidationNamesFileLevelAndFault) {
    auto level = [](const char* json) {
        auto parsed = ParseMapData(std::string(R"({"maps":[)") + json + "]}", "x");
        EXPECT_TRUE(parsed) << parsed.Error();
        return parsed ? parsed.Value().maps.at(0) : LevelData{};
    };
    struct Case {
        const char* Record;
        const char* Expected;  // empty: valid
    };
    const Case cases[] = {
        {R"({"branches":[{"branch":[0,0]},{"branch":[-1,-1]}],"modes":[],"level":9})", ""},
        {R"({"branches":[],"modes":[],"level":9})", "levels.json: level 9: no branches"},
        {R"({"branches":[{"branch":[0]}],"modes":[],"level":9})",
         "branch 0 has 1 slots; a branch needs at least 2"},
        {R"({"branches":[{"branch":[0,0,0]},{"branch":[0,-1]}],"modes":[],"level":9})",
         "branch 1 has 2 slots but branch 0 has 3"},
        {R"({"branches":[{"branch":[0,9]}],"modes":[],"level":9})", "branch 0 slot 1 holds colour 9"},
        {R"({"branches":[{"branch":[-2,0]}],"modes":[],"level":9})", "holds colour -2"},
        {R"({"branches":[{"branch":[0,0]}],"modes":[{"modeIndex":7}],"level":9})",
         "modeIndex 7 is not a mode"},
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":1,"items":[{"birdIndex":0,"branchIndex":3}],"keys":[{"birdIndex":1,"branchIndex":0}]}],"level":9})",
         "items[0] names branch 3, the level has 1"},
        {R"({"branches":[{"branch":[0,-1]}],"modes":[{"modeIndex":0,"keys":[{"birdIndex":1,"branchIndex":0}]}],"level":9})",
         "keys[0] names cat 1 of branch 0, which holds 1 cats"},
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":3,"items":[{"birdIndex":0,"branchIndex":0}],"keys":[{"birdIndex":0,"branchIndex":0}]}],"level":9})",
         "puts a second item on cat 0"},
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":2,"items":[{"birdIndex":0,"branchIndex":0}],"keys":[{"birdIndex":1,"branchIndex":0}]}],"level":9})",
         "1 prisons need 2 keys, not 1"},
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":4,"items":[{"birdIndex":0,"branchIndex":0}]}],"level":9})",
         "1 locks but 0 keys"},
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":0,"modeCounts":[5],"keys":[{"birdIndex":0,"branchIndex":0},{"birdIndex":1,"branchIndex":0}]}],"level":9})",
         "2 bombs but only 1 modeCounts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Record);
        const auto errors = ValidateLevel(level(c.Record), "levels.json");
        if (std::string(c.Expected).empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.Expected), std::string::npos) << errors.front();
        EXPECT_EQ(errors.front().rfind("levels.json: level 9: ", 0), 0u) << errors.front();
    }
}

TEST(LevelDataTest, PuzzleFromLevelPlacesEachKindOfObstacle) {
    auto parsed = ParseMapData(R"({"maps":[
{"branches":[{"branch":[0,1]},{"branch":[1,0]},{"branch":[-1,-1]}],"modes":[{"modeIndex":0,"keys":[{"birdIndex":1,"branchIndex":0},{"birdIndex":0,"branchIndex":1}]}],"level":1},
{"branches":[{"branch":[0,1]},{"branch":[1,0]},{"branch":[-1,-1]}],"modes":[{"modeIndex":2,"items":[{"birdIndex":-1,"branchIndex":1}],"keys":[{"birdIndex":0,"branchIndex":0},{"birdIndex":1,"branchIndex":0}]}],"level":2},
{"branches":[{"branch":[0,1]},{"branch":[1,0]},{"branch":[-1,-1]}],"modes":[{"modeIndex":1,"items":[{"birdIndex":0,"branchIndex":1}],"keys":[{"birdIndex":1,"branchIndex":0}]}],"level":3}
]})",
                               "f");
    ASSERT_TRUE(parsed) << parsed.Error();
    const auto& maps = parsed.Value().maps;
    auto bombs = Rules::PuzzleFromLevel(maps[0], Rules::PlayRule::Normal);
    ASSERT_TRUE(bombs) << bombs.Error();
    EXPECT_EQ(bombs->Branches[0].Cats[1].Role, Rules::ItemRole::Bomb);
    EXPECT_EQ(bombs->Branches[0].Cats[1].Tag, 25);  // two bombs without counts start at 25 and 30
    EXPECT_EQ(bombs->Branches[1].Cats[0].Tag, 30);
    auto prison = Rules::PuzzleFromLevel(maps[1], Rules::PlayRule::Normal);
    ASSERT_TRUE(prison) << prison.Error();
    EXPECT_EQ(prison->Branches[1].PrisonGroup, 0);
    EXPECT_EQ(prison->Branches[0].Cats[0].Role, Rules::ItemRole::Key);
    EXPECT_EQ(prison->Branches[0].Cats[1].Role, Rules::ItemRole::Key);
    auto cage = Rules::PuzzleFromLevel(maps[2], Rules::PlayRule::Normal);
    ASSERT_TRUE(cage) << cage.Error();
    EXPECT_EQ(cage->Branches[1].Cats[0].Role, Rules::ItemRole::Lock);
    EXPECT_EQ(cage->Branches[0].Cats[1].Role, Rules::ItemRole::Key);

    LevelData broken = maps[2];
    broken.modes[0].keys[0].birdIndex = 5;
    auto refused = Rules::PuzzleFromLevel(broken, Rules::PlayRule::Normal);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().find("keys[0] names cat 5"), std::string::npos) << refused.Error();
}

}  // namespace
}  // namespace Velloran
