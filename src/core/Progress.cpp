#include "core/Progress.h"

#include "data/DataMgr.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"

namespace Velloran::Progress {
namespace {

PlayerDataSO* g_player = nullptr;

}  // namespace

PlayerDataSO& Player() {
    if (g_player) return *g_player;
    if (DataMgr::HasInstance()) return DataMgr::Instance()->PlayerData();
    // Kept for the life of the process, like the data manager's record.
    static auto* fallback = [] {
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
    engine::automation::Record("game", {{"event", "SaveGame"}});
    if (!g_player && DataMgr::HasInstance()) DataMgr::Instance()->SaveGame();
}

}  // namespace Velloran::Progress
