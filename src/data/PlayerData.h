#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Enums.h"
#include "data/SkinStatus.h"

namespace Velloran {

class PlayerDataSO;

// The save record of the progress: what "/user.data" holds, member for member.
class PlayerData {
public:
    struct SaleSkin {
        std::string Name;      // asset name of the skin
        float Percentage = 0;  // discount in percent
        bool operator==(const SaleSkin&) const = default;
    };

    int Coin = 0;
    int CurrentLevel = 0;
    int ChallengeLevel = 0;
    int ChallengeRewardIndex = 0;
    int UnlockedLevel = 0;
    int SkinUnlockingIndex = 0;
    int CurrentDay = 0;
    int AdWatched = 0;
    std::vector<int> BoosterItemUsages = std::vector<int>(GAME_MODE_COUNT, 0);
    int BoosterBranchUsage = 0;
    int BoosterUndoUsage = 0;
    int BoosterSkipUsage = 0;
    std::vector<SkinStatus> BranchInventory;
    std::vector<SkinStatus> CatInventory;
    std::vector<SkinStatus> ThemeInventory;
    std::vector<SaleSkin> SaleBranches;
    std::vector<SaleSkin> SaleCats;
    std::vector<SaleSkin> SaleThemes;

    // Progress to record, just before a save.
    void LoadData(const PlayerDataSO& progress);
    // Record to progress, after a successful load.
    void UnloadData(PlayerDataSO& progress) const;
    void LogSaleSkins(const PlayerDataSO& progress) const;

    bool operator==(const PlayerData&) const = default;
};

// A save text that is not a record this game can use. The message names the member and the fault.
struct SaveFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Compact UTF-8 JSON, members in the record's order.
std::string ToJsonText(const PlayerData& data);
// Parses a record: members missing keep their defaults, unknown members are ignored, "IsSaleable"
// is not read. Throws SaveFormatError for a text that is no record at all (bad JSON, null, not an
// object). A bad member is repaired instead: out of range it takes the nearest valid value, of the
// wrong type its default (a flag written as 1 is true, a CurrentDay that is no weekday becomes -1,
// a booster list of the wrong length is cut or filled with 0). Each repair adds a line naming the
// member to `repairs`.
void FromJsonText(std::string_view text, PlayerData& out, std::vector<std::string>* repairs = nullptr);

// A record as read from a file, with the repairs its members needed.
struct StoredPlayerData {
    PlayerData Record;
    std::vector<std::string> Repairs;
};
void FromJsonText(std::string_view text, StoredPlayerData& out);

}  // namespace Velloran
