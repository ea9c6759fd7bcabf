/*
 * Records the board's outgoing calls as automation events and lends out the progress record it
 * plays on. The logging functions pack their arguments into a JSON object and hand it to Note,
 * which adds the call's name; LogScreenView also remembers its screen for LastScreen. SaveGame
 * goes further and can forward to the data manager. Player and SaveGame share g_player, which
 * decides whose progress is used and whether a save goes through.
 */
#include "core/Outbound.h"

#include <memory>

#include "data/DataMgr.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/Log.h"

namespace Velloran::Outbound {
namespace {

using engine::automation::Json;

// Borrowed, not owned: whoever passes it to UsePlayer must keep it alive until it is replaced.
// Progress.cpp has its own pointer, so setting this one does not change Progress::Player().
PlayerDataSO* g_player = nullptr;
std::string g_lastScreen = "Ingame";

// Owns its copy of the arguments, so it can add the name and then move the object on; an existing
// "call" entry would be overwritten.
void Note(const char* call, Json args = Json::object()) {
    args["call"] = call;
    engine::automation::Record("outbound", std::move(args));
}

}  // namespace

// The choice is made afresh on each call, so a data manager that appears later takes over from the
// fallback, without the changes made to the fallback.
PlayerDataSO& Player() {
    if (g_player) return *g_player;
    if (DataMgr::HasInstance()) return DataMgr::Instance()->PlayerData();
    // Kept for the life of the process, like the data manager's record.
    static auto* fallback = [] {
        // Created on the first call that finds neither source and never deleted, so references to
        // it stay valid until the process ends.
        auto* p = new PlayerDataSO();
        p->InitData();
        return p;
    }();
    return *fallback;
}

void UsePlayer(PlayerDataSO* player) {
    g_player = player;
}

void SaveGame() {
    Note("DataMgr.SaveGame");
    if (!g_player && DataMgr::HasInstance()) DataMgr::Instance()->SaveGame();
}

void LogEventGameStart(int level) {
    Note("EventTracking.LogEventGameStart", {{"level", level}});
}
void LogLevelFirebase(int level) {
    Note("EventTracking.LogLevelFirebase", {{"level", level}});
}
void LogLevelAppFlyer(int level) {
    Note("EventTracking.LogLevelAppFlyer", {{"level", level}});
}

// playSeconds is recorded under the key "playTime", as in LogEventGameLose, so readers of the
// events must look for that name.
void LogEventGameWin(int level, int boosterUsed, int moveCount, int playSeconds, bool firstTime) {
    Note("EventTracking.LogEventGameWin", {{"level", level},
                                           {"boosterUsed", boosterUsed},
                                           {"moveCount", moveCount},
                                           {"playTime", playSeconds},
                                           {"firstTime", firstTime}});
}
void LogEventLevelUp(int level) {
    Note("EventTracking.LogEventLevelUp", {{"level", level}});
}
void LogEventGameLose(int level, int boosterUsed, const std::string& lostCause, int moveCount,
                      int playSeconds, bool firstTime) {
    Note("EventTracking.LogEventGameLose", {{"level", level},
                                            {"boosterUsed", boosterUsed},
                                            {"lostCause", lostCause},
                                            {"moveCount", moveCount},
                                            {"playTime", playSeconds},
                                            {"firstTime", firstTime}});
}
void LogEventUseBooster(int level, const std::string& booster) {
    Note("EventTracking.LogEventUseBooster", {{"level", level}, {"booster", booster}});
}
void EarnVirtualCurrency(const std::string& name, int amount, const std::string& where,
                         const std::string& what, const std::string& extra) {
    Note("EventTracking.EarnVirtualCurrency",
         {{"name", name}, {"amount", amount}, {"where", where}, {"what", what}, {"extra", extra}});
}
void LogEventTutorialStart(const std::string& name) {
    Note("EventTracking.LogEventTutorialStart", {{"name", name}});
}
void LogEventTutorialFinish(const std::string& name) {
    Note("EventTracking.LogEventTutorialFinish", {{"name", name}});
}

void LogCoinSpent(int amount, const std::string& reason, const std::string& itemId) {
    Note("SDKManager.LogCoinSpent", {{"amount", amount}, {"reason", reason}, {"itemId", itemId}});
}
void LogCoinEarned(int amount, const std::string& reason, const std::string& itemId) {
    Note("SDKManager.LogCoinEarned", {{"amount", amount}, {"reason", reason}, {"itemId", itemId}});
}
void LogScreenView(const std::string& screen) {
    g_lastScreen = screen;
    Note("SDKManager.LogScreenView", {{"screen", screen}});
}
void ShowInterstitial(const std::string& placement) {
    Note("SDKManager.ShowInterstitial", {{"placement", placement}});
}
std::string LastScreen() {
    return g_lastScreen;
}

}  // namespace Velloran::Outbound
