// The level lists' side of the data manager.
#include <stdexcept>

#include "data/DataMgr.h"
#include "data/Helper.h"
#include "data/LevelData.h"
#include "engine/core/Log.h"
#include "engine/io/Tasks.h"

namespace Velloran {

// Parses and validates into a local result and moves it to `out` at the very end, so `out` is
// unchanged when this throws. Only the first validation fault is reported.
void FromJsonText(std::string_view text, MapData& out) {
    auto parsed = ParseMapData(text, "level list");
    if (!parsed) throw std::runtime_error(parsed.Error());
    // A list with a record the game cannot lay out or win is as unusable as one that does not parse.
    if (auto faults = ValidateMapData(parsed.Value(), "level list"); !faults.empty())
        throw std::runtime_error(faults.front());
    out = std::move(parsed).Value();
}

// Data is never null, so the getters below can dereference it before any list has loaded.
NewGameLevel::NewGameLevel() : Data(std::make_shared<MapData>()) {}

// The reference is into the current list. A finished load replaces that list, so do not keep the
// reference across one.
const MapData& DataMgr::GameLevels() const {
    return *_gameLevels.Data;
}
const MapData& DataMgr::ChallengeLevels() const {
    return *_challengeLevels.Data;
}

std::shared_ptr<const LoadOperation> DataMgr::LoadDataAsync() {
    return LoadLevels(_gameLevels, LEVELS_RESOURCE, "LoadDataAsync", "LoadLevelDataAsync");
}
std::shared_ptr<const LoadOperation> DataMgr::LoadChallengeDataAsync() {
    return LoadLevels(_challengeLevels, CHALLENGE_LEVELS_RESOURCE, "LoadChallengeDataAsync",
                      "LoadChallengeLevelDataAsync");
}
// Same load as LoadDataAsync; the empty outer name only leaves out the outer pair of timing lines.
std::shared_ptr<const LoadOperation> DataMgr::LoadLevelDataAsync() {
    return LoadLevels(_gameLevels, LEVELS_RESOURCE, "", "LoadLevelDataAsync");
}
std::shared_ptr<const LoadOperation> DataMgr::LoadChallengeLevelDataAsync() {
    return LoadLevels(_challengeLevels, CHALLENGE_LEVELS_RESOURCE, "", "LoadChallengeLevelDataAsync");
}

// Chains two tasks, reading the text and then parsing it, and reports both through one
// LoadOperation. `outer` and `inner` serve only as labels in the timing log.
std::shared_ptr<const LoadOperation> DataMgr::LoadLevels(NewGameLevel& holder, const char* resource,
                                                         std::string outer, std::string inner) {
    auto op = std::make_shared<LoadOperation>();
    if (!outer.empty()) LogTime(outer + " Start: ");
    LogTime(inner + " Start: ");
    // Shared by both stages, so a read error and a parse error end the same way. Error is filled
    // in before Done, which is what a waiting caller checks.
    auto fail = [op, name = std::string(resource)](std::exception_ptr e) {
        op->Faulted = true;
        op->Error = engine::TaskErrorMessage(e);
        op->Done = true;
        engine::Log::Error("Could not load the level list \"{}\": {}", name, op->Error);
    };
    // The holder is picked now, before the parse: a later load into the other list cannot swap them.
    Korvex::Helper::LoadTextAssetFromResourceAsync(resource).Then(
        *this,
        [this, op, &holder, fail, outer, inner](std::string& text) {
            DeserializeAsync<MapData>(std::move(text))
                .Then(
                    *this,
                    [this, op, &holder, outer, inner](MapData& data) {
                        // The holder changes only here, after a complete parse, and gets a whole
                        // new list; the old one is not edited in place.
                        holder.Data = std::make_shared<const MapData>(std::move(data));
                        LogTime(inner + " End: ");
                        if (!outer.empty()) LogTime(outer + " End: ");
                        op->Done = true;
                    },
                    fail);
        },
        fail);
    return op;
}

void DataMgr::LoadData() {
    // Goes first: if the level list cannot be read this throws and the progress is left unloaded.
    LoadGameData();
    LoadPlayerData();
}

void DataMgr::LoadGameData() {
    // The helper strips ".json" again, so "data/levels.json" is looked up as "data/levels".
    std::string text = Korvex::Helper::LoadTextFileFromResource(std::string(LEVELS_RESOURCE) + ".json");
    MapData data;
    // Parsed into a local, so a throw leaves the previous level list in use.
    FromJsonText(text, data);
    _gameLevels.Data = std::make_shared<const MapData>(std::move(data));
}

}  // namespace Velloran
