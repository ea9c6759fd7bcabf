#include "shell/EventTracking.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAppLogs.h"
#include "sdk/analytics/KorvexLevelLogs.h"
#include "sdk/kernel/Kernel.h"

namespace Velloran {
namespace {

// The analytics front, or null when there is no SDK kernel (a board without the boot scene: tests,
// tools), which drops what it was asked with a line.
FireBaseController* Firebase(std::string_view what) {
    auto* firebase = Kernel::ResolveDirty<FireBaseController>();
    if (!firebase) engine::Log::Info("EventTracking: no analytics service; {} is dropped", what);
    return firebase;
}

template <class... A>
void TestLine(fmt::format_string<A...> f, A&&... args) {
    engine::Log::Info("EventTracking: {}", fmt::format(f, std::forward<A>(args)...));
}

template <std::size_t N>
bool In(const std::array<int, N>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

void SendUntyped(const char* eventName, const std::string& action) {
    if (EventTracking::isTestLevel()) return;
    if (auto* firebase = Firebase(eventName)) firebase->LogEvent(eventName, "action", action);
}

template <class Log>
void PostCurrency(const char* kind, const std::string& name, double value, const std::string& placement,
                  const std::string& itemType, const std::string& itemId) {
    Log log;
    log.virtual_currency_name = name;
    log.value = value;
    if (!placement.empty()) log.placement = placement;
    if (!itemType.empty()) log.item_type = itemType;
    if (!itemId.empty()) log.item_id = itemId;
    if (EventTracking::isTestLevel()) {
        nlohmann::ordered_json j = {{"virtual_currency_name", log.virtual_currency_name},
                                    {"value", log.value},
                                    {"placement", log.placement},
                                    {"item_type", log.item_type},
                                    {"item_id", log.item_id}};
        TestLine("{} {}", kind, j.dump());
        return;
    }
    log.Post(false);
}

}  // namespace

bool EventTracking::isTestLevel() {
    return engine::Preferences::GetInt(TEST_KEY, 0) == 1;
}

std::string EventTracking::MilestoneEventName(int level) {
    return fmt::format("start_level_{:03}", level);
}

void EventTracking::LogEventGameStart(int level) {
    SetUserLevelProperty(level);
    if (isTestLevel()) {
        TestLine("LogEventGameStart {}", level);
        return;
    }
    KorvexLogLevelStart log;
    log.level = std::to_string(level);
    log.Post(false);
    SetUserLevelProperty(level);
}

void EventTracking::SetUserLevelProperty(int value) {
    SetUserProperty(std::string(ToString(UserPropertyName::level)), std::to_string(value));
}

void EventTracking::SetUserProperty(const std::string& property, const std::string& value) {
    if (auto* firebase = Firebase("a user property")) firebase->SetUserProperty(property, value);
}

void EventTracking::LogEventLevelUp(int level) {
    if (isTestLevel()) {
        TestLine("LogEventLevelUp {}", level);
        return;
    }
    KorvexLogLevelUp log;
    log.level = std::to_string(level);
    log.character = "user";
    log.Post(false);
}

void EventTracking::LogEventGameWin(int level, int use_booster_count, int move_count, int play_time,
                                    bool is_first_play) {
    if (isTestLevel()) {
        TestLine("LogEventGameWin {} {} {} {} {}", level, use_booster_count, move_count, play_time,
                 is_first_play);
        return;
    }
    KorvexLogLevelEnd log;
    log.level = std::to_string(level);
    log.use_booster_count = use_booster_count;
    log.play_time = play_time;
    log.move_count = move_count;
    log.success = true;
    log.is_first_play = is_first_play;
    log.Post(false);
}

void EventTracking::LogEventGameLose(int level, int use_booster_count, const std::string& lose_cause,
                                     int move_count, int play_time, bool is_first_play) {
    if (isTestLevel()) {
        TestLine("LogEventGameLose {} {} {} {} {} {}", level, use_booster_count, lose_cause, move_count,
                 play_time, is_first_play);
        return;
    }
    KorvexLogLevelEnd log;
    log.level = std::to_string(level);
    log.use_booster_count = use_booster_count;
    log.play_time = play_time;
    log.move_count = move_count;
    log.success = false;
    log.is_first_play = is_first_play;
    log.lose_cause = lose_cause;
    log.Post(false);
}

void EventTracking::LogEventUseBooster(int level, const std::string& name) {
    if (isTestLevel()) {
        TestLine("LogEventUseBooster {} {}", level, name);
        return;
    }
    KorvexLogUseBooster log;
    log.name = name;
    log.level = std::to_string(level);
    log.Post(false);
}

void EventTracking::LogEventClickIconShortcut(const std::string& shortcutName) {
    if (isTestLevel()) {
        TestLine("LogEventClickIconShortcut {}", shortcutName);
        return;
    }
    KorvexLogClickIconShortcut log;
    log.shortcut = shortcutName;
    log.Post(false);
}

void EventTracking::LogEventShowClaimProgress(const std::string& action) {
    SendUntyped("show_claim_progress", action);
}

void EventTracking::LogEventShowClaimEvent(const std::string& action) {
    SendUntyped("show_claim_event", action);
}

void EventTracking::LogEventShowClaimBooster(const std::string& action) {
    SendUntyped("show_claim_booster", action);
}

void EventTracking::LogEventShowMiniGame(const std::string& action) {
    SendUntyped("show_mini_game", action);
}

void EventTracking::LogEventShowRate(ShowRateAction action, ShowRateOpenBy popupRatingOpenBy) {
    if (isTestLevel()) {
        engine::Log::Info("ShowRateAction: {} ShowRateOpenBy: {}", ToString(action),
                          ToString(popupRatingOpenBy));
        return;
    }
    KorvexLogShowRate log;
    log.open_by = popupRatingOpenBy;
    log.action = action;
    log.Post(false);
}

void EventTracking::LogEventTutorialStart(const std::string& phase) {
    if (isTestLevel()) {
        TestLine("LogEventTutorialStart {}", phase);
        return;
    }
    KorvexLogTutorialBegin log;
    log.placement = phase;
    log.Post(false);
}

void EventTracking::LogEventTutorialFinish(const std::string& phase) {
    if (isTestLevel()) {
        TestLine("LogEventTutorialFinish {}", phase);
        return;
    }
    KorvexLogTutorialComplete log;
    log.placement = phase;
    log.Post(false);
}

void EventTracking::LogEventShowShop(const std::string& action) {
    if (isTestLevel()) return;
    KorvexLogClickShop log;
    log.action = action;
    log.Post(false);
}

void EventTracking::LogLevelFirebase(int level) {
    if (!In(LOG_LEVELS_FB, level)) return;
    if (isTestLevel()) {
        TestLine("LogLevelFirebase {}", level);
        return;
    }
    std::string name = MilestoneEventName(level);
    if (auto* firebase = Firebase(name)) firebase->LogEvent(name);
}

void EventTracking::LogLevelAppFlyer(int level) {
    if (!In(LOG_LEVELS_AF, level)) return;
    if (isTestLevel()) {
        TestLine("LogLevelAppFlyer {}", level);
        return;
    }
    AppFlyerController::SendEvent(MilestoneEventName(level));
}

void EventTracking::LogEventAppflyer(const std::string& event_name) {
    if (isTestLevel()) {
        TestLine("LogEventAppflyer {}", event_name);
        return;
    }
    AppFlyerController::SendEvent(event_name);
}

void EventTracking::LogEventAppflyerShowInter(const std::string& placement) {
    if (isTestLevel()) {
        TestLine("LogEventAppflyerShowInter {}", placement);
        return;
    }
    AppFlyerController::SendEvent("show_interstitial", {{"placement", placement}});
}

void EventTracking::LogEventAppflyerShowVideoBooster() {
    if (isTestLevel()) {
        TestLine("LogEventAppflyerShowVideoBooster");
        return;
    }
    AppFlyerController::SendEvent("video_rewarded_booster");
}

void EventTracking::SetCurrentScreenName(const std::string& screenName, const std::string& screenClass) {
    if (isTestLevel()) {
        TestLine("SetCurrentScreenName {} {}", screenName, screenClass);
        return;
    }
    KorvexLogScreenView log;
    log.screen_name = screenName;
    log.screen_class = screenClass.empty() ? screenName : screenClass;
    log.Post(false);
}

void EventTracking::EarnVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                        const std::string& placement, const std::string& itemType,
                                        const std::string& itemId) {
    PostCurrency<KorvexLogEarnVirtualCurrency>("EarnVirtualCurrency", virtualCurrencyName, value, placement,
                                               itemType, itemId);
}

void EventTracking::SpendVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                         const std::string& placement, const std::string& itemType,
                                         const std::string& itemId) {
    PostCurrency<KorvexLogSpendVirtualCurrency>("SpendVirtualCurrency", virtualCurrencyName, std::abs(value),
                                                placement, itemType, itemId);
}

}  // namespace Velloran
