/*
 * Turns game moments into analytics events and sends them to Firebase, to AppsFlyer or through
 * typed log records that post themselves. Most calls first ask isTestLevel, and on a test device
 * they write a log line or stay silent instead of sending. Typed events mostly run through
 * PostTyped, currency events through PostCurrency, and events with a bare name through
 * SendUntyped. The only state consulted here is the stored test flag and the kernel's Firebase
 * service. User properties and the tutorial automation records ignore the test flag.
 */
#include "shell/EventTracking.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Commands.h"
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
    // The service is looked up on each call and not kept here, so callers must check the pointer
    // every time.
    auto* firebase = Kernel::ResolveDirty<FireBaseController>();
    if (!firebase) engine::Log::Info("EventTracking: no analytics service; {} is dropped", what);
    return firebase;
}

template <class... A>
void TestLine(fmt::format_string<A...> f, A&&... args) {
    // The finished text goes in as an argument of "{}", not as a format, so braces in it, such as
    // the JSON from PostCurrency, are not parsed a second time.
    engine::Log::Info("EventTracking: {}", fmt::format(f, std::forward<A>(args)...));
}

// Posts the typed event `fill` sets up, without an attribution copy; on a test device writes the
// call and its arguments to the log instead.
template <class Log, class Fill, class... A>
void PostTyped(std::string_view call, Fill fill, const A&... args) {
    if (EventTracking::isTestLevel()) {
        // The fold puts a space before each argument: level 12 and name "bomb" in
        // LogEventUseBooster give "LogEventUseBooster 12 bomb". Booleans print as true or false.
        TestLine("{}{}", call, (std::string() + ... + fmt::format(" {}", args)));
        return;
    }
    Log log;
    // The callback finishes before PostTyped returns, so the lambdas below can capture their
    // caller's parameters by reference. It does not run on a test device, which is why the
    // arguments are also passed separately for the log line.
    fill(log);
    log.Post(false);
}

// Fills the fields that a win and a loss share; the cause of a loss is left to the caller.
// Boosters, moves and seconds are neighbouring ints, so swapping two of them still compiles and
// would only show up as wrong figures.
void LevelEnd(KorvexLogLevelEnd& log, int level, int boosters, int moves, int seconds, bool firstPlay,
              bool success) {
    log.level = std::to_string(level);
    log.use_booster_count = boosters;
    log.play_time = seconds;
    log.move_count = moves;
    log.success = success;
    log.is_first_play = firstPlay;
}

// N is deduced from the array, so the Firebase and AppsFlyer level lists can differ in length.
template <std::size_t N>
bool In(const std::array<int, N>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

void SendUntyped(const char* eventName, const std::string& action) {
    // Unlike PostTyped, this leaves no log line on a test device. The check comes before the
    // service lookup, so no "dropped" line appears there either.
    if (EventTracking::isTestLevel()) return;
    if (auto* firebase = Firebase(eventName)) firebase->LogEvent(eventName, "action", action);
}

// Fills the record before looking at the test flag, so the test line shows the fields as they
// would be posted, not the raw arguments.
template <class Log>
void PostCurrency(const char* kind, const std::string& name, double value, const std::string& placement,
                  const std::string& itemType, const std::string& itemId) {
    Log log;
    log.virtual_currency_name = name;
    log.value = value;
    // An empty argument leaves the field at the record's own default instead of overwriting it;
    // the same holds for the two fields below.
    if (!placement.empty()) log.placement = placement;
    if (!itemType.empty()) log.item_type = itemType;
    if (!itemId.empty()) log.item_id = itemId;
    if (EventTracking::isTestLevel()) {
        // ordered_json keeps the keys in the order written here, where the plain json type would
        // sort them.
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
    // A missing key reads as 0, and only exactly 1 turns test mode on. The flag is read again on
    // every call, so a change applies from the next event.
    return engine::Preferences::GetInt(TEST_KEY, 0) == 1;
}

std::string EventTracking::MilestoneEventName(int level) {
    // Pads with zeros to at least three digits and never cuts: 5 gives "start_level_005", 120
    // gives "start_level_120" and 1000 gives "start_level_1000". Both milestone senders use it, so
    // their names match.
    return fmt::format("start_level_{:03}", level);
}

void EventTracking::LogEventGameStart(int level) {
    // Placed ahead of the test check, so the level property is updated on a test device as well,
    // and before the start event is posted.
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
    // There is no test check here; only a missing service stops the property from being set.
    if (auto* firebase = Firebase("a user property")) firebase->SetUserProperty(property, value);
}

void EventTracking::LogEventLevelUp(int level) {
    PostTyped<KorvexLogLevelUp>(
        "LogEventLevelUp",
        [&](auto& log) {
            log.level = std::to_string(level);
            log.character = "user";
        },
        level);
}

void EventTracking::LogEventGameWin(int level, int use_booster_count, int move_count, int play_time,
                                    bool is_first_play) {
    PostTyped<KorvexLogLevelEnd>(
        "LogEventGameWin",
        [&](auto& log) {
            LevelEnd(log, level, use_booster_count, move_count, play_time, is_first_play, true);
        },
        level, use_booster_count, move_count, play_time, is_first_play);
}

void EventTracking::LogEventGameLose(int level, int use_booster_count, const std::string& lose_cause,
                                     int move_count, int play_time, bool is_first_play) {
    PostTyped<KorvexLogLevelEnd>(
        "LogEventGameLose",
        [&](auto& log) {
            LevelEnd(log, level, use_booster_count, move_count, play_time, is_first_play, false);
            // Added after the shared fields. In the test line the cause stands third, after the
            // booster count, as in this method's own parameter order.
            log.lose_cause = lose_cause;
        },
        level, use_booster_count, lose_cause, move_count, play_time, is_first_play);
}

void EventTracking::LogEventUseBooster(int level, const std::string& name) {
    PostTyped<KorvexLogUseBooster>(
        "LogEventUseBooster",
        [&](auto& log) {
            log.name = name;
            log.level = std::to_string(level);
        },
        level, name);
}

void EventTracking::LogEventClickIconShortcut(const std::string& shortcutName) {
    PostTyped<KorvexLogClickIconShortcut>(
        "LogEventClickIconShortcut", [&](auto& log) { log.shortcut = shortcutName; }, shortcutName);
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
        // The log line needs the enums as text, while the record below takes the enum values
        // themselves.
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
    // Every lesson's start and end passes here (the story, the guided moves, the booster and mode
    // lessons), so QA scripts follow them from one kind of event.
    engine::automation::Record("tutorial", {{"name", phase}, {"event", "begin"}});
    // The automation record above is made before the test check inside PostTyped, so scripts see
    // the lesson on a test device too.
    PostTyped<KorvexLogTutorialBegin>(
        "LogEventTutorialStart", [&](auto& log) { log.placement = phase; }, phase);
}

void EventTracking::LogEventTutorialFinish(const std::string& phase) {
    // Carries the same name as the "begin" record when the caller passes the same phase, which
    // lets a script pair the two.
    engine::automation::Record("tutorial", {{"name", phase}, {"event", "end"}});
    PostTyped<KorvexLogTutorialComplete>(
        "LogEventTutorialFinish", [&](auto& log) { log.placement = phase; }, phase);
}

void EventTracking::LogEventShowShop(const std::string& action) {
    if (isTestLevel()) return;
    KorvexLogClickShop log;
    log.action = action;
    log.Post(false);
}

void EventTracking::LogLevelFirebase(int level) {
    // The list is checked first, so a level outside it leaves no trace, not even a test line.
    if (!In(LOG_LEVELS_FB, level)) return;
    if (isTestLevel()) {
        TestLine("LogLevelFirebase {}", level);
        return;
    }
    std::string name = MilestoneEventName(level);
    if (auto* firebase = Firebase(name)) firebase->LogEvent(name);
}

void EventTracking::LogLevelAppFlyer(int level) {
    // AppsFlyer has its own level list, so a level may be reported to one service and not to the
    // other.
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
    // The name is sent as given, with no level filter or padding.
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
    PostTyped<KorvexLogScreenView>(
        "SetCurrentScreenName",
        [&](auto& log) {
            log.screen_name = screenName;
            // An empty class falls back to the screen name: "Home" with "" is posted as "Home" for
            // both. The test line shows the raw arguments, so the class stays blank there.
            log.screen_class = screenClass.empty() ? screenName : screenClass;
        },
        screenName, screenClass);
}

void EventTracking::EarnVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                        const std::string& placement, const std::string& itemType,
                                        const std::string& itemId) {
    // The value keeps its sign here, unlike in SpendVirtualCurrency.
    PostCurrency<KorvexLogEarnVirtualCurrency>("EarnVirtualCurrency", virtualCurrencyName, value, placement,
                                               itemType, itemId);
}

void EventTracking::SpendVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                         const std::string& placement, const std::string& itemType,
                                         const std::string& itemId) {
    // Spending is reported as a positive amount whichever sign the caller uses: -50 and 50 both
    // give 50, and -2.5 gives 2.5. The test line shows the positive amount too.
    PostCurrency<KorvexLogSpendVirtualCurrency>("SpendVirtualCurrency", virtualCurrencyName, std::abs(value),
                                                placement, itemType, itemId);
}

}  // namespace Velloran
