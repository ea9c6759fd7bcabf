/*
 * Checks how level lists are read, written, validated and turned into puzzles. ParseMapData turns
 * JSON text into records and judges only their form, ValidateLevel then judges whether one record
 * can be played, and PuzzleFromLevel builds the branches, cats and item roles from it.
 * FromJsonText does the reading and the validation in one call and reports a fault by throwing.
 * Several tests run over tables in which a row holds a text and a fragment of the expected error;
 * where a table allows an empty fragment, the text must be accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rules/LevelPuzzle.h"
#include "data/DataMgr.h"
#include "data/LevelData.h"

namespace Velloran {
namespace {

// Shared by several tests, whose expected numbers depend on it. The first record has an empty
// branch and one with a gap, [3,3,-1,5]; the second has an obstacle set with one lock and one key.
// -1 marks an empty slot.
constexpr const char* SAMPLE = R"({"maps":[
{"branches":[{"branch":[0,1,-1,-1]},{"branch":[-1,-1,-1,-1]},{"branch":[3,3,-1,5]}],"modes":[],"level":0,"time":0.0},
{"branches":[{"branch":[2,2,4,4]},{"branch":[4,4,2,2]},{"branch":[-1,-1,-1,-1]}],
 "modes":[{"modeIndex":4,"modeCounts":[],"items":[{"birdIndex":1,"branchIndex":0}],"keys":[{"birdIndex":3,"branchIndex":1}]}],
 "level":1,"time":90.5}
]})";

TEST(LevelDataTest, ParsesTheFileFormat) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    // Stops here on failure, as the lines below need a parsed value; the parser's message is
    // printed with it.
    ASSERT_TRUE(parsed) << parsed.Error();
    const MapData& data = parsed.Value();
    ASSERT_EQ(data.maps.size(), 2u);
    const LevelData& first = data.maps[0];
    EXPECT_EQ(first.numberOfBranches(), 3);
    // Counts slots, not cats: no branch of the first record holds four cats, but each has four
    // slots.
    EXPECT_EQ(first.maxCatPerBranch(), 4);
    // 90.5 has an exact float form, so a plain equality check is enough.
    EXPECT_EQ(data.maps[1].time, 90.5f);
    // ItemPos takes the branch first and the cat second, the reverse of the member order in the
    // file: birdIndex 1, branchIndex 0 becomes ItemPos(0, 1).
    EXPECT_EQ(data.maps[1].modes[0].items[0], ItemPos(0, 1));
    EXPECT_EQ(data.GetFirstLevelMode(4), 1);
    // No record uses mode 0, and -1 reports that.
    EXPECT_EQ(data.GetFirstLevelMode(0), -1);
}

TEST(LevelDataTest, SpawnedCatsStopAtTheFirstGap) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    ASSERT_TRUE(parsed);
    auto puzzle = Rules::PuzzleFromLevel(parsed.Value().maps[0], Rules::PlayRule::Normal);
    ASSERT_TRUE(puzzle) << puzzle.Error();
    EXPECT_EQ(puzzle->Branches[0].Cats.size(), 2u);
    EXPECT_TRUE(puzzle->Branches[1].Cats.empty());
    // Branch 2 is [3,3,-1,5]. Reading stops at the -1, so two cats of colour 3 are made and the 5
    // behind the gap is ignored.
    ASSERT_EQ(puzzle->Branches[2].Cats.size(), 2u);
    EXPECT_EQ(puzzle->Branches[2].Cats[1].Colour, 3);
    // Capacity stays at the number of slots, however few cats were spawned.
    EXPECT_EQ(puzzle->Capacity, 4);
}

TEST(LevelDataTest, ModeMembersTakeTheirDefaults) {
    // The first mode is an empty object, the second holds a key without members, and the record
    // has no time. All three are accepted, whereas level, branches and modes are required, as the
    // error cases below show.
    auto parsed = ParseMapData(
        R"({"maps":[{"branches":[{"branch":[0,0]}],"modes":[{}, {"keys":[{}]}],"level":3}]})", "f");
    ASSERT_TRUE(parsed) << parsed.Error();
    const auto& modes = parsed.Value().maps[0].modes;
    // A missing modeIndex reads as -1, which means no obstacles; 0 would turn the record into a
    // bomb level.
    EXPECT_EQ(modes[0].modeIndex, -1);
    EXPECT_TRUE(modes[0].modeCounts.empty());
    EXPECT_EQ(modes[1].keys[0], ItemPos());
    EXPECT_EQ(parsed.Value().maps[0].time, 0.0f);
}

TEST(LevelDataTest, WriteThenParseGivesTheSameRecords) {
    auto parsed = ParseMapData(SAMPLE, "sample.json");
    ASSERT_TRUE(parsed);
    // Comparing the records alone would not notice a changed layout of the text, so the written
    // text is checked separately afterwards.
    const std::string text = WriteMapData(parsed.Value());
    auto again = ParseMapData(text, "again.json");
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ(again.Value(), parsed.Value());
    // Members appear in the file's order, and no others.
    EXPECT_NE(text.find(R"({"branches":[{"branch":[0,1,-1,-1]})"), std::string::npos);
    // An empty mode list is still written, and a whole time keeps its decimal point: 0.0, not 0.
    EXPECT_NE(text.find(R"("modes":[],"level":0,"time":0.0})"), std::string::npos);
    // An empty modeCounts is written out as well, between modeIndex and items.
    EXPECT_NE(
        text.find(R"({"modeIndex":4,"modeCounts":[],"items":[{"birdIndex":1,"branchIndex":0}],"keys":)"),
        std::string::npos);
}

TEST(LevelDataTest, ParseErrorsNameTheFileAndRecord) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // The prefix depends on what could be read: "record 0 (level 7)" when the level is known,
    // plain "record 0" when it is missing. The range cases sit just past the limits of a 32-bit
    // int, such as 2147483648 and -2147483649. A fraction like 1.5 is "not an integer", while 1e10
    // has a whole value and so fails on its range instead.
    const Case cases[] = {
        {"{\"maps\":[", "broken.json: not valid JSON"},
        // A number beyond a double is nlohmann's range error, not a parse error: refused all the same.
        {R"({"maps":[{"branches":[],"modes":[],"level":1e400}]})", "broken.json: not valid JSON"},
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
        // Integers beyond 32 bits are refused, not wrapped (4294967296 would play as colour 0).
        {R"({"maps":[{"branches":[{"branch":[4294967296,0]}],"modes":[],"level":2}]})",
         "branch 4294967296 is outside the integer range"},
        {R"({"maps":[{"branches":[{"branch":[18446744073709551615]}],"modes":[],"level":2}]})",
         "branch 18446744073709551615 is outside the integer range"},
        {R"({"maps":[{"branches":[{"branch":[-2147483649]}],"modes":[],"level":2}]})",
         "branch -2147483649 is outside the integer range"},
        {R"({"maps":[{"branches":[],"modes":[],"level":2147483648}]})",
         "record 0 (level 2147483648): level 2147483648 is outside the integer range"},
        {R"({"maps":[{"branches":[],"modes":[{"keys":[{"birdIndex":4294967296}]}],"level":2}]})",
         "birdIndex 4294967296 is outside the integer range"},
        {R"({"maps":[{"branches":[],"modes":[{"modeCounts":[1e10]}],"level":2}]})",
         "modeCounts 10000000000.0 is outside the integer range"},
        {R"({"maps":[{"branches":[],"modes":[],"level":2,"time":1e39}]})", "time 1e+39 is outside 0..86400"},
        {R"({"maps":[{"branches":[],"modes":[],"level":2,"time":-5}]})", "time -5 is outside 0..86400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto parsed = ParseMapData(c.Text, "broken.json");
        // Error() is read below, so an accepted text has to end the test here.
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.Error().find(c.Expected), std::string::npos) << parsed.Error();
        // rfind with position 0 looks only at the start of the text, so this demands that the
        // message begins with the file name.
        EXPECT_EQ(parsed.Error().rfind("broken.json", 0), 0u) << parsed.Error();
    }
}

// The fast parser hands the texts it refuses to nlohmann's, so every text reads the same through
// either: the same records, or the same one-line error.
TEST(LevelDataTest, BothParsersReadEveryTextAlike) {
    // A valid record put into several texts, so that only the part around it decides how they are
    // read.
    const std::string record = R"({"branches":[{"branch":[0,0]}],"modes":[],"level":4})";
    // 3000 nested arrays, far beyond simdjson's default depth limit of 1024.
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    struct Case {
        std::string Text;
        const char* Expected;  // a part of the error; empty: the text reads
    };
    const Case cases[] = {
        {SAMPLE, ""},
        // What simdjson alone refuses: a byte-order mark, integers beyond 64 bits, deep nesting.
        {"\xEF\xBB\xBF"
         R"({"maps":[)" +
             record + "]}",
         ""},
        {R"({"maps":[)" + record + R"(],"note":18446744073709551616})", ""},
        {R"({"maps":[{"branches":[{"branch":[18446744073709551616,0]}],"modes":[],"level":4}]})",
         "record 0 (level 4): branch 1.8446744073709552e+19 is outside the integer range"},
        {R"({"maps":[{"branches":[],"modes":[],"level":-9223372036854775809}]})",
         "record 0: level -9.223372036854776e+18 is outside the integer range"},
        {R"({"maps":[)" + record + R"(],"note":)" + deep + "}", ""},
        {R"({"maps":[)" + deep + "]}", "record 0: the record is not an object"},
        // The last of a repeated member counts; escaped names are the names.
        {R"({"maps":[{"level":1,"branches":[{"branch":[0,0]}],"modes":[],"level":2}]})", ""},
        {R"({"maps":[{"level":"x"}],"maps":[)" + record + "]}", ""},
        {R"({"maps":[{"\u006cevel":3,"branches":[],"modes":[]}]})", ""},
        {R"({"maps":[{"branches":[],"modes":[],"level":3,"time":1e39}]})", "time 1e+39 is outside"},
        {R"({"maps":[{"branches":[],"modes":[{"modeCounts":[-0.0, 2.5]}],"level":3}]})",
         "modeCounts is not an integer"},
        // Not JSON at all: nlohmann's message, as before.
        {"\xEF\xBB"
         R"({"maps":[]})",
         "not valid JSON: [json.exception.parse_error.101]"},
        {R"({"maps":[1e400]})", "not valid JSON: [json.exception.out_of_range.406]"},
        {R"({"maps":[]} x)", "not valid JSON"},
        {R"({"maps":["\udc00"]})", "not valid JSON"},
        {"{\"maps\":[\"\xED\xA0\x80\"]}", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const auto& c : cases) {
        // Cut to 120 characters because the deeply nested texts are over 6000 long.
        SCOPED_TRACE(c.Text.substr(0, 120));
        auto fast = ParseMapData(c.Text, "f.json");
        auto tree = ParseMapDataWithTree(c.Text, "f.json");
        // Both must agree on success before either Value() or Error() is read, since only one of
        // the two is meaningful.
        ASSERT_EQ(fast.Ok(), tree.Ok()) << fast.Error() << " / " << tree.Error();
        if (fast) {
            EXPECT_EQ(fast.Value(), tree.Value());
        } else {
            // The whole messages are compared, so a difference in wording between the two parsers
            // fails the test as well.
            EXPECT_EQ(fast.Error(), tree.Error());
        }
        // Agreement alone is not enough, as both could be wrong in the same way; this checks the
        // outcome itself.
        if (std::string(c.Expected).empty()) {
            EXPECT_TRUE(fast) << fast.Error();
        } else {
            ASSERT_FALSE(fast);
            EXPECT_NE(fast.Error().find(c.Expected), std::string::npos) << fast.Error();
        }
    }
    // The table only shows that both parsers agree on a repeated member. This shows which one they
    // take: the second level, 2.
    auto repeated = ParseMapData(R"({"maps":[{"level":1,"branches":[],"modes":[],"level":2}]})", "f");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated.Value().maps[0].level, 2);
}

// A record of `branches` full branches of `capacity` cats (colours in turn), with `mode` as its only
// obstacle set, or none.
std::string SizedRecord(int branches, int capacity, const std::string& mode = "") {
    std::string json = R"({"branches":[)";
    for (int b = 0; b < branches; ++b) {
        json += b ? R"(,{"branch":[)" : R"({"branch":[)";
        // Colours run from 0 to 8 and then start again, staying within the valid range.
        // SizedRecord(2, 2) gives the branches [0,0] and [1,1].
        for (int s = 0; s < capacity; ++s) json += (s ? "," : "") + std::to_string(b % 9);
        json += "]}";
    }
    json += R"(],"modes":[)" + mode + R"(],"level":9})";
    return json;
}

// "keys" or "items" entries naming cat `cat` of branches 0 .. n-1.
std::string Positions(int n, int cat, int firstBranch = 0) {
    // With firstBranch set, the run of branches is shifted: Positions(2, 1, 8) names cat 1 of
    // branches 8 and 9. The text has no brackets, so that two runs can be joined with a comma into
    // one list.
    std::string json;
    for (int b = 0; b < n; ++b)
        json += (b ? R"(,{"birdIndex":)" : R"({"birdIndex":)") + std::to_string(cat) + R"(,"branchIndex":)" +
                std::to_string(firstBranch + b) + "}";
    return json;
}

TEST(LevelDataTest, ValidationNamesFileLevelAndFault) {
    // Reads a single record. If it does not parse, the failure is noted and an empty level
    // returned, so the remaining cases still run.
    auto level = [](const std::string& json) {
        auto parsed = ParseMapData(R"({"maps":[)" + json + "]}", "x");
        EXPECT_TRUE(parsed) << parsed.Error();
        return parsed ? parsed.Value().maps.at(0) : LevelData{};
    };
    struct Case {
        std::string Record;
        const char* Expected;  // empty: valid
    };
    // Locks on cat 0 and keys on cat 1 of the same branches, so no cat gets two items. Seven pairs
    // are exactly the limit and eight are one too many.
    const std::string sevenPairs =
        R"({"modeIndex":3,"items":[)" + Positions(7, 0) + R"(],"keys":[)" + Positions(7, 1) + "]}";
    const std::string eightPairs =
        R"({"modeIndex":3,"items":[)" + Positions(8, 0) + R"(],"keys":[)" + Positions(8, 1) + "]}";
    // Bombs are listed under "keys" and each needs its own count. The counts given are within
    // 1..999, so only the number of bombs can be at fault.
    const std::string sevenBombs =
        R"({"modeIndex":0,"modeCounts":[1,2,3,4,5,6,7],"keys":[)" + Positions(7, 0) + "]}";
    const std::string eightBombs =
        R"({"modeIndex":0,"modeCounts":[1,2,3,4,5,6,7,8],"keys":[)" + Positions(8, 0) + "]}";
    // Eight prisons need sixteen keys, here cats 0 and 1 of branches 8 to 15. The level used has
    // only 14 branches, yet the first error expected is the prison limit, so that must be reported
    // ahead of the missing branches.
    const std::string eightPrisons = R"({"modeIndex":2,"items":[)" + Positions(8, 0) + R"(],"keys":[)" +
                                     Positions(8, 0, 8) + "," + Positions(8, 1, 8) + "]}";
    // Limits are tried from both sides where possible: 14 branches pass and 15 fail. A position is
    // checked against the cats and not the slots, so in [0,-1] cat 1 does not exist. For the same
    // reason [-1,0] counts as having no cats: the gap comes first and hides the 0.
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
        {R"({"branches":[{"branch":[0,1]}],"modes":[{"modeIndex":0,"modeCounts":[1000],"keys":[{"birdIndex":0,"branchIndex":0}]}],"level":9})",
         "a bomb count of 1000 is outside 1..999"},
        // A level without cats can never be won.
        {R"({"branches":[{"branch":[-1,-1]},{"branch":[-1,-1]}],"modes":[],"level":9})",
         "the level has no cats"},
        {R"({"branches":[{"branch":[-1,0]}],"modes":[],"level":9})", "the level has no cats"},
        // -1 is "no obstacles", as a missing modeIndex is.
        {R"({"branches":[{"branch":[0,0]}],"modes":[{"modeIndex":-1}],"level":9})", ""},
        {R"({"branches":[{"branch":[0,0]}],"modes":[{"modeIndex":-2}],"level":9})",
         "modeIndex -2 is not a mode (0..4, or -1 for none)"},
        // Sizes the game lays out on every screen, and obstacle sets the solver covers.
        {SizedRecord(14, 8), ""},
        {SizedRecord(15, 4), "15 branches; a level has at most 14"},
        {SizedRecord(10'000, 4), "10000 branches; a level has at most 14"},
        {SizedRecord(2, 9), "branch 0 has 9 slots; a branch has at most 8"},
        {SizedRecord(1, 33), "branch 0 has 33 slots; a branch has at most 8"},
        {SizedRecord(1, 100'000), "branch 0 has 100000 slots; a branch has at most 8"},
        {SizedRecord(14, 4, sevenPairs), ""},
        {SizedRecord(14, 4, eightPairs), "8 locks; a level has at most 7"},
        {SizedRecord(14, 4, sevenBombs), ""},
        {SizedRecord(14, 4, eightBombs), "8 bombs; a level has at most 7"},
        {SizedRecord(14, 4, eightPrisons), "8 prisons; a level has at most 7"},
    };
    for (const auto& c : cases) {
        // Cut short because the largest record has 100000 slots.
        SCOPED_TRACE(c.Record.substr(0, 160));
        const auto errors = ValidateLevel(level(c.Record), "levels.json");
        if (std::string(c.Expected).empty()) {
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        // Guards the front() calls below, which need at least one error.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.Expected), std::string::npos) << errors.front();
        EXPECT_EQ(errors.front().rfind("levels.json: level 9: ", 0), 0u) << errors.front();
        // A line per fault, however large the record.
        EXPECT_LT(errors.size(), 3u);
    }
}

TEST(LevelDataTest, ShippedListsAreCheckedLikeFilesFromTheCommandLine) {
    // The data manager reads the shipped lists with this; a record the game cannot play stops the
    // loading screen with its one-line reason instead of reaching the board.
    MapData out;
    // Filled beforehand so that a failed read can be seen to leave the list alone, and a good one
    // to replace it and not add to it.
    out.maps.resize(3);
    try {
        FromJsonText(R"({"maps":[{"branches":[{"branch":[-1,-1]}],"modes":[],"level":0}]})", out);
        // Reached only when nothing was thrown; without it the test would pass even if the level
        // were accepted.
        ADD_FAILURE() << "accepted a level without cats";
    } catch (const std::exception& e) {
        // No file name is known here, so "level list" takes its place in the message.
        EXPECT_STREQ(e.what(), "level list: level 0: the level has no cats");
    }
    EXPECT_EQ(out.maps.size(), 3u);
    FromJsonText(SAMPLE, out);
    // The two records of the sample take the place of the three from before; adding to them would
    // give five.
    EXPECT_EQ(out.maps.size(), 2u);
}

TEST(LevelDataTest, PuzzleFromLevelPlacesEachKindOfObstacle) {
    // Three levels with the same cats and different obstacles: two bombs, a prison over branch 1
    // with two keys on branch 0, and a cage on one cat with one key. The prison's birdIndex is -1
    // because it bars a whole branch and not a cat.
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
    // The bombs come from "keys", in list order: keys[0] is cat 1 of branch 0 and takes the first
    // count.
    EXPECT_EQ(bombs->Branches[0].Cats[1].Role, Rules::ItemRole::Bomb);
    EXPECT_EQ(bombs->Branches[0].Cats[1].Tag, 25);  // two bombs without counts start at 25 and 30
    EXPECT_EQ(bombs->Branches[1].Cats[0].Tag, 30);
    auto prison = Rules::PuzzleFromLevel(maps[1], Rules::PlayRule::Normal);
    ASSERT_TRUE(prison) << prison.Error();
    // The prison belongs to the branch itself, so none of its cats gets the lock role; both keys
    // sit on branch 0.
    EXPECT_EQ(prison->Branches[1].PrisonGroup, 0);
    EXPECT_EQ(prison->Branches[0].Cats[0].Role, Rules::ItemRole::Key);
    EXPECT_EQ(prison->Branches[0].Cats[1].Role, Rules::ItemRole::Key);
    auto cage = Rules::PuzzleFromLevel(maps[2], Rules::PlayRule::Normal);
    ASSERT_TRUE(cage) << cage.Error();
    // A cage differs from a prison in that the lock sits on one cat, here cat 0 of branch 1.
    EXPECT_EQ(cage->Branches[1].Cats[0].Role, Rules::ItemRole::Lock);
    EXPECT_EQ(cage->Branches[0].Cats[1].Role, Rules::ItemRole::Key);

    LevelData none = maps[2];
    // The positions stay in the copied record; mode -1 alone must make the conversion ignore them.
    none.modes[0].modeIndex = -1;
    auto plain = Rules::PuzzleFromLevel(none, Rules::PlayRule::Normal);
    ASSERT_TRUE(plain) << plain.Error();
    EXPECT_FALSE(plain->HasLocks());
    EXPECT_EQ(plain->Branches[0].Cats[1].Role, Rules::ItemRole::None);

    LevelData broken = maps[2];
    // Branch 0 holds two cats, so cat 5 does not exist. The conversion has to refuse the whole
    // level with a message, not drop the key and leave a cage that nothing opens.
    broken.modes[0].keys[0].birdIndex = 5;
    auto refused = Rules::PuzzleFromLevel(broken, Rules::PlayRule::Normal);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().find("keys[0] names cat 5"), std::string::npos) << refused.Error();
}

}  // namespace
}  // namespace Velloran
