/*
 * Gives the automation driver two commands: one loses the current level, the other raises the
 * shop's close event.
 */
#include "meta/MetaCommands.h"

#include "core/GameMgr.h"
#include "engine/automation/Commands.h"
#include "shell/PopupShop.h"

namespace Velloran {

using engine::automation::CommandError;
using engine::automation::Json;

void RegisterMetaCommands() {
    namespace a = engine::automation;
    a::Register("lose", [](const Json&) {
        if (!GameMgr::HasInstance()) throw CommandError("no game scene");
        auto* game = GameMgr::Instance();
        // Both refusals throw before Lose runs, so they leave the board untouched.
        if (game->IsAnimating()) throw CommandError("the board is busy");
        game->Lose();
        return Json::object();
    });
    a::Register("shop_closed", [](const Json&) {
        // The handler raises the event and hides nothing itself.
        PopupShop::OnShopHidden.Invoke();
        return Json::object();
    });
}

}  // namespace Velloran
