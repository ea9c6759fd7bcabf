#pragma once

#include <string>

namespace Velloran {

class PlayerDataSO;

// The board's calls into the services around it: the progress record and its save, analytics and
// the SDK front. Each records what it was asked for (automation "outbound" events) and forwards
// to its owner where that exists (the data manager); the analytics and SDK calls go on to
// EventTracking and SDKManager once those are built.
namespace Outbound {

// The player's progress the board reads and changes: the one given to UsePlayer, else the data
// manager's, else one kept for the process.
PlayerDataSO& Player();
// Plays on this progress instead of the data manager's (tests, tools); null to stop. Saves are
// then only recorded.
void UsePlayer(PlayerDataSO* player);

// DataMgr.SaveGame()
void SaveGame();

// EventTracking
void LogEventGameStart(int level);
void LogLevelFirebase(int level);
void LogLevelAppFlyer(int level);
void LogEventGameWin(int level, int boosterUsed, int moveCount, int playSeconds, bool firstTime);
void LogEventLevelUp(int level);
void LogEventGameLose(int level, int boosterUsed, const std::string& lostCause, int moveCount,
                      int playSeconds, bool firstTime);
void LogEventUseBooster(int level, const std::string& booster);
void EarnVirtualCurrency(const std::string& name, int amount, const std::string& where,
                         const std::string& what, const std::string& extra);
void LogEventTutorialStart(const std::string& name);
void LogEventTutorialFinish(const std::string& name);

// SDKManager
void LogCoinSpent(int amount, const std::string& reason, const std::string& itemId);
void LogCoinEarned(int amount, const std::string& reason, const std::string& itemId);
void LogScreenView(const std::string& screen);
void ShowInterstitial(const std::string& placement);
std::string LastScreen();

}  // namespace Outbound
}  // namespace Velloran
