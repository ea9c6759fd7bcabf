/*
 * Turns level records back into file text and checks whether records can be played. Writing builds
 * an ordered JSON tree for each record and joins the one-line dumps by hand. Checking goes from
 * the file to its records, and from a record's branch sizes to its slots and then its obstacle
 * sets. Faults are collected as messages in that order, not thrown. A fault that would make later
 * checks meaningless or flood the list ends the check of that record or set early.
 */
#include "data/LevelData.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

namespace Velloran {
namespace {

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps insertion order, so the order of these assignments is the member
// order in the file.
Json ItemPosJson(const ItemPos& p) {
    Json j;
    j["birdIndex"] = p.birdIndex;
    j["branchIndex"] = p.branchIndex;
    return j;
}

// Each member is written even when it holds its default, so a record without obstacles still gets
// an empty modes array. That matters because the reader refuses a record without branches, modes
// or level. The assignment order fixes the member order here too.
Json LevelJson(const LevelData& level) {
    Json j;
    Json branches = Json::array();
    for (const auto& b : level.branches) {
        Json entry;
        entry["branch"] = b.branch;
        branches.push_back(std::move(entry));
    }
    j["branches"] = std::move(branches);
    Json modes = Json::array();
    for (const auto& m : level.modes) {
        Json entry;
        entry["modeIndex"] = m.modeIndex;
        entry["modeCounts"] = m.modeCounts;
        Json items = Json::array();
        for (const auto& p : m.items) items.push_back(ItemPosJson(p));
        entry["items"] = std::move(items);
        Json keys = Json::array();
        for (const auto& p : m.keys) keys.push_back(ItemPosJson(p));
        entry["keys"] = std::move(keys);
        modes.push_back(std::move(entry));
    }
    j["modes"] = std::move(modes);
    j["level"] = level.level;
    j["time"] = level.time;
    return j;
}

std::string Where(std::string_view fileName, const LevelData& level) {
    return std::string(fileName) + ": level " + std::to_string(level.level) + ": ";
}

// Number of cats a branch spawns: entries before the first -1.
int CatCount(const BranchData& b) {
    // Reading stops at the first -1 whatever follows: slots 3, 3, -1, 5 count as 2 cats.
    int n = 0;
    for (int c : b.branch) {
        if (c == -1) break;
        ++n;
    }
    return n;
}

// Appends the faults of one obstacle set to errors. The checks run from the kind of set, through
// its size and each position, to how the lists pair up. m is only the set's index for the
// messages.
void CheckMode(const LevelData& level, const Mode& mode, std::size_t m, const std::string& where,
               std::vector<std::string>& errors) {
    const std::string entry = where + "modes[" + std::to_string(m) + "]: ";
    // -1, like a missing modeIndex, is a set without obstacles: nothing of it is placed.
    if (mode.modeIndex == -1) return;
    // What the lists mean depends on modeIndex, so nothing after this can be judged for an unknown
    // one.
    if (mode.modeIndex < -1 || mode.modeIndex > 4) {
        errors.push_back(entry + "modeIndex " + std::to_string(mode.modeIndex) +
                         " is not a mode (0..4, or -1 for none)");
        return;
    }
    // Bombs count by their cats, prisons by their branches, pairs by the longer of their two lists.
    std::size_t sets = mode.items.size();
    // The defaults suit the lock modes 1, 3 and 4; the branches below replace them for bombs and
    // prisons.
    const char* what = " locks";
    if (mode.modeIndex == 0) {
        sets = mode.keys.size();
        what = " bombs";
    } else if (mode.modeIndex == 2) {
        what = " prisons";
    } else {
        // With uneven lists the longer one decides: 3 locks with 8 keys count as 8 and are refused
        // against the limit of 7.
        sets = std::max(sets, mode.keys.size());
    }
    if (sets > static_cast<std::size_t>(LevelLimits::MAX_OBSTACLES)) {
        errors.push_back(entry + std::to_string(sets) + what + "; a level has at most " +
                         std::to_string(LevelLimits::MAX_OBSTACLES));
        return;
    }
    const int branchCount = level.numberOfBranches();
    // Holds (branch, cat) pairs already used. Items and keys of this set share it, so a cat that
    // is locked and also carries a key is reported. It starts empty for each set, so different
    // sets may use the same cat.
    std::set<std::pair<int, int>> taken;
    // The order matters: the branch index must be proved in range before it is used to look up the
    // cat count. A position that fails either range test is not entered in taken, so it causes no
    // second-item message.
    auto checkCat = [&](const ItemPos& p, const std::string& what) {
        if (p.branchIndex < 0 || p.branchIndex >= branchCount) {
            errors.push_back(entry + what + " names branch " + std::to_string(p.branchIndex) +
                             ", the level has " + std::to_string(branchCount));
            return;
        }
        const int cats = CatCount(level.branches[static_cast<std::size_t>(p.branchIndex)]);
        // Valid cats are 0 to cats - 1, so a position on an empty slot is refused: with 2 cats in
        // a branch of 4 slots, birdIndex 2 is a fault.
        if (p.birdIndex < 0 || p.birdIndex >= cats) {
            errors.push_back(entry + what + " names cat " + std::to_string(p.birdIndex) + " of branch " +
                             std::to_string(p.branchIndex) + ", which holds " + std::to_string(cats) +
                             " cats");
            return;
        }
        if (!taken.insert({p.branchIndex, p.birdIndex}).second) {
            errors.push_back(entry + what + " puts a second item on cat " + std::to_string(p.birdIndex) +
                             " of branch " + std::to_string(p.branchIndex));
        }
    };
    // A prison covers a whole branch, so its items are checked for branchIndex alone and take up
    // no cat in taken. The keys of a prison still go through checkCat.
    const bool prison = mode.modeIndex == 2;
    for (std::size_t i = 0; i < mode.items.size(); ++i) {
        const ItemPos& p = mode.items[i];
        const std::string what = "items[" + std::to_string(i) + "]";
        if (!prison) {
            checkCat(p, what);
        } else if (p.branchIndex < 0 || p.branchIndex >= branchCount) {
            errors.push_back(entry + what + " names branch " + std::to_string(p.branchIndex) +
                             ", the level has " + std::to_string(branchCount));
        }
    }
    for (std::size_t i = 0; i < mode.keys.size(); ++i)
        checkCat(mode.keys[i], "keys[" + std::to_string(i) + "]");

    switch (mode.modeIndex) {
        case 0:
            // An empty modeCounts is accepted for up to two bombs. Once counts are given there
            // must be one for each bomb: 3 bombs with 2 counts is a fault, while surplus counts
            // pass.
            if (!mode.modeCounts.empty() && mode.modeCounts.size() < mode.keys.size()) {
                errors.push_back(entry + std::to_string(mode.keys.size()) + " bombs but only " +
                                 std::to_string(mode.modeCounts.size()) + " modeCounts");
            } else if (mode.modeCounts.empty() && mode.keys.size() > 2) {
                errors.push_back(entry + "more than two bombs need their modeCounts");
            }
            // Surplus counts are range-checked too.
            for (int c : mode.modeCounts) {
                if (c < 1 || c > LevelLimits::MAX_BOMB_COUNT) {
                    errors.push_back(entry + "a bomb count of " + std::to_string(c) + " is outside 1.." +
                                     std::to_string(LevelLimits::MAX_BOMB_COUNT));
                }
            }
            break;
        case 2:
            // Each prison takes two consecutive keys, so 3 prisons need exactly 6.
            if (mode.keys.size() != 2 * mode.items.size()) {
                errors.push_back(entry + std::to_string(mode.items.size()) + " prisons need " +
                                 std::to_string(2 * mode.items.size()) + " keys, not " +
                                 std::to_string(mode.keys.size()));
            }
            break;
        // Only modes 1, 3 and 4 arrive here, since other values have returned or have their own
        // case. Item i belongs to key i, so the lists must be equally long.
        default:
            if (mode.items.size() != mode.keys.size()) {
                errors.push_back(entry + std::to_string(mode.items.size()) + " locks but " +
                                 std::to_string(mode.keys.size()) + " keys");
            }
            if (mode.modeIndex == 1 && mode.items.size() > static_cast<std::size_t>(LevelLimits::MAX_CAGES)) {
                errors.push_back(entry + "more than two cages (there are two cage kinds)");
            }
            break;
    }
}

}  // namespace

// The result is the record's own level number, not its position in maps. Asking for -1 finds sets
// without obstacles, and a result of -1 then does not tell a miss apart.
int MapData::GetFirstLevelMode(int modeIndex) const {
    for (const auto& level : maps) {
        for (const auto& mode : level.modes) {
            if (mode.modeIndex == modeIndex) return level.level;
        }
    }
    return -1;
}

// The outer object is put together by hand because dump() without an indent yields a single line,
// which gives one record per line. The comma is left off after the last record; with no records
// the text is still valid JSON with an empty array.
std::string WriteMapData(const MapData& data) {
    std::string out = "{\"maps\":[\n";
    for (std::size_t i = 0; i < data.maps.size(); ++i) {
        out += LevelJson(data.maps[i]).dump();
        out += i + 1 < data.maps.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

std::vector<std::string> ValidateLevel(const LevelData& level, std::string_view fileName) {
    std::vector<std::string> errors;
    // Messages are put together only for a fault: every start checks every record.
    std::string where;
    // An empty where means the prefix is not built yet; this works because Where never returns an
    // empty string.
    auto at = [&]() -> const std::string& {
        if (where.empty()) where = Where(fileName, level);
        return where;
    };
    // Must come before the capacity is read, since front() on an empty vector is undefined.
    if (level.branches.empty()) {
        errors.push_back(at() + "no branches");
        return errors;
    }
    // Sizes first: a record far too large gets one line, not one per slot.
    if (level.branches.size() > static_cast<std::size_t>(LevelLimits::MAX_BRANCHES)) {
        errors.push_back(at() + std::to_string(level.branches.size()) + " branches; a level has at most " +
                         std::to_string(LevelLimits::MAX_BRANCHES));
        return errors;
    }
    // Branch 0 sets the length the others are measured against. Only the upper limit is tested
    // here; a branch 0 that is too short is reported in the loop.
    const std::size_t capacity = level.branches.front().branch.size();
    if (capacity > static_cast<std::size_t>(LevelLimits::MAX_CAPACITY)) {
        errors.push_back(at() + "branch 0 has " + std::to_string(capacity) + " slots; a branch has at most " +
                         std::to_string(LevelLimits::MAX_CAPACITY));
        return errors;
    }
    int cats = 0;
    for (std::size_t b = 0; b < level.branches.size(); ++b) {
        const auto& slots = level.branches[b].branch;
        auto name = [b] { return "branch " + std::to_string(b); };
        if (slots.size() < static_cast<std::size_t>(LevelLimits::MIN_CAPACITY)) {
            errors.push_back(at() + name() + " has " + std::to_string(slots.size()) +
                             " slots; a branch needs at least " + std::to_string(LevelLimits::MIN_CAPACITY));
        } else if (slots.size() != capacity) {
            errors.push_back(at() + name() + " has " + std::to_string(slots.size()) +
                             " slots but branch 0 has " + std::to_string(capacity));
            // A branch of the wrong length is left out of the cat count and the colour check, so
            // it adds one message, not one per slot.
            continue;
        }
        cats += CatCount(level.branches[b]);
        // Slots behind the first -1 are checked as well, although they hold no counted cat: in 2,
        // -1, 9 there is one cat, and slot 2 is still a fault.
        for (std::size_t s = 0; s < slots.size(); ++s) {
            if (slots[s] < -1 || slots[s] > 8) {
                errors.push_back(at() + name() + " slot " + std::to_string(s) + " holds colour " +
                                 std::to_string(slots[s]) + "; colours are 0..8, -1 for empty");
            }
        }
    }
    // Nothing could ever leave, so the level could never be won.
    if (cats == 0 && errors.empty()) errors.push_back(at() + "the level has no cats");
    // Obstacle sets are checked even when branches had faults, so one run reports both. CheckMode
    // tests each index against the actual branches and does not rely on the checks above.
    for (std::size_t m = 0; m < level.modes.size(); ++m) CheckMode(level, level.modes[m], m, at(), errors);
    return errors;
}

// Messages follow file order, and a faulty record does not stop the ones after it. An empty maps
// array is itself a fault, as the loop would otherwise report nothing.
std::vector<std::string> ValidateMapData(const MapData& data, std::string_view fileName) {
    std::vector<std::string> errors;
    if (data.maps.empty()) errors.push_back(std::string(fileName) + ": the file holds no records");
    for (const auto& level : data.maps) {
        auto more = ValidateLevel(level, fileName);
        errors.insert(errors.end(), more.begin(), more.end());
    }
    return errors;
}

}  // namespace Velloran
