#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"

// The records of the two level files ("levels" and "challenge_levels"). Member names are the JSON
// member names, so they keep the file's spelling.
namespace Velloran {

// A cat on the board: `branchIndex` into the level's branches, `birdIndex` into that branch's cats
// (0 = slot 0, the innermost cat).
struct ItemPos {
    int birdIndex = -1;
    int branchIndex = -1;

    ItemPos() = default;
    ItemPos(int branch, int bird) : birdIndex(bird), branchIndex(branch) {}
    friend bool operator==(const ItemPos&, const ItemPos&) = default;
};

// What a record may hold: what the game lays out on every screen shape, the add-branch booster's
// extra branch included, and what the solver behind the autoplayer and the obstacle draws covers.
namespace LevelLimits {
inline constexpr int MIN_CAPACITY = 2;
inline constexpr int MAX_CAPACITY = 8;      // cats shrink with the capacity; at 8 they are 0.6 of their size
inline constexpr int MAX_BRANCHES = 14;     // 7 rows a side, 2 units apart; the booster adds an eighth
inline constexpr int MAX_OBSTACLES = 7;     // bombs, lock/key pairs or prisons in one obstacle set
inline constexpr int MAX_CAGES = 2;         // there are two cage kinds
inline constexpr int MAX_BOMB_COUNT = 999;  // three digits on the bomb's badge
inline constexpr double MAX_TIME = 86'400.0;  // a challenge time allowance, in seconds
}  // namespace LevelLimits

// One obstacle set. What `items` and `keys` hold depends on `modeIndex` (a GameMode):
//   Boom:   keys[i] carries bomb i, starting at modeCounts[i] moves; items unused.
//   Cage, Ice, Clock: items[i] is the locked cat of pair i, keys[i] the cat carrying its key.
//   Prison: items[i].branchIndex is the branch of prison i; keys[2i] and keys[2i + 1] carry its keys.
struct Mode {
    int modeIndex = -1;
    std::vector<int> modeCounts;
    std::vector<ItemPos> items;
    std::vector<ItemPos> keys;
    friend bool operator==(const Mode&, const Mode&) = default;
};

// The cats of one branch from slot 0 towards the tip; -1 is an empty slot and reading stops there.
struct BranchData {
    std::vector<int> branch;
    friend bool operator==(const BranchData&, const BranchData&) = default;
};

struct LevelData {
    std::vector<BranchData> branches;  // index order: even indices on the left, odd on the right
    std::vector<Mode> modes;           // only the first entry is played; empty for no fixed obstacles
    int level = 0;
    float time = 0.0f;  // challenge records: the time allowance in seconds

    int numberOfBranches() const { return static_cast<int>(branches.size()); }
    // The capacity of every branch of the level: the length of the first branch's array.
    int maxCatPerBranch() const {
        return branches.empty() ? 0 : static_cast<int>(branches.front().branch.size());
    }
    friend bool operator==(const LevelData&, const LevelData&) = default;
};

struct MapData {
    std::vector<LevelData> maps;  // in level order

    // `level` of the first record, in file order, with any `modes` entry of that modeIndex; -1 if none.
    int GetFirstLevelMode(int modeIndex) const;
    friend bool operator==(const MapData&, const MapData&) = default;
};

// Reads a level file. `fileName` only names the file in errors. Fails on text that is not JSON,
// on members of the wrong JSON type, on integers outside the 32-bit range, on a `time` outside
// 0..MAX_TIME, and on a record without `branches`, `modes` or `level`; the error names the file and
// the record. Missing members of a `Mode` or `ItemPos` take their defaults.
engine::Result<MapData> ParseMapData(std::string_view json, std::string_view fileName);
// The same through nlohmann's tree alone: what ParseMapData falls back on for a text its fast parser
// refuses. Both must read every text alike; the tests and the fuzz target hold them to it.
engine::Result<MapData> ParseMapDataWithTree(std::string_view json, std::string_view fileName);

// Reads and parses a level file from disk.
engine::Result<MapData> LoadMapData(const std::string& path);

// The file text: one object with `maps`, one record per line, members in the file's order.
std::string WriteMapData(const MapData& data);

// Faults of records the game cannot play: no branches or more than MAX_BRANCHES; `branch` arrays of
// unequal length or outside MIN_CAPACITY..MAX_CAPACITY; a colour outside 0..8 (other than -1); no cats
// at all; a modeIndex other than 0..4 or -1 (none); more than MAX_OBSTACLES items of a set (or
// MAX_CAGES cages); item positions naming a missing branch or cat, two items on one cat, lists that do
// not pair up, too few bomb counts or counts outside 1..MAX_BOMB_COUNT. Each message names the file,
// the record's `level` and the fault. Empty when every record can be played.
std::vector<std::string> ValidateLevel(const LevelData& level, std::string_view fileName);
std::vector<std::string> ValidateMapData(const MapData& data, std::string_view fileName);

}  // namespace Velloran
