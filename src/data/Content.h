#pragma once

#include <string_view>

#include "engine/io/Result.h"

namespace Velloran {

class PlayerDataSO;

// Text resources of the game's data catalogues.
inline constexpr const char* SKINS_RESOURCE = "data/skins";
inline constexpr const char* BOOSTERS_RESOURCE = "data/boosters";
inline constexpr const char* CHALLENGE_REWARDS_RESOURCE = "data/challenge_rewards";

// Fills the progress object's content from the catalogue texts: the cat catalogue and unlock
// order, the branch and theme catalogues, the eight boosters and the challenge reward table.
// Checks what the progress code relies on (three cat skins per colour grouped by colour, the
// unlock order naming cat skins, branch and theme catalogues longer than the unlock order, unique
// asset names, sane numbers: prices up to a million coins). On failure the error names the catalogue and the
// entry, and `progress` is left as it was.
engine::Status LoadContent(PlayerDataSO& progress, std::string_view skinsJson, std::string_view boostersJson,
                           std::string_view rewardsJson);
// The same from the text resources above.
engine::Status LoadContentFromResources(PlayerDataSO& progress);

// Registers the "DataManager" template: a data manager whose progress carries the catalogues.
void RegisterDataManagerTemplate();

}  // namespace Velloran
