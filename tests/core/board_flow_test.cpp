/*
 * Plays whole boards and checks them from outside: layout and motion, skips and wins, level
 * choice, the command interface, hints, analytics and level-file errors. A typical test starts a
 * level, acts through taps, commands or the manager, lets simulated seconds pass, then reads
 * positions, the State snapshot, events or the analytics record. The waits are part of the checks,
 * because some effects are immediate and others follow an animation. The LevelFileErrors tests run
 * without the fixture and clear the loaded files themselves.
 */
#include <cmath>
#include <functional>

#include "data/LevelData.h"
#include "tests/core/BoardFixture.h"

namespace Velloran::testing {
namespace {

// A level number, not a count: level 6 of the fixture has five branches, the last one empty.
constexpr int FIVE = 6;

TEST_F(BoardTest, FiveBranchesSplitThreeLeftAndTwoRight) {
    StartAt(FIVE);
    struct Expect {
        float x, y, scaleX;
    };
    // Even indices hang on the left, odd ones on the right, mirrored by a scale of -1. Each is 1
    // unit lower than the one before, so neighbours on the same side are 2 apart.
    const Expect expect[] = {
        {-7.2f, 2.2f, 1}, {7.2f, 1.2f, -1}, {-7.2f, 0.2f, 1}, {7.2f, -0.8f, -1}, {-7.2f, -1.8f, 1}};
    ASSERT_EQ(GameSpawner::Branches().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto p = B(i).transform().Position();
        EXPECT_NEAR(p.x, expect[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, expect[i].y, 1e-4f) << i;
        EXPECT_EQ(B(i).transform().LocalScale().x, expect[i].scaleX) << i;
        EXPECT_EQ(B(i).IsLeftSided(), i % 2 == 0);
        // Cats sit on their slots: slot 0 at the root, the tip 1.1 units from the centre.
        for (int c = 0; c < B(i).CurrentCatCount(); ++c) {
            auto cat = B(i).GetCatAtIndex(c)->transform().Position();
            EXPECT_NEAR(cat.x, B(i).SpawnScreenPositions[c].x, 1e-3f) << i << "/" << c;
            EXPECT_NEAR(cat.y, expect[i].y, 1e-3f);
        }
        EXPECT_NEAR(std::fabs(B(i).SpawnScreenPositions.back().x), 1.1f, 1e-4f);
    }
    EXPECT_TRUE(B(4).IsEmpty());
    EXPECT_EQ(B(4).MaxSpace(), 4);
}

TEST_F(BoardTest, BranchesSlideInFromTwiceTheirPlaceAndCatsWobbleUpright) {
    // Built directly because the test must see the first frame; after StartAt the branches are
    // already in place, as the test above relies on.
    player->CurrentLevel = BASIC;
    BuildGameScene();
    harness->Frames(1);
    // The wide tolerance allows for the distance covered in that first frame.
    EXPECT_NEAR(B(0).transform().Position().x, -14.4f, 0.3f);
    EXPECT_NEAR(B(0).GetCatAtIndex(0)->transform().LocalRotation(), 5.0f, 1e-4f);
    EXPECT_TRUE(Mgr().IsAnimating());
    // Half of a one-second slide: 1 - 0.5 * 0.5 = 0.75 of the 7.2 units, or 5.4, which puts x near
    // -9.0.
    harness->Seconds(0.5);
    // Out-quad: three quarters of the way at half time.
    EXPECT_NEAR(B(0).transform().Position().x, -14.4f + 7.2f * 0.75f, 0.15f);
    // Brings the total to about 1.05 s, just past the end of the slide. The cats get a further 1.1
    // s to come to rest.
    harness->Seconds(0.55);
    EXPECT_NEAR(B(0).transform().Position().x, -7.2f, 1e-4f);
    EXPECT_FALSE(Mgr().IsAnimating());
    harness->Seconds(1.1);
    EXPECT_NEAR(B(0).GetCatAtIndex(0)->transform().LocalRotation(), 0.0f, 1e-3f);
}

TEST_F(BoardTest, AnAddedBranchSlidesInBelowItsSideWhichMovesUp) {
    StartAt(BASIC);
    Cmd({{"cmd", "add_branch"}});
    EXPECT_TRUE(Mgr().IsBranchAdded());
    // Index 4 is even, so the new branch belongs to the left. The settled heights are those of the
    // five-branch layout: 2.2, 0.2 and -1.8 on the left, 1.2 and -0.8 on the right.
    harness->Seconds(1.1);
    ASSERT_EQ(GameSpawner::Branches().size(), 5u);
    EXPECT_NEAR(B(0).transform().Position().y, 2.2f, 1e-4f);
    EXPECT_NEAR(B(2).transform().Position().y, 0.2f, 1e-4f);
    EXPECT_NEAR(B(4).transform().Position().y, -1.8f, 1e-4f);
    EXPECT_NEAR(B(4).transform().Position().x, -7.2f, 1e-4f);
    EXPECT_NEAR(B(1).transform().Position().y, 1.2f, 1e-4f);
    EXPECT_NEAR(B(3).transform().Position().y, -0.8f, 1e-4f);
    EXPECT_TRUE(B(4).IsEmpty());
    EXPECT_EQ(B(4).MaxSpace(), 4);
    // The lifted branch's slots follow it, so cats still land on it.
    EXPECT_NEAR(B(0).SpawnScreenPositions[0].y, 2.2f, 1e-4f);
    // b0 holds [0,0,1,1] from the root, so the two 1s at its tip are the ones that move.
    Tap(0);
    Tap(4);
    harness->Seconds(1);
    EXPECT_EQ(Colours(4), (std::vector<int>{1, 1}));
    // One extra branch a level, as the booster's button allows.
    EXPECT_THROW(Cmd({{"cmd", "add_branch"}}), engine::automation::CommandError);
    // Waits as long as a slide-in takes, so a branch added in spite of the error would show up in
    // the count.
    harness->Seconds(1.1);
    EXPECT_EQ(GameSpawner::Branches().size(), 5u);
    EXPECT_NEAR(B(4).GetCatAtIndex(1)->transform().Position().y, -1.8f, 0.02f);
}

TEST_F(BoardTest, SkipReleasesEveryCatAndWins) {
    StartAt(BASIC);
    Cmd({{"cmd", "skip"}});
    EXPECT_TRUE(Mgr().isSkip);
    EXPECT_EQ(Mgr().CatCount(), 0);
    // The coins are with the player at once, and the level's own counter is already 0, before the
    // win transition has run.
    EXPECT_EQ(player->CurrentCoin, 8);
    EXPECT_EQ(Mgr().CoinCollected(), 0);
    // The player moves on immediately; the board's record and the "win" event are checked after
    // the transition.
    EXPECT_EQ(player->CurrentLevel, BASIC + 1);
    EXPECT_TRUE(Mgr().IsWinTransitioning());
    harness->Seconds(2.6);
    EXPECT_EQ(CountEvents("win"), 1);
    EXPECT_EQ(Mgr().RecordIndex(), BASIC + 1);
}

TEST_F(BoardTest, WinningTheStoryGoesStraightToLevelOne) {
    StartAt(0);
    Mgr().ForceNext();
    // Looks just before and just after the change, at 2.45 s and 2.55 s, which pins the delay to
    // about 2.5 s.
    harness->Seconds(2.45);
    EXPECT_EQ(CountEvents("OnLevelRestarted"), 0);
    harness->Seconds(0.1);
    EXPECT_EQ(CountEvents("OnLevelRestarted"), 1);
    harness->Seconds(0.5);
    EXPECT_EQ(CountEvents("win"), 0);
    EXPECT_EQ(Mgr().RecordIndex(), 1);
    EXPECT_EQ(State()["flow"]["state"], "TUT1_1");
}

TEST_F(BoardTest, ARecordWithObstaclesSetsTheModeAndMarksTheCarriers) {
    StartAt(10);
    EXPECT_EQ(Mgr().CurrentMode(), static_cast<int>(GameMode::Cage));
    EXPECT_EQ(Mgr().ItemCount(), 1);
    EXPECT_EQ(B(0).GetCatAtIndex(1)->ItemType, static_cast<int>(ItemType::Key));
    // A cat that carries nothing has -1 here.
    EXPECT_EQ(B(2).GetCatAtIndex(0)->ItemType, -1);
}

TEST_F(BoardTest, TheScheduleAddsBombsFromLevel142) {
    StartAt(152);  // the fixture has no record 152 and wraps round; the schedule still applies
    EXPECT_EQ(Mgr().CurrentMode(), static_cast<int>(GameMode::Boom));
    EXPECT_EQ(Mgr().ItemCount(), 1);
    // The whole board is scanned because the bomb may be on any cat; each comparison adds 0 or 1.
    int bombs = 0;
    for (Branch* b : GameSpawner::Branches())
        for (Cat* c : b->Cats()) bombs += c->ItemType == static_cast<int>(ItemType::Bomb);
    EXPECT_EQ(bombs, 1);
}

TEST_F(BoardTest, LevelsAbove1000ReuseRecords300To999) {
    MapData big;
    // Records 0 to 1000 exist, so level 1000 is still found directly and 1001 is the first to be
    // mapped.
    for (int i = 0; i < 1001; ++i) {
        LevelData l;
        l.level = i;
        for (auto& row :
             std::vector<std::vector<int>>{{0, 0, 1, 1}, {1, 1, -1, -1}, {0, 0, -1, -1}, {-1, -1, -1, -1}})
            l.branches.push_back({row});
        big.maps.push_back(l);
    }
    LevelFiles::Use(std::make_shared<const MapData>(big), nullptr);
    StartAt(1000);
    EXPECT_EQ(State()["record"], 1000);
    // The 700 records from 300 to 999 repeat: 300 + (level - 1001) % 700 gives 300 for 1001, 999
    // for 1700 and 300 again for 1701.
    const std::pair<int, int> cases[] = {{1001, 300}, {1700, 999}, {1701, 300}};
    for (auto [level, record] : cases) {
        auto reply = Cmd({{"cmd", "goto_level"}, {"level", level}});
        EXPECT_EQ(reply["record"], record) << level;
        EXPECT_EQ(State()["level"], level);
    }
}

TEST_F(BoardTest, StateReportsTheBoardAndTheFlow) {
    StartAt(BASIC);
    Tap(0);
    auto s = State();
    for (const char* key : {"scene", "time", "frame", "level", "record", "challenge", "challengeLevel",
                            "flow", "selected", "branches", "player", "undo"})
        EXPECT_TRUE(s.contains(key)) << key;
    for (const char* key :
         {"state", "catCount", "moveCount", "itemCount", "mode", "coinCollected", "boosterUsed",
          "isAnimating", "isWinning", "popups", "playTime", "idleTime", "lastLevel", "isBranchAdded"})
        EXPECT_TRUE(s["flow"].contains(key)) << key;
    auto& b0 = s["branches"][0];
    EXPECT_EQ(b0["index"], 0);
    EXPECT_EQ(b0["left"], true);
    EXPECT_EQ(b0["capacity"], 4);
    EXPECT_EQ(b0["slots"].size(), 4u);
    EXPECT_EQ(b0["cats"].size(), 4u);
    // Cats are listed from the root outwards, so [0,0,1,1] has type 0 first and type 1 at index 3.
    EXPECT_EQ(b0["cats"][0]["type"], 0);
    EXPECT_EQ(b0["cats"][3]["type"], 1);
    EXPECT_EQ(s["selected"], 0);
    // 4 + 2 + 2 + 0 cats on the four branches.
    EXPECT_EQ(s["flow"]["catCount"], 8);
    EXPECT_TRUE(s["player"].contains("coin"));
    EXPECT_THROW(Cmd({{"cmd", "tap"}, {"branch", 9}}), engine::automation::CommandError);
}

// Numbers are checked before they become ints: a clear error, and the board and the level unchanged.
TEST_F(BoardTest, OutOfRangeNumbersAreRefusedAndChangeNothing) {
    StartAt(BASIC);
    const Json before = State();
    // Covers values outside int, fractions, a negative index, text, and levels that fit an int but
    // lie above the limit. 4294967296 is 2^32: cut to 32 bits it would become 0, a valid branch.
    const Json cases[] = {
        {{"cmd", "tap"}, {"branch", 1e20}},
        {{"cmd", "tap"}, {"branch", 0.5}},
        {{"cmd", "tap"}, {"branch", -1}},
        {{"cmd", "tap"}, {"branch", 4294967296.0}},
        {{"cmd", "goto_level"}, {"level", 1e20}},
        {{"cmd", "goto_level"}, {"level", 2147483647}},
        {{"cmd", "goto_level"}, {"level", 2.5}},
        {{"cmd", "goto_level"}, {"level", -2147483649.0}},
        {{"cmd", "goto_level"}, {"level", 1000000000}},
        {{"cmd", "goto_level"}, {"level", "3"}},
    };
    for (const Json& c : cases) {
        std::string member = c.contains("branch") ? "branch" : "level";
        try {
            Cmd(c);
            ADD_FAILURE() << c.dump() << " was accepted";
        } catch (const engine::automation::CommandError& e) {
            // The message must name the offending member in quotes, so a general refusal is not
            // enough.
            EXPECT_NE(std::string(e.what()).find("\"" + member + "\""), std::string::npos) << e.what();
        }
        // One frame gives a delayed effect of the refused command the chance to show.
        harness->Frames(1);
        Json now = State();
        EXPECT_EQ(now["level"], before["level"]) << c.dump();
        EXPECT_EQ(now["record"], before["record"]) << c.dump();
        EXPECT_EQ(now["selected"], nullptr) << c.dump();
    }
    // The highest level the progress holds is accepted and builds a board.
    EXPECT_EQ(Cmd({{"cmd", "goto_level"}, {"level", PlayerDataSO::MAX_LEVEL}})["level"],
              PlayerDataSO::MAX_LEVEL);
}

TEST_F(BoardTest, IdleHintsWaitFiveSecondsAndNeverShowBelowLevelFour) {
    StartAt(3);
    // Longer than the five-second wait, so the silence is due to the level and not to the time.
    harness->Seconds(6);
    Drain();
    for (auto& e : events) EXPECT_NE(e["kind"], "hint");
    Cmd({{"cmd", "goto_level"}, {"level", 5}});
    // Lets the slide-in finish before the clock of this test starts. After 4.0 s there must still
    // be no hint; 1.5 s more makes 5.5 s, and the hint is due.
    harness->Seconds(1.1);
    ClearEvents();
    harness->Seconds(4.0);
    Drain();
    EXPECT_TRUE(events.empty() ||
                std::none_of(events.begin(), events.end(), [](auto& e) { return e["kind"] == "hint"; }));
    harness->Seconds(1.5);
    Drain();
    bool branchHint = false;
    for (auto& e : events)
        if (e["kind"] == "hint" && e["name"] == "booster_branch") branchHint = true;
    EXPECT_TRUE(branchHint);
}

// The text parameter `key` of an analytics event ("" when it has none).
std::string TextOf(const testing_support::AnalyticsRecord::Event& e, const char* key) {
    // Checks for both a missing key and a value of another type, since std::get on the wrong
    // alternative throws.
    auto v = e.Value(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

// The "level_end" events sent since `from`, won or lost.
std::vector<const testing_support::AnalyticsRecord::Event*> LevelEnds(
    const testing_support::AnalyticsRecord& a, bool success, std::size_t from = 0) {
    // The pointers lead into the record's own list, so use them before more events are logged.
    std::vector<const testing_support::AnalyticsRecord::Event*> out;
    for (std::size_t i = from; i < a.Events.size(); ++i)
        if (a.Events[i].Name == "level_end" && TextOf(a.Events[i], "success") == (success ? "true" : "false"))
            out.push_back(&a.Events[i]);
    return out;
}

// The manager is passed in as an argument because the table is built before any board exists.
struct SkipCase {
    const char* name;
    int level;
    std::function<void(GameMgr&)> skip;
};

// A skip ends the level that was played: its lose record names that level (the win sequence has
// already moved the player on), and the story, which logs no level end, logs none.
TEST_F(BoardTest, ASkipLogsTheLevelThatWasPlayed) {
    const SkipCase cases[] = {
        {"booster", BASIC, [](GameMgr& m) { m.NextLevel(nullptr); }},
        {"after an ad", FIVE, [](GameMgr& m) { m.NextLevelAfterAd(); }},
        {"story", 0, [](GameMgr& m) { m.NextLevel(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has no board yet and starts one; the later cases jump by command and wait
        // for the slide-in.
        if (!GameMgr::HasInstance())
            StartAt(c.level);
        else {
            Cmd({{"cmd", "goto_level"}, {"level", c.level}});
            harness->Seconds(1.1);
        }
        ClearEvents();
        // The record keeps growing over the cases, so this marks where the current one begins.
        std::size_t sent = analytics->Events.size();
        c.skip(Mgr());
        auto lost = LevelEnds(*analytics, false, sent);
        if (c.level == 0) {
            EXPECT_TRUE(lost.empty());
        } else {
            // Fatal on purpose: lost[0] is read next and needs an element.
            ASSERT_EQ(lost.size(), 1u);
            EXPECT_EQ(TextOf(*lost[0], "level"), std::to_string(c.level));
            EXPECT_EQ(TextOf(*lost[0], "lose_cause"), "skip");
            EXPECT_EQ(TextOf(*lost[0], "is_first_play"), "true");
        }
        // Outlasts the win sequence, which other tests find finished after 2.6 s, so the next jump
        // does not land in the middle of it.
        harness->Seconds(3.2);
    }
}

// The story's win leads into level 1 without counting as a play of it.
TEST_F(BoardTest, LevelOneAfterTheStoryIsAFirstPlay) {
    StartAt(0);
    Mgr().ForceNext();
    // Covers the hand-over at about 2.5 s and the slide-in of level 1, so the taps reach a settled
    // board.
    harness->Seconds(4.1);
    ASSERT_EQ(Mgr().RecordIndex(), 1);
    Tap(0);
    Tap(1);  // the lesson's move completes b1
    harness->Seconds(2);
    Tap(2);
    Tap(0);
    harness->Seconds(1);
    auto won = LevelEnds(*analytics, true);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(TextOf(*won[0], "level"), "1");
    EXPECT_EQ(TextOf(*won[0], "is_first_play"), "true");
}

// The fault is text the error must contain: the file name when the whole file is unusable, the
// level when one record is bad.
struct BadFile {
    const char* file;
    const char* fault;
};

TEST(LevelFileErrors, NameTheFileTheRecordAndTheFault) {
    const BadFile cases[] = {
        {"not_json.json", "not_json.json"},
        {"bad_colour.json", "level 2"},
        {"no_branches.json", "level 1"},
        {"missing.json", "missing.json"},
    };
    for (const auto& c : cases) {
        std::string path = std::string(VELLORAN_TEST_DATA_DIR "/core/") + c.file;
        auto status = SetLevelFiles(path, "");
        ASSERT_FALSE(status.Ok()) << c.file;
        EXPECT_NE(status.Error().find(c.file), std::string::npos) << status.Error();
        EXPECT_NE(status.Error().find(c.fault), std::string::npos) << status.Error();
        // The error must fit on a single line.
        EXPECT_EQ(status.Error().find('\n'), std::string::npos) << status.Error();
    }
    // The normal list is good here, so the refusal comes from the challenge file.
    auto ok = SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                            VELLORAN_TEST_DATA_DIR "/core/not_json.json");
    EXPECT_FALSE(ok.Ok());
    EXPECT_NE(ok.Error().find("not_json.json"), std::string::npos);
    // The level files are held statically and would otherwise carry over into later tests.
    LevelFiles::Clear();
}

// A challenge file alone leaves the normal levels to the shipped list.
TEST(LevelFileErrors, AChallengeFileAloneKeepsTheShippedNormalList) {
    auto status = SetLevelFiles("", VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
    ASSERT_TRUE(status.Ok()) << status.Error();
    EXPECT_NE(LevelFiles::Challenge(), nullptr);
    EXPECT_EQ(LevelFiles::Normal(), nullptr) << "the data manager's list, and there is no data manager here";
    LevelFiles::Clear();
}

// A player past the top level (a crafted save, a jump by automation) wins and lands on the top
// level: the level never wraps round to a negative one that the next start would refuse.
TEST_F(BoardTest, WinningPastTheTopLevelLandsOnIt) {
    // The largest int, where a plain + 1 for the next level would overflow.
    StartAt(2147483647);
    player->UnlockedLevel = 2147483647;
    Cmd({{"cmd", "skip"}});
    EXPECT_EQ(player->CurrentLevel, PlayerDataSO::MAX_LEVEL);
    EXPECT_EQ(player->UnlockedLevel, PlayerDataSO::MAX_LEVEL);
    // The clamped level must still let the win sequence run to its end and report once.
    harness->Seconds(2.6);
    EXPECT_EQ(CountEvents("win"), 1);
}

}  // namespace
}  // namespace Velloran::testing
