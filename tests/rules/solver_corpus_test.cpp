// The solver's answers on a fixed corpus of dealt boards, recorded once and compared on every run.
//
// The level generator steers by what the solver reports (solution length, states stored, first moves
// proven dead within a small budget) and the game redraws obstacles the solver cannot win within its
// budget, so a faster solver must give the same answers, not just the same verdicts: the same
// outcome, the same number of stored states, the same moves. The corpus is a level file of packed
// boards of every size the level files accept, some with obstacles, each solved under both rules
// with three budgets: the state limit reached, a breadth-first budget spent, and both left to spare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/Enums.h"
#include "core/rules/LevelPuzzle.h"
#include "core/rules/Puzzle.h"
#include "core/rules/Solver.h"
#include "data/LevelData.h"
#include "engine/io/AtomicFile.h"
#include "tools/levels/Rng.h"

namespace Velloran::Rules {
namespace {

const std::string CORPUS = VELLORAN_TEST_DATA_DIR "/rules/solver_corpus.json";
const std::string ANSWERS = VELLORAN_TEST_DATA_DIR "/rules/solver_corpus_answers.txt";

struct Budget {
    const char* Name;
    SolverLimits Limits;
};

// Small enough that the larger boards run out of states, large enough that most do not.
const Budget BUDGETS[] = {
    {"any", {20'000, 0}},
    {"shortest", {20'000, 1'000}},
    {"probe", {1'500, 0}},
};

const std::pair<const char*, PlayRule> RULES[] = {{"normal", PlayRule::Normal},
                                                  {"challenge", PlayRule::Challenge}};

std::uint64_t MovesHash(const std::vector<Move>& moves) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const Move& m : moves) {
        for (int v : {m.From, m.To, m.Count}) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

struct Answer {
    std::string Verdict;
    std::size_t States = 0;
    bool Shortest = false;
    std::size_t Length = 0;
    std::uint64_t Hash = 0;
    friend bool operator==(const Answer&, const Answer&) = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
    return os << a.Verdict << " after " << a.States << " states, " << a.Length << " moves"
              << (a.Shortest ? " (shortest)" : "") << ", moves hash " << std::hex << a.Hash << std::dec;
}

Answer AnswerOf(const SolveResult& r) {
    return {VerdictName(r.Outcome), r.StatesExplored, r.Shortest, r.Moves.size(), MovesHash(r.Moves)};
}

using Key = std::tuple<int, std::string, std::string>;  // level, rule, budget

std::map<Key, Answer> ReadAnswers() {
    std::map<Key, Answer> out;
    std::ifstream in(ANSWERS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        int level = 0;
        std::string rule, budget;
        Answer a;
        int shortest = 0;
        row >> level >> rule >> budget >> a.Verdict >> a.States >> shortest >> a.Length >> std::hex >> a.Hash;
        a.Shortest = shortest != 0;
        out[{level, rule, budget}] = a;
    }
    return out;
}

// The moves win the board when Step() plays them, each moving the cats it says.
bool Wins(Puzzle p, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        const auto out = Step(p, m.From, m.To);
        if (!out.Legal || out.Lost || out.Made.Count != m.Count) return false;
    }
    return IsWon(p);
}

// One rule and one budget per case, so the cases run side by side.
class SolverCorpusTest : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(SolverCorpusTest, AnswersAsRecorded) {
    const auto& [ruleName, rule] = RULES[std::get<0>(GetParam())];
    const Budget& budget = BUDGETS[std::get<1>(GetParam())];
    auto corpus = LoadMapData(CORPUS);
    ASSERT_TRUE(corpus) << corpus.Error();
    const auto answers = ReadAnswers();
    ASSERT_EQ(answers.size(), corpus->maps.size() * std::size(RULES) * std::size(BUDGETS));
    std::map<std::string, int> decided;
    for (const LevelData& record : corpus->maps) {
        SCOPED_TRACE("level " + std::to_string(record.level));
        auto puzzle = PuzzleFromLevel(record, rule);
        ASSERT_TRUE(puzzle) << puzzle.Error();
        const SolveResult r = Solve(puzzle.Value(), budget.Limits);
        const auto expected = answers.find({record.level, ruleName, budget.Name});
        ASSERT_NE(expected, answers.end());
        EXPECT_EQ(AnswerOf(r), expected->second);
        if (r.Outcome == Verdict::Solved) {
            EXPECT_TRUE(Wins(puzzle.Value(), r.Moves));
        }
        ++decided[VerdictName(r.Outcome)];
    }
    // The corpus holds every kind of answer.
    EXPECT_GT(decided["solved"], 0);
    EXPECT_GT(decided["unsolvable"], 0);
    EXPECT_GT(decided["unknown"], 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SolverCorpusTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(RULES)),
                                            ::testing::Range<std::size_t>(0, std::size(BUDGETS))),
                         [](const auto& info) {
                             return std::string(RULES[std::get<0>(info.param)].first) + "_" +
                                    BUDGETS[std::get<1>(info.param)].Name;
                         });

// ---- Writing the corpus: run with --gtest_also_run_disabled_tests --gtest_filter='*WriteCorpus'.
// Only when the solver's answers are meant to change; the answers are those of the solver as built.

BranchData Slots(std::vector<int> cats, int capacity) {
    cats.resize(static_cast<std::size_t>(capacity), -1);
    return {std::move(cats)};
}

// `sets` full branches of `capacity` cats (every colour fills at least one), shuffled, and `empty`
// empty branches, in random order. Dealt again while a branch starts complete, since such a branch
// can never leave and the answer would be trivial.
std::vector<std::vector<int>> Deal(LevelTool::Rng& rng, int colours, int sets, int capacity) {
    for (;;) {
        std::vector<int> cats;
        for (int s = 0; s < sets; ++s) {
            const int colour = s < colours ? s : rng.Range(0, colours);
            cats.insert(cats.end(), static_cast<std::size_t>(capacity), colour);
        }
        rng.Shuffle(cats);
        std::vector<std::vector<int>> rows;
        bool complete = false;
        for (int s = 0; s < sets; ++s) {
            std::vector<int> row(cats.begin() + s * capacity, cats.begin() + (s + 1) * capacity);
            complete = complete || std::all_of(row.begin(), row.end(), [&](int c) { return c == row[0]; });
            rows.push_back(std::move(row));
        }
        if (!complete) return rows;
    }
}

LevelData Record(LevelTool::Rng& rng, std::vector<std::vector<int>> rows, int empty, int capacity) {
    rows.insert(rows.end(), static_cast<std::size_t>(empty), {});
    rng.Shuffle(rows);
    LevelData level;
    for (auto& row : rows) level.branches.push_back(Slots(std::move(row), capacity));
    return level;
}

// Obstacles on distinct cats: bombs, lock/key pairs (cage, ice, clock) or prisons with two keys.
Mode Obstacles(LevelTool::Rng& rng, const LevelData& level, int mode, int count) {
    std::vector<ItemPos> cats;
    for (int b = 0; b < level.numberOfBranches(); ++b) {
        const auto n = CatsFromSlots(level.branches[static_cast<std::size_t>(b)].branch).size();
        for (int s = 0; s < static_cast<int>(n); ++s) cats.emplace_back(b, s);
    }
    rng.Shuffle(cats);
    Mode m;
    m.modeIndex = mode;
    std::vector<int> prisons(static_cast<std::size_t>(level.numberOfBranches()));
    for (std::size_t b = 0; b < prisons.size(); ++b) prisons[b] = static_cast<int>(b);
    rng.Shuffle(prisons);
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        if (mode == static_cast<int>(GameMode::Boom)) {
            m.keys.push_back(cats[next++]);
            m.modeCounts.push_back(rng.Range(8, 40));
        } else if (mode == static_cast<int>(GameMode::Prison)) {
            m.items.emplace_back(prisons[static_cast<std::size_t>(i)], 0);
            m.keys.push_back(cats[next++]);
            m.keys.push_back(cats[next++]);
        } else {
            m.items.push_back(cats[next++]);
            m.keys.push_back(cats[next++]);
        }
    }
    return m;
}

MapData DealCorpus() {
    MapData data;
    LevelTool::Rng rng(20'260'417);
    auto add = [&](LevelData level) {
        level.level = static_cast<int>(data.maps.size());
        EXPECT_EQ(ValidateLevel(level, "corpus"), std::vector<std::string>{});
        data.maps.push_back(std::move(level));
    };
    // The benchmark's boards: nine colours of four, two empty branches, and the same with one.
    for (int i = 0; i < 60; ++i) {
        const auto rows = Deal(rng, 9, 9, 4);
        LevelData two = Record(rng, rows, 2, 4);
        LevelData one = two;
        const auto empty = std::find_if(one.branches.begin(), one.branches.end(),
                                        [](const BranchData& b) { return b.branch.front() == -1; });
        one.branches.erase(empty);
        add(std::move(two));
        add(std::move(one));
    }
    // Every capacity and every number of branches up to the limits, with one to three empty ones.
    for (int capacity = LevelLimits::MIN_CAPACITY; capacity <= LevelLimits::MAX_CAPACITY; ++capacity) {
        for (int i = 0; i < 22; ++i) {
            const int empty = 1 + i % 3;
            const int sets = 2 + (i * 5) % (LevelLimits::MAX_BRANCHES - empty - 1);
            const int colours = std::min(9, rng.Range(std::max(2, (sets + 1) / 2), sets + 1));
            add(Record(rng, Deal(rng, colours, sets, capacity), empty, capacity));
        }
    }
    // Obstacles of every kind on mid-sized boards.
    for (int i = 0; i < 50; ++i) {
        const int mode = i % GAME_MODE_COUNT;
        const int capacity = 3 + i % 3;
        const int sets = 4 + rng.Range(0, 5);
        LevelData level = Record(rng, Deal(rng, std::min(9, sets), sets, capacity), 2, capacity);
        const int count = mode == static_cast<int>(GameMode::Cage) ? 1 + i % 2 : 1 + i % 3;
        level.modes = {Obstacles(rng, level, mode, count)};
        add(std::move(level));
    }
    return data;
}

TEST(SolverCorpusWriter, DISABLED_WriteCorpus) {
    const MapData data = DealCorpus();
    std::string answers =
        "# level rule budget verdict states shortest moves moves-hash: Solve() on solver_corpus.json\n";
    for (const LevelData& record : data.maps) {
        for (const auto& [ruleName, rule] : RULES) {
            auto puzzle = PuzzleFromLevel(record, rule);
            ASSERT_TRUE(puzzle) << puzzle.Error();
            for (const Budget& budget : BUDGETS) {
                const Answer a = AnswerOf(Solve(puzzle.Value(), budget.Limits));
                std::ostringstream row;
                row << record.level << ' ' << ruleName << ' ' << budget.Name << ' ' << a.Verdict << ' '
                    << a.States << ' ' << (a.Shortest ? 1 : 0) << ' ' << a.Length << ' ' << std::hex << a.Hash
                    << '\n';
                answers += row.str();
            }
        }
    }
    ASSERT_TRUE(engine::WriteFileAtomic(CORPUS, WriteMapData(data)));
    ASSERT_TRUE(engine::WriteFileAtomic(ANSWERS, answers));
}

}  // namespace
}  // namespace Velloran::Rules
