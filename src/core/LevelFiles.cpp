/*
 * Finds level records in two lists, normal and challenge. Load parses and checks a file but
 * installs nothing; Use does that, and a list not given there is looked up in the data manager on
 * each call. The record functions turn a level number into an index, which Pick clamps or wraps to
 * the list. Returned pointers are borrowed, so they end when a Use or Clear drops the list's last
 * owner.
 */
#include "core/LevelFiles.h"

#include "core/BoardMath.h"
#include "data/DataMgr.h"
#include "data/LevelData.h"
#include "engine/core/Log.h"

namespace Velloran::LevelFiles {
namespace {

std::shared_ptr<const MapData> g_normal, g_challenge;

// An empty list counts as none, so callers see null. A list passed to Use skips this test, so Pick
// needs its own check for emptiness.
const MapData* FromDataMgr(bool challenge) {
    if (!DataMgr::HasInstance()) return nullptr;
    const MapData& m = challenge ? DataMgr::Instance()->ChallengeLevels() : DataMgr::Instance()->GameLevels();
    return m.maps.empty() ? nullptr : &m;
}

const LevelData* Pick(const MapData* map, int wanted, int* recordIndex, const char* what) {
    if (!map || map->maps.empty()) {
        engine::Log::Error("No {} level list is loaded", what);
        return nullptr;
    }
    int count = static_cast<int>(map->maps.size());
    int index = wanted < 0 ? 0 : wanted;
    if (index >= count) {
        engine::Log::Error("The {} level list has {} records; record {} is played as record {}", what, count,
                           index, index % count);
        // With 12 records, a wanted index of 14 is played as 14 % 12 = 2.
        index %= count;
    }
    if (recordIndex) *recordIndex = index;
    return &map->maps[static_cast<std::size_t>(index)];
}

}  // namespace

std::shared_ptr<const MapData> Load(const std::string& path, std::string& error) {
    auto loaded = LoadMapData(path);
    if (!loaded) {
        error = loaded.Error();
        return nullptr;
    }
    if (loaded.Value().maps.empty()) {
        error = path + ": the file holds no level records";
        return nullptr;
    }
    auto faults = ValidateMapData(loaded.Value(), path);
    if (!faults.empty()) {
        error = faults.front();
        return nullptr;
    }
    return std::make_shared<const MapData>(std::move(loaded).Value());
}

void Use(std::shared_ptr<const MapData> normal, std::shared_ptr<const MapData> challenge) {
    g_normal = std::move(normal);
    g_challenge = std::move(challenge);
}

void Clear() {
    g_normal.reset();
    g_challenge.reset();
}

const MapData* Normal() {
    return g_normal ? g_normal.get() : FromDataMgr(false);
}
const MapData* Challenge() {
    return g_challenge ? g_challenge.get() : FromDataMgr(true);
}

int NormalCount() {
    return Normal() ? static_cast<int>(Normal()->maps.size()) : 0;
}
int ChallengeCount() {
    return Challenge() ? static_cast<int>(Challenge()->maps.size()) : 0;
}

const LevelData* NormalRecord(int level, int* recordIndex) {
    return Pick(Normal(), BoardMath::RecordIndexForLevel(level), recordIndex, "normal");
}

// 299 maps to itself, 300 to 0 % 250 + 50 = 50, 549 to 249 + 50 = 299, and 550 to 50 again.
const LevelData* ChallengeRecord(int challengeLevel, int* recordIndex) {
    // Challenge numbers past the list reuse records 50..299.
    int index = challengeLevel <= 299 ? challengeLevel : (challengeLevel - 300) % 250 + 50;
    return Pick(Challenge(), index, recordIndex, "challenge");
}

}  // namespace Velloran::LevelFiles
