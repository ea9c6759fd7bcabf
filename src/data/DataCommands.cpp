/*
 * Registers four automation commands that act on the live DataMgr or on the game's date. Commands
 * that need the manager look it up on every call and throw CommandError when there is none, so
 * registering does not depend on one existing. "save" is the only one that waits, driving the task
 * queue until the write has been reported. "equip" changes the progress in memory, while
 * "advance_days" moves the date source that the daily reset reads.
 */
#include "data/DataCommands.h"

#include <fmt/format.h>

#include "data/DataMgr.h"
#include "data/Inventory.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/DateSource.h"
#include "engine/io/Tasks.h"

namespace Velloran {

using engine::automation::CommandError;
using engine::automation::Json;

// About 270 years either way: far enough for any daily-reset test, and never near the end of an int.
constexpr int MAX_OFFSET_DAYS = 100000;

void RegisterDataCommands() {
    namespace a = engine::automation;
    a::Register("save", [](const Json&) {
        DataMgr* mgr = DataMgr::Instance();
        if (!mgr) throw CommandError("no data manager");
        // Refused up front because a blocked save returns without OnSaveDataFinished, and the loop
        // below would run out its rounds for nothing.
        if (!mgr->CanSave())
            throw CommandError(mgr->ContentError().empty()
                                   ? "saving is off for this run: the save file could not be kept aside"
                                   : "saving is off for this run: the catalogues are unusable (" +
                                         mgr->ContentError() + ")");
        // Before the progress is loaded SaveGame only notes the request, so the command answers
        // "deferred" instead of waiting for a write that has not started.
        if (!mgr->IsPlayerDataReady()) {
            mgr->SaveGame();
            return Json{{"saved", false}, {"deferred", true}};
        }
        bool finished = false;
        // Subscribed before the save starts, so the event cannot be missed. The handler writes to
        // the local `finished`.
        auto sub = DataMgr::OnSaveDataFinished.Subscribe([&] { finished = true; });
        mgr->SaveGame();
        // The write runs on a worker; wait for it without letting game time pass.
        for (int i = 0; i < 1000 && !finished; ++i) {
            engine::Tasks::WaitAll();
            engine::Tasks::DeliverCompleted();
        }
        // A write that failed also ends here, since the manager raises the finished event only on
        // success.
        if (!finished) throw CommandError("the save did not finish");
        return Json{{"saved", true}};
    });
    a::Register("player", [](const Json&) {
        DataMgr* mgr = DataMgr::Instance();
        if (!mgr) throw CommandError("no data manager");
        // Parsed again so that the reply nests the record as an object, not as one quoted string.
        return Json{{"player", Json::parse(mgr->PlayerData().ToJson())}};
    });
    a::Register("advance_days", [](const Json& c) {
        int days = a::IntArg(c, "days", -MAX_OFFSET_DAYS, MAX_OFFSET_DAYS);
        // Each call's step is in range but the sum may not be: an offset of 90000 plus 20000 days
        // gives 110000 and is refused. The check comes before AdvanceDays, so a refused move
        // leaves the date alone.
        long long offset = static_cast<long long>(engine::DateSource::OffsetDays()) + days;
        if (offset < -MAX_OFFSET_DAYS || offset > MAX_OFFSET_DAYS)
            throw CommandError(
                fmt::format("the date would move {} days from today; it stays within {} days either way",
                            offset, MAX_OFFSET_DAYS));
        engine::DateSource::AdvanceDays(days);
        auto now = engine::DateSource::Now();
        return Json{{"offsetDays", engine::DateSource::OffsetDays()},
                    {"date", fmt::format("{:04}-{:02}-{:02}", now.Year, now.Month, now.Day)}};
    });
    a::Register("equip", [](const Json& c) {
        DataMgr* mgr = DataMgr::Instance();
        if (!mgr) throw CommandError("no data manager");
        PlayerDataSO& p = mgr->PlayerData();
        std::string name = a::StringArg(c, "skin");
        BaseSkinSO* skin = nullptr;
        // Cat skins win over branch skins and branch over theme skins when a name occurs twice;
        // the `!skin` test below keeps the first match.
        if (p.CatInventory) skin = p.CatInventory->FindByAssetName(name);
        for (const auto& inv : {p.BranchInventory, p.ThemeInventory})
            if (!skin && inv) skin = inv->FindByAssetName(name);
        if (!skin) throw CommandError(fmt::format("no cat, branch or theme skin is named \"{}\"", name));
        // A developer's shortcut past the shop: the skin is unlocked and owned first.
        bool granted = !skin->Status.IsOwned;
        skin->Status.IsUnlocked = true;
        skin->Status.IsOwned = true;
        // Comes after the flags are set, so the skin is already owned when it is equipped.
        p.EquipSkin(skin);
        return Json{{"skin", name}, {"granted", granted}};
    });
}

}  // namespace Velloran
