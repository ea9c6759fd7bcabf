#include "tools/levels/Generator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "common/Enums.h"
#include "core/BoardMath.h"
#include "core/rules/LevelPuzzle.h"
#include "tools/levels/Ramp.h"
#include "tools/levels/Rng.h"

namespace Velloran::LevelTool {
namespace {

using Rules::DifficultyMeasures;
using Rules::PlayRule;
using Rules::Puzzle;

constexpr int BOOM = 0;
constexpr int CAGE = 1;
constexpr int PRISON = 2;
constexpr int ICE = 3;
constexpr int CLOCK = 4;

BranchData Slots(std::vector<int> cats, int capacity) {
    cats.resize(static_cast<std::size_t>(capacity), -1);
    return {std::move(cats)};
}

// The opening levels are drawn by hand: the story, the two guided moves.
LevelData HandLevel(int level) {
    LevelData record;
    record.level = level;
    if (level == 0) {
        // The story moves one cat from branch 3 onto branch 2 and one from 4 onto 1; both complete a
        // branch, and the player finishes by bringing the two loose cats of colour 0 home.
        record.branches = {Slots({0, 0}, 4), Slots({1, 1, 1}, 4), Slots({2, 2, 2}, 4), Slots({0, 2}, 4),
                           Slots({0, 1}, 4)};
    } else if (level == 1) {
        record.branches = {Slots({3, 3, 3}, 4), Slots({3}, 4)};
    } else {
        record.branches = {Slots({0, 4, 4}, 4), Slots({4, 4}, 4), Slots({1, 0, 0}, 4),
                           Slots({1, 1, 1, 0}, 4)};
    }
    return record;
}

// Colour count of a normal level before its capacity and bomb adjustments.
int NormalColours(int level) {
    if (level < 16) return 3;
    if (level < 41) return 4;
    if (level < 91) return 5;
    if (level < 171) return 6;
    if (level < 281) return 7;
    if (level < 421) return 8;
    return 9;
}

// Where a level sits in its band of equal colour count, 0..1, so each band ramps up in turn.
double BandPosition(int level) {
    static const int edges[] = {6, 16, 41, 91, 171, 281, 421, 1001};
    for (std::size_t i = 0; i + 1 < std::size(edges); ++i) {
        if (level < edges[i + 1]) {
            return static_cast<double>(level - edges[i]) / static_cast<double>(edges[i + 1] - edges[i]);
        }
    }
    return 1.0;
}

// Levels that carry bombs in play without naming them in the record: every level ending in 2 from
// 142, and, since levels above 1000 replay records 300..999 one higher, records ending in 1 from 300.
// Records ending in 1 from 300: no bombs at their own level, bombs when replayed above 1000.
bool IsReplayBombLevel(int level) {
    return level >= 300 && level % 10 == 1;
}

bool IsBombLevel(int level) {
    if (level >= 142 && (level - 142) % 10 == 0) return true;
    return IsReplayBombLevel(level);
}

struct FirstModeLevel {
    int Level;
    int Mode;
};
constexpr FirstModeLevel FIRST_MODE_LEVELS[] = {
    {142, BOOM}, {154, CLOCK}, {164, ICE}, {174, PRISON}, {207, CAGE}};

// Plain normal levels from here on aim at a player score rising evenly from the first to the last
// target; a breather aims at the target of the level this many levels before it.
constexpr int RAMP_TARGET_FIRST = 100;
constexpr double NORMAL_TARGET_FIRST = 52.0;
constexpr double NORMAL_TARGET_LAST = 100.0;
constexpr int BREATHER_STEP_BACK = 150;
// The random tapper should win plain levels less and less often over the same stretch.
constexpr double NORMAL_WIN_RATE_FIRST = 0.82;
constexpr double NORMAL_WIN_RATE_LAST = 0.45;
constexpr double WIN_RATE_POINTS = 25.0;
constexpr double CHALLENGE_TARGET_FIRST = 32.0;
constexpr double CHALLENGE_TARGET_LAST = 104.0;

// 0 at the first level that aims at a target, 1 at level 1000; a breather early on looks back a
// little before the first.
double NormalRampPosition(int level) {
    return std::clamp(static_cast<double>(level - RAMP_TARGET_FIRST) / (1000 - RAMP_TARGET_FIRST), -0.2, 1.0);
}

int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(hi, v));
}

// The cats of a level: `sets` branches' worth, the first `colours` sets of distinct colours.
std::vector<int> CatsFor(const LevelPlan& plan, Rng& rng) {
    std::vector<int> palette = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    rng.Shuffle(palette);
    std::vector<int> cats;
    for (int s = 0; s < plan.Sets; ++s) {
        const int colour = s < plan.Colours ? palette[static_cast<std::size_t>(s)]
                                            : palette[static_cast<std::size_t>(rng.Range(0, plan.Colours))];
        for (int k = 0; k < plan.Capacity; ++k) cats.push_back(colour);
    }
    rng.Shuffle(cats);
    return cats;
}

bool AnyCompleted(const LevelData& record) {
    for (const auto& b : record.branches) {
        const auto cats = Rules::CatsFromSlots(b.branch);
        if (static_cast<int>(cats.size()) == record.maxCatPerBranch() &&
            std::all_of(cats.begin(), cats.end(), [&](int c) { return c == cats.front(); })) {
            return true;
        }
    }
    return false;
}

LevelData Deal(const LevelPlan& plan, int level, Rng& rng) {
    const std::vector<int> cats = CatsFor(plan, rng);
    const int branches = plan.Sets + plan.Empty;
    std::vector<int> heights(static_cast<std::size_t>(branches), 0);
    for (int b = 0; b < plan.Sets; ++b) heights[static_cast<std::size_t>(b)] = plan.Capacity;
    if (plan.Scatter) {
        // Move single slots of height from branch to branch: the same cats at uneven heights.
        for (int i = 0; i < plan.Empty * plan.Capacity * 2; ++i) {
            const int a = rng.Range(0, branches);
            const int b = rng.Range(0, branches);
            if (a == b || heights[static_cast<std::size_t>(a)] == 0 ||
                heights[static_cast<std::size_t>(b)] == plan.Capacity) {
                continue;
            }
            --heights[static_cast<std::size_t>(a)];
            ++heights[static_cast<std::size_t>(b)];
        }
    }
    rng.Shuffle(heights);
    LevelData record;
    record.level = level;
    std::size_t next = 0;
    for (int h : heights) {
        std::vector<int> row(cats.begin() + static_cast<long>(next),
                             cats.begin() + static_cast<long>(next + h));
        next += static_cast<std::size_t>(h);
        record.branches.push_back(Slots(std::move(row), plan.Capacity));
    }
    return record;
}

struct Spot {
    int Branch = -1;
    int Cat = -1;
    int Colour = -1;
    bool operator==(const Spot& o) const { return Branch == o.Branch && Cat == o.Cat; }
};

Spot DrawCat(const std::vector<std::vector<int>>& board, Rng& rng) {
    Spot s;
    s.Branch = rng.Range(0, static_cast<int>(board.size()));
    const auto& row = board[static_cast<std::size_t>(s.Branch)];
    if (row.empty()) return s;
    s.Cat = rng.Range(0, static_cast<int>(row.size()));
    s.Colour = row[static_cast<std::size_t>(s.Cat)];
    return s;
}

// Obstacle positions under the same rules the game's spawner draws by, so the lessons look like
// the levels that follow them. Empty when none fit.
Mode PlaceObstacles(const LevelData& record, int mode, int pairs, Rng& rng) {
    std::vector<std::vector<int>> board;
    for (const auto& b : record.branches) board.push_back(Rules::CatsFromSlots(b.branch));
    Mode out;
    out.modeIndex = mode;
    std::vector<Spot> used;
    auto taken = [&](const Spot& s) { return std::find(used.begin(), used.end(), s) != used.end(); };
    constexpr int TRIES = 2000;
    if (mode == BOOM) {
        std::set<int> colours;
        for (int k = 0; k < pairs; ++k) {
            bool placed = false;
            for (int t = 0; t < TRIES && !placed; ++t) {
                Spot s = DrawCat(board, rng);
                if (s.Colour < 0 || taken(s) || colours.count(s.Colour)) continue;
                used.push_back(s);
                colours.insert(s.Colour);
                out.keys.emplace_back(s.Branch, s.Cat);
                placed = true;
            }
            if (!placed) return {};
        }
        return out;
    }
    if (mode == PRISON) {
        for (int t = 0; t < TRIES; ++t) {
            const int prison = rng.Range(0, static_cast<int>(board.size()));
            const auto& held = board[static_cast<std::size_t>(prison)];
            if (held.empty()) continue;
            auto fits = [&](const Spot& s) {
                return s.Colour >= 0 && s.Branch != prison &&
                       std::find(held.begin(), held.end(), s.Colour) == held.end();
            };
            Spot a = DrawCat(board, rng);
            Spot b = DrawCat(board, rng);
            if (!fits(a) || !fits(b) || a == b) continue;
            out.items.emplace_back(prison, 0);
            out.keys = {ItemPos(a.Branch, a.Cat), ItemPos(b.Branch, b.Cat)};
            return out;
        }
        return {};
    }
    std::vector<int> excluded;
    for (int k = 0; k < pairs; ++k) {
        bool placed = false;
        for (int t = 0; t < TRIES && !placed; ++t) {
            Spot lock = DrawCat(board, rng);
            Spot key = DrawCat(board, rng);
            if (lock.Colour < 0 || key.Colour < 0 || lock == key || taken(lock) || taken(key)) continue;
            const auto& row = board[static_cast<std::size_t>(lock.Branch)];
            std::vector<int> inner(row.begin(), row.begin() + lock.Cat + 1);
            if (std::find(inner.begin(), inner.end(), key.Colour) != inner.end()) continue;
            if (std::find(excluded.begin(), excluded.end(), key.Colour) != excluded.end()) continue;
            if (lock.Branch == key.Branch && key.Cat < lock.Cat) continue;
            used.push_back(lock);
            used.push_back(key);
            out.items.emplace_back(lock.Branch, lock.Cat);
            out.keys.emplace_back(key.Branch, key.Cat);
            excluded.insert(excluded.end(), inner.begin(), inner.end());
            placed = true;
        }
        if (!placed) return {};
    }
    return out;
}

double DeadShare(const Puzzle& puzzle) {
    Rules::MeasureOptions opts;
    opts.DeadEndStates = 50'000;
    const auto m = Rules::Measure(puzzle, opts);
    return m.FirstMoves > 0 ? static_cast<double>(m.DeadFirstMoves) / m.FirstMoves : 0.0;
}

}  // namespace

bool OneMoveWins(const Rules::Puzzle& puzzle) {
    const Rules::PuzzleViews views(puzzle);
    for (const auto& move : Rules::LegalMoves(views.Views())) {
        Rules::Puzzle child = puzzle;
        if (Rules::Step(child, move.From, move.To).Won) return true;
    }
    return false;
}

bool ExtraBranchHelps(const Rules::Puzzle& puzzle) {
    Puzzle wider = puzzle;
    wider.Branches.emplace_back();
    const double base = DeadShare(puzzle);
    return base >= 0.4 && DeadShare(wider) <= base / 2;
}

namespace {

struct Candidate {
    LevelData Record;
    DifficultyMeasures Measures;
    double Score = 0.0;  // the player score, measured only when the plan aims at one
    double WinRate = 0.0;
};

// How far a candidate is from what the plan aims at: score points, and the random tapper's win rate
// at a point for every few percent.
double Miss(const Candidate& c, const LevelPlan& plan) {
    double miss = std::abs(c.Score - plan.TargetScore);
    if (plan.TargetWinRate >= 0) miss += WIN_RATE_POINTS * std::abs(c.WinRate - plan.TargetWinRate);
    return miss;
}

// Bomb counts for a set placed on a level: what the record says, or enough for the level's own
// solution with a few moves to spare.
void SetBombCounts(Mode& mode, Series series, int solutionLength) {
    if (series == Series::Normal) {
        mode.modeCounts = mode.keys.size() <= 1 ? std::vector<int>{20} : std::vector<int>{25, 30};
        return;
    }
    mode.modeCounts.clear();
    for (std::size_t i = 0; i < mode.keys.size(); ++i) {
        mode.modeCounts.push_back(std::max(10, solutionLength + 5 + 4 * static_cast<int>(i)));
    }
}

std::optional<Candidate> TryCandidate(Series series, int index, const LevelPlan& plan, LevelData record,
                                      Rng& rng) {
    const PlayRule rule = RuleOf(series);
    const auto opts = GenerationMeasureOptions();
    if (plan.ObstacleMode >= 0) {
        auto plain = Rules::PuzzleFromLevel(record, rule);
        if (!plain) return std::nullopt;
        const auto base = Rules::Solve(plain.Value(), opts.Limits);
        if (base.Outcome != Rules::Verdict::Solved) return std::nullopt;
        Mode mode = PlaceObstacles(record, plan.ObstacleMode, plan.ObstaclePairs, rng);
        if (mode.modeIndex < 0) return std::nullopt;
        if (mode.modeIndex == BOOM) SetBombCounts(mode, series, static_cast<int>(base.Moves.size()));
        record.modes = {mode};
    }
    auto puzzle = Rules::PuzzleFromLevel(record, rule);
    if (!puzzle) return std::nullopt;
    Candidate c{record, Rules::Measure(puzzle.Value(), opts)};
    const auto& m = c.Measures;
    if (m.Outcome != Rules::Verdict::Solved) return std::nullopt;
    if (m.SolutionLength < plan.MinLength) return std::nullopt;
    if (plan.MaxLength > 0 && m.SolutionLength > plan.MaxLength) return std::nullopt;
    if ((series == Series::Challenge || index > 3) && OneMoveWins(puzzle.Value())) return std::nullopt;
    if (plan.MinDeadShare > 0 &&
        (m.FirstMoves == 0 || static_cast<double>(m.DeadFirstMoves) < plan.MinDeadShare * m.FirstMoves)) {
        return std::nullopt;
    }
    if (plan.ExtraBranchHelps && !ExtraBranchHelps(puzzle.Value())) return std::nullopt;
    if (plan.TargetScore > 0) {
        const RandomPlay random = RandomPlayOf(puzzle.Value(), c.Record.level, series);
        c.Score = PlayerScore(m, random);
        c.WinRate = random.WinRate();
    }
    return c;
}

}  // namespace

Rules::PlayRule RuleOf(Series series) {
    return series == Series::Challenge ? PlayRule::Challenge : PlayRule::Normal;
}

Rules::MeasureOptions GenerationMeasureOptions() {
    Rules::MeasureOptions opts;
    opts.Limits.MaxStates = 300'000;
    opts.Limits.ShortestStates = 20'000;
    opts.DeadEndStates = 1'500;
    return opts;
}

double NormalTargetScore(int level) {
    return std::lerp(NORMAL_TARGET_FIRST, NORMAL_TARGET_LAST, NormalRampPosition(level));
}

double NormalTargetWinRate(int level) {
    return std::lerp(NORMAL_WIN_RATE_FIRST, NORMAL_WIN_RATE_LAST, NormalRampPosition(level));
}

double ChallengeTargetScore(int index) {
    const double x = std::clamp(static_cast<double>(index) / 299.0, 0.0, 1.0);
    return std::lerp(CHALLENGE_TARGET_FIRST, CHALLENGE_TARGET_LAST, x);
}

LevelPlan NormalSpec(int level, std::uint64_t seed) {
    Rng rng = Rng::For(seed, 1, static_cast<std::uint64_t>(level), 0xA11CE);
    LevelPlan plan;
    if (level == 3) {
        plan.Colours = plan.Sets = 3;
        plan.MinLength = 3;
        plan.Quantile = 0.2;
        return plan;
    }
    if (level == 4) {
        // A wrong move is easy here: many first moves strand the board, and undo brings it back.
        plan.Colours = plan.Sets = 4;
        plan.Empty = 1;
        plan.MinLength = 6;
        plan.MinDeadShare = 0.3;
        plan.Candidates = 4;
        plan.Quantile = 0.5;
        return plan;
    }
    if (level == 5) {
        // Tight enough that the extra branch of its lesson makes a real difference.
        plan.Colours = plan.Sets = 5;
        plan.Empty = 1;
        plan.MinLength = 12;
        plan.ExtraBranchHelps = true;
        plan.Candidates = 3;
        plan.Quantile = 0.5;
        return plan;
    }
    const double band = BandPosition(level);
    plan.Colours = NormalColours(level);
    plan.Empty = 2;
    if (level >= 16 && plan.Colours <= 7 && rng.Chance(0.15)) plan.Empty = 1;
    if (level >= 250 && rng.Chance(0.08)) {
        plan.Capacity = 6;
        plan.Colours -= 2;
        plan.Empty = 2;
    } else if (level >= 120 && rng.Chance(0.12)) {
        plan.Capacity = 5;
        plan.Colours -= 1;
        plan.Empty = 2;
    }
    plan.Sets = plan.Colours;
    if (level >= 240 && plan.Capacity == 4) {
        const int most = std::min(3, 1 + (level - 240) / 200);
        plan.Sets += rng.Range(0, most + 1);
    }
    plan.Scatter = rng.Chance(0.3);
    plan.MinLength = level < 16 ? 4 : 6;
    // Every tenth level is a breather; otherwise each band climbs from easy to hard.
    plan.Quantile = level % 10 == 9 ? 0.1 : 0.2 + 0.7 * band;
    if (level >= RAMP_TARGET_FIRST && BoardMath::ObstacleSchedule(level).Mode == GameMode::None &&
        !IsBombLevel(level)) {
        // From here plain levels aim at a score that keeps rising to the last level; the band's
        // quantile alone flattens out once the colours stop growing.
        const int aim = level % 10 == 9 ? level - BREATHER_STEP_BACK : level;
        plan.TargetScore = NormalTargetScore(aim);
        plan.TargetWinRate = NormalTargetWinRate(aim);
        plan.Candidates = level >= 600 ? 12 : 10;
    }
    if (IsBombLevel(level)) {
        plan.Colours = std::min(plan.Colours, plan.Capacity == 4 ? 5 : 4);
        plan.Sets = plan.Colours;
        plan.Empty = 2;
        plan.MaxLength = 17;
        plan.Quantile = 0.4;
    }
    if (IsReplayBombLevel(level)) {
        // Played here without obstacles, so it keeps to the ramp; its bombs above 1000 keep it short,
        // and a short board gets hard by its room: every other deal has only one free branch.
        plan.TargetScore = NormalTargetScore(level);
        plan.TargetWinRate = NormalTargetWinRate(level);
        plan.Candidates = 12;
        plan.TightEveryOther = true;
    }
    for (const auto& first : FIRST_MODE_LEVELS) {
        if (first.Level == level) {
            // A mode's lesson: a modest board, one lock pair (or one bomb, one prison).
            plan.ObstacleMode = first.Mode;
            plan.ObstaclePairs = 1;
            plan.Capacity = 4;
            plan.Colours = plan.Sets = 5;
            plan.Empty = 2;
            plan.Quantile = 0.3;
            plan.TargetScore = 0.0;
            plan.TargetWinRate = -1.0;
            plan.Candidates = 6;
            if (first.Mode == BOOM) plan.MaxLength = 16;
        }
    }
    plan.Sets = std::min(plan.Sets, MAX_BRANCHES_PER_LEVEL - plan.Empty);
    return plan;
}

LevelPlan ChallengeSpec(int index, std::uint64_t seed) {
    Rng rng = Rng::For(seed, 2, static_cast<std::uint64_t>(index), 0xC4A11);
    LevelPlan plan;
    plan.Colours = Clamp(4 + index / 40, 4, 9);
    plan.Empty = 2;
    if (index >= 60 && rng.Chance(0.06)) {
        plan.Capacity = 6;
        plan.Colours = std::max(4, plan.Colours - 2);
    } else if (index >= 40 && rng.Chance(0.10)) {
        plan.Capacity = 5;
        plan.Colours = std::max(4, plan.Colours - 1);
    }
    plan.Sets = plan.Colours;
    if (index >= 150 && plan.Capacity == 4) plan.Sets += rng.Range(0, 3);
    plan.Sets = std::min(plan.Sets, MAX_BRANCHES_PER_LEVEL - plan.Empty);
    plan.Scatter = rng.Chance(0.3);
    plan.MinLength = 6;
    const double ramp = static_cast<double>(index % 40) / 40.0;
    plan.Quantile = index % 10 == 9 ? 0.1 : 0.2 + 0.7 * ramp;
    plan.TargetScore = ChallengeTargetScore(index % 10 == 9 ? index - BREATHER_STEP_BACK / 5 : index);
    plan.Candidates = 10;
    // A share of the series carries obstacles, in turn, from the ninth level on.
    if (index >= 8 && index % 4 == 3) {
        plan.TargetScore = 0.0;
        plan.Candidates = 6;
        static const int modes[] = {BOOM, CAGE, ICE, CLOCK, PRISON};
        plan.ObstacleMode = modes[(index / 4) % 5];
        plan.ObstaclePairs = (plan.ObstacleMode != PRISON && index >= 100 && rng.Chance(0.5)) ? 2 : 1;
    }
    return plan;
}

GeneratedLevel GenerateLevel(Series series, int index, std::uint64_t seed) {
    GeneratedLevel out;
    const int level = series == Series::Normal ? index : index + 1;
    const auto opts = GenerationMeasureOptions();
    if (series == Series::Normal && index <= 2) {
        out.Record = HandLevel(index);
        auto puzzle = Rules::PuzzleFromLevel(out.Record, PlayRule::Normal);
        out.Measures = Rules::Measure(puzzle.Value(), opts);
        out.Attempts = 1;
        return out;
    }
    const LevelPlan plan = series == Series::Normal ? NormalSpec(index, seed) : ChallengeSpec(index, seed);
    std::vector<Candidate> accepted;
    const int maxAttempts = plan.Candidates * 40;
    for (int attempt = 0; attempt < maxAttempts && static_cast<int>(accepted.size()) < plan.Candidates;
         ++attempt) {
        Rng rng = Rng::For(seed, series == Series::Normal ? 11 : 12, static_cast<std::uint64_t>(index),
                           static_cast<std::uint64_t>(attempt));
        LevelPlan tried = plan;
        if (tried.TightEveryOther && attempt % 2 == 1) tried.Empty = 1;
        // A plan that keeps failing (one free branch with many colours) gets a second free branch.
        if (attempt >= maxAttempts / 2 && tried.Empty < 2 && !tried.ExtraBranchHelps &&
            tried.MinDeadShare == 0) {
            tried.Empty = 2;
        }
        LevelData record = Deal(tried, level, rng);
        out.Attempts = attempt + 1;
        if (AnyCompleted(record)) continue;
        if (auto c = TryCandidate(series, index, tried, std::move(record), rng))
            accepted.push_back(std::move(*c));
    }
    if (accepted.empty()) {
        out.Error = "no acceptable board after " + std::to_string(out.Attempts) + " deals";
        return out;
    }
    std::size_t pick = 0;
    if (plan.TargetScore > 0) {
        for (std::size_t i = 1; i < accepted.size(); ++i) {
            if (Miss(accepted[i], plan) < Miss(accepted[pick], plan)) pick = i;
        }
    } else {
        std::stable_sort(accepted.begin(), accepted.end(), [](const Candidate& a, const Candidate& b) {
            return a.Measures.Score < b.Measures.Score;
        });
        pick =
            static_cast<std::size_t>(std::lround(plan.Quantile * static_cast<double>(accepted.size() - 1)));
    }
    out.Record = std::move(accepted[pick].Record);
    out.Measures = accepted[pick].Measures;
    out.Score = accepted[pick].Score;
    if (series == Series::Challenge) {
        // The allowance grows with the solution: a minute, and five seconds a move, in whole tens.
        const int seconds = 60 + 5 * out.Measures.SolutionLength;
        out.Record.time = static_cast<float>((seconds + 9) / 10 * 10);
    }
    return out;
}

}  // namespace Velloran::LevelTool
