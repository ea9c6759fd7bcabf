/*
 * Lists the levels whose obstacles come from the schedule rather than from their record, then
 * tests how well each record takes them. ScheduledLevels reduces the level range to distinct
 * cases, CheckScheduledPlacement runs seeded starts of one case and adds up the results, and
 * PlacementFaults turns a report into messages. The caller must pair each case with the record
 * that its Record index names.
 */
#include "tools/levels/Placements.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "common/Enums.h"
#include "core/BoardMath.h"
#include "core/ItemPlacement.h"
#include "core/rules/LevelPuzzle.h"
#include "tools/levels/Rng.h"

namespace Velloran::LevelTool {
namespace {

constexpr int FIRST_SCHEDULED_LEVEL = 142;
constexpr int LAST_DIRECT_LEVEL = 1000;
// Beyond the last direct level the records from 300 on are replayed, 700 of them; the schedule
// repeats every 180 levels, so the pairs of record and schedule meet again after 6,300 levels.
constexpr int REPLAYED_COUNT = 700;
constexpr int SCHEDULE_PERIOD = 180;

// Euclid's method: 700 and 180 give 160, then 20, then 0, so the result is 20. The full cycle is
// then 700 / 20 * 180 = 6300 levels.
int Gcd(int a, int b) {
    return b == 0 ? a : Gcd(b, a % b);
}

}  // namespace

std::vector<ScheduledLevel> ScheduledLevels(const MapData& data, bool lockModesOnly) {
    std::vector<ScheduledLevel> out;
    std::set<std::tuple<int, int, int>> seen;
    const int records = static_cast<int>(data.maps.size());
    const int cycle = REPLAYED_COUNT / Gcd(REPLAYED_COUNT, SCHEDULE_PERIOD) * SCHEDULE_PERIOD;
    // Replay is scanned only when the file reaches past record 1000, and then up to level 7300. A
    // shorter file stops at its last record.
    const int last = records > LAST_DIRECT_LEVEL ? LAST_DIRECT_LEVEL + cycle : records - 1;
    for (int level = FIRST_SCHEDULED_LEVEL; level <= last; ++level) {
        const int record = BoardMath::RecordIndexForLevel(level);
        if (record < 0 || record >= records || !data.maps[static_cast<std::size_t>(record)].modes.empty())
            continue;
        const auto s = BoardMath::ObstacleSchedule(level);
        if (s.Mode == GameMode::None || (lockModesOnly && s.Mode == GameMode::Boom)) continue;
        const int mode = static_cast<int>(s.Mode);
        // Levels are visited in rising order, so the first level of each combination is kept.
        // BombCounts is not part of the key: the list kept is that of this first level.
        if (!seen.insert({record, mode, s.ItemCount}).second) continue;
        out.push_back({level, record, mode, s.ItemCount, s.BombCounts});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Level < b.Level; });
    return out;
}

PlacementReport CheckScheduledPlacement(const LevelData& record, const ScheduledLevel& level, int starts,
                                        std::uint64_t seed) {
    PlacementReport report;
    report.Scheduled = level;
    auto base = Rules::PuzzleFromLevel(record, Rules::PlayRule::Normal);
    if (!base) return report;  // the record's own check reports it
    for (int start = 0; start < starts; ++start) {
        // Seed, level and start number fix both streams, so a start can be repeated alone. With
        // separate streams, extra cat draws don't shift the prison draws.
        Rng cats =
            Rng::For(seed, static_cast<std::uint64_t>(level.Level), static_cast<std::uint64_t>(start), 1);
        Rng prison =
            Rng::For(seed, static_cast<std::uint64_t>(level.Level), static_cast<std::uint64_t>(start), 2);
        ItemPlacement::DrawStats stats;
        ItemPlacement::GenerateWinnablePositions(
            base.Value(), level.Mode, level.ItemCount, level.BombCounts,
            [&](int a, int b) { return cats.Range(a, b); }, [&](int a, int b) { return prison.Range(a, b); },
            &stats);
        ++report.Starts;
        if (!stats.FirstWinnable) ++report.FirstUnwinnable;
        const int draws = stats.Draws + stats.GaveUp;
        // The first draw is not a redraw: 3 draws and 1 give-up count as 4, so 3 redraws. The max
        // covers a start with no draws.
        report.Redraws += std::max(0, draws - 1);
        report.Undecided += stats.Undecided;
        report.MostDraws = std::max(report.MostDraws, draws);
        if (stats.Placed < stats.Requested) ++report.Fewer;
        if (stats.Placed == 0) ++report.Bare;
    }
    return report;
}

std::vector<std::string> PlacementFaults(const PlacementReport& report, std::string_view fileName) {
    std::vector<std::string> faults;
    const auto& s = report.Scheduled;
    const std::string at = std::string(fileName) + ": level " + std::to_string(s.Level) + " (record " +
                           std::to_string(s.Record) + ", " +
                           std::string(ToString(static_cast<GameMode>(s.Mode))) + " x" +
                           std::to_string(s.ItemCount) + "): ";
    // The limit itself passes: of 100 starts, 2 may fall short and 3 are a fault. A record that
    // could not be read has 0 starts and yields no fault here.
    if (report.Fewer > report.Starts * MAX_FEWER_SHARE) {
        faults.push_back(at + std::to_string(report.Fewer) + " of " + std::to_string(report.Starts) +
                         " seeded starts find no winnable placement of every scheduled item (" +
                         std::to_string(report.Bare) + " play without obstacles)");
    }
    return faults;
}

}  // namespace Velloran::LevelTool
