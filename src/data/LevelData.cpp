#include "data/LevelData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"

namespace Velloran {
namespace {

using Json = nlohmann::ordered_json;

// A fault found while reading one record; caught and turned into a message naming file and record.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every integer of the file is a 32-bit one; a larger value is refused rather than wrapped.
int ReadInt(const Json& j, const char* what) {
    constexpr auto LO = std::numeric_limits<int>::min();
    constexpr auto HI = std::numeric_limits<int>::max();
    auto outside = [&] {
        return ReadError(std::string(what) + " " + j.dump() + " is outside the integer range");
    };
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(HI)) throw outside();
        return static_cast<int>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < LO || v > HI) throw outside();
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        if (std::floor(v) == v) {
            if (v < LO || v > HI) throw outside();
            return static_cast<int>(v);
        }
    }
    throw ReadError(std::string(what) + " is not an integer");
}

std::vector<int> ReadIntArray(const Json& j, const char* what) {
    if (!j.is_array()) throw ReadError(std::string(what) + " is not an array");
    std::vector<int> out;
    out.reserve(j.size());
    for (const auto& v : j) out.push_back(ReadInt(v, what));
    return out;
}

const Json* Member(const Json& obj, const char* name) {
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

ItemPos ReadItemPos(const Json& j) {
    if (!j.is_object()) throw ReadError("an item position is not an object");
    ItemPos p;
    if (const Json* v = Member(j, "birdIndex")) p.birdIndex = ReadInt(*v, "birdIndex");
    if (const Json* v = Member(j, "branchIndex")) p.branchIndex = ReadInt(*v, "branchIndex");
    return p;
}

std::vector<ItemPos> ReadItemPosArray(const Json& j, const char* what) {
    if (!j.is_array()) throw ReadError(std::string(what) + " is not an array");
    std::vector<ItemPos> out;
    for (const auto& v : j) out.push_back(ReadItemPos(v));
    return out;
}

Mode ReadMode(const Json& j) {
    if (!j.is_object()) throw ReadError("a modes entry is not an object");
    Mode m;
    if (const Json* v = Member(j, "modeIndex")) m.modeIndex = ReadInt(*v, "modeIndex");
    if (const Json* v = Member(j, "modeCounts")) m.modeCounts = ReadIntArray(*v, "modeCounts");
    if (const Json* v = Member(j, "items")) m.items = ReadItemPosArray(*v, "items");
    if (const Json* v = Member(j, "keys")) m.keys = ReadItemPosArray(*v, "keys");
    return m;
}

LevelData ReadLevel(const Json& j) {
    if (!j.is_object()) throw ReadError("the record is not an object");
    LevelData level;
    const Json* branches = Member(j, "branches");
    const Json* modes = Member(j, "modes");
    const Json* number = Member(j, "level");
    if (!number) throw ReadError("the record has no \"level\"");
    level.level = ReadInt(*number, "level");
    if (!branches) throw ReadError("the record has no \"branches\"");
    if (!modes) throw ReadError("the record has no \"modes\"");
    if (!branches->is_array()) throw ReadError("branches is not an array");
    for (const auto& b : *branches) {
        if (!b.is_object()) throw ReadError("a branches entry is not an object");
        const Json* slots = Member(b, "branch");
        if (!slots) throw ReadError("a branches entry has no \"branch\"");
        level.branches.push_back({ReadIntArray(*slots, "branch")});
    }
    if (!modes->is_array()) throw ReadError("modes is not an array");
    for (const auto& m : *modes) level.modes.push_back(ReadMode(m));
    if (const Json* t = Member(j, "time")) {
        if (!t->is_number()) throw ReadError("time is not a number");
        const double seconds = t->get<double>();
        if (!(seconds >= 0 && seconds <= LevelLimits::MAX_TIME)) {
            throw ReadError("time " + t->dump() + " is outside 0.." +
                            std::to_string(static_cast<int>(LevelLimits::MAX_TIME)));
        }
        level.time = static_cast<float>(seconds);
    }
    return level;
}

Json ItemPosJson(const ItemPos& p) {
    Json j;
    j["birdIndex"] = p.birdIndex;
    j["branchIndex"] = p.branchIndex;
    return j;
}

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
    int n = 0;
    for (int c : b.branch) {
        if (c == -1) break;
        ++n;
    }
    return n;
}

void CheckMode(const LevelData& level, const Mode& mode, std::size_t m, const std::string& where,
               std::vector<std::string>& errors) {
    const std::string entry = where + "modes[" + std::to_string(m) + "]: ";
    // -1, like a missing modeIndex, is a set without obstacles: nothing of it is placed.
    if (mode.modeIndex == -1) return;
    if (mode.modeIndex < -1 || mode.modeIndex > 4) {
        errors.push_back(entry + "modeIndex " + std::to_string(mode.modeIndex) +
                         " is not a mode (0..4, or -1 for none)");
        return;
    }
    // Bombs count by their cats, prisons by their branches, pairs by the longer of their two lists.
    std::size_t sets = mode.items.size();
    const char* what = " locks";
    if (mode.modeIndex == 0) {
        sets = mode.keys.size();
        what = " bombs";
    } else if (mode.modeIndex == 2) {
        what = " prisons";
    } else {
        sets = std::max(sets, mode.keys.size());
    }
    if (sets > static_cast<std::size_t>(LevelLimits::MAX_OBSTACLES)) {
        errors.push_back(entry + std::to_string(sets) + what + "; a level has at most " +
                         std::to_string(LevelLimits::MAX_OBSTACLES));
        return;
    }
    const int branchCount = level.numberOfBranches();
    std::set<std::pair<int, int>> taken;
    auto checkCat = [&](const ItemPos& p, const std::string& what) {
        if (p.branchIndex < 0 || p.branchIndex >= branchCount) {
            errors.push_back(entry + what + " names branch " + std::to_string(p.branchIndex) +
                             ", the level has " + std::to_string(branchCount));
            return;
        }
        const int cats = CatCount(level.branches[static_cast<std::size_t>(p.branchIndex)]);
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
            if (!mode.modeCounts.empty() && mode.modeCounts.size() < mode.keys.size()) {
                errors.push_back(entry + std::to_string(mode.keys.size()) + " bombs but only " +
                                 std::to_string(mode.modeCounts.size()) + " modeCounts");
            } else if (mode.modeCounts.empty() && mode.keys.size() > 2) {
                errors.push_back(entry + "more than two bombs need their modeCounts");
            }
            for (int c : mode.modeCounts) {
                if (c < 1 || c > LevelLimits::MAX_BOMB_COUNT) {
                    errors.push_back(entry + "a bomb count of " + std::to_string(c) + " is outside 1.." +
                                     std::to_string(LevelLimits::MAX_BOMB_COUNT));
                }
            }
            break;
        case 2:
            if (mode.keys.size() != 2 * mode.items.size()) {
                errors.push_back(entry + std::to_string(mode.items.size()) + " prisons need " +
                                 std::to_string(2 * mode.items.size()) + " keys, not " +
                                 std::to_string(mode.keys.size()));
            }
            break;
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

int MapData::GetFirstLevelMode(int modeIndex) const {
    for (const auto& level : maps) {
        for (const auto& mode : level.modes) {
            if (mode.modeIndex == modeIndex) return level.level;
        }
    }
    return -1;
}

engine::Result<MapData> ParseMapData(std::string_view json, std::string_view fileName) {
    const std::string file(fileName);
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& e) {
        return engine::Result<MapData>::Failure(file + ": not valid JSON: " + e.what());
    }
    if (!root.is_object()) return engine::Result<MapData>::Failure(file + ": the file is not a JSON object");
    const Json* maps = Member(root, "maps");
    if (!maps) return engine::Result<MapData>::Failure(file + ": no \"maps\" member");
    if (!maps->is_array()) return engine::Result<MapData>::Failure(file + ": \"maps\" is not an array");
    MapData data;
    data.maps.reserve(maps->size());
    for (std::size_t i = 0; i < maps->size(); ++i) {
        const Json& record = (*maps)[i];
        try {
            data.maps.push_back(ReadLevel(record));
        } catch (const std::exception& e) {
            std::string name = "record " + std::to_string(i);
            if (record.is_object()) {
                if (const Json* n = Member(record, "level"); n && n->is_number_integer()) {
                    name += " (level " + n->dump() + ")";
                }
            }
            return engine::Result<MapData>::Failure(file + ": " + name + ": " + e.what());
        }
    }
    return data;
}

engine::Result<MapData> LoadMapData(const std::string& path) {
    auto text = engine::ReadFile(path);
    if (!text) return engine::Result<MapData>::Failure(text.Error());
    return ParseMapData(text.Value(), path);
}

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
    const std::string where = Where(fileName, level);
    if (level.branches.empty()) {
        errors.push_back(where + "no branches");
        return errors;
    }
    // Sizes first: a record far too large gets one line, not one per slot.
    if (level.branches.size() > static_cast<std::size_t>(LevelLimits::MAX_BRANCHES)) {
        errors.push_back(where + std::to_string(level.branches.size()) + " branches; a level has at most " +
                         std::to_string(LevelLimits::MAX_BRANCHES));
        return errors;
    }
    const std::size_t capacity = level.branches.front().branch.size();
    if (capacity > static_cast<std::size_t>(LevelLimits::MAX_CAPACITY)) {
        errors.push_back(where + "branch 0 has " + std::to_string(capacity) +
                         " slots; a branch has at most " + std::to_string(LevelLimits::MAX_CAPACITY));
        return errors;
    }
    int cats = 0;
    for (std::size_t b = 0; b < level.branches.size(); ++b) {
        const auto& slots = level.branches[b].branch;
        const std::string name = "branch " + std::to_string(b);
        if (slots.size() < static_cast<std::size_t>(LevelLimits::MIN_CAPACITY)) {
            errors.push_back(where + name + " has " + std::to_string(slots.size()) +
                             " slots; a branch needs at least " + std::to_string(LevelLimits::MIN_CAPACITY));
        } else if (slots.size() != capacity) {
            errors.push_back(where + name + " has " + std::to_string(slots.size()) +
                             " slots but branch 0 has " + std::to_string(capacity));
            continue;
        }
        cats += CatCount(level.branches[b]);
        for (std::size_t s = 0; s < slots.size(); ++s) {
            if (slots[s] < -1 || slots[s] > 8) {
                errors.push_back(where + name + " slot " + std::to_string(s) + " holds colour " +
                                 std::to_string(slots[s]) + "; colours are 0..8, -1 for empty");
            }
        }
    }
    // Nothing could ever leave, so the level could never be won.
    if (cats == 0 && errors.empty()) errors.push_back(where + "the level has no cats");
    for (std::size_t m = 0; m < level.modes.size(); ++m) CheckMode(level, level.modes[m], m, where, errors);
    return errors;
}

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
