#pragma once

namespace Velloran {

class PlayerDataSO;

// The player's progress as the board reads and changes it, and its save.
namespace Progress {

// The one given to UsePlayer, else the data manager's, else one kept for the process.
PlayerDataSO& Player();
// Plays on this progress instead of the data manager's (tests, tools); null to stop. Saves are
// then only recorded.
void UsePlayer(PlayerDataSO* player);

// DataMgr.SaveGame(), recorded for the automation driver (`game` event "SaveGame").
void SaveGame();

}  // namespace Progress
}  // namespace Velloran
