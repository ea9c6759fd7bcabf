#pragma once

#include <array>
#include <string>

#include "sdk/analytics/AnalyticsNames.h"

namespace Velloran {

// The game's one way into analytics: one operation per game moment, turned into the SDK's typed
// events, untyped events and attribution events. On a test device (preference "IsTest" 1) most
// operations send nothing and write an "EventTracking: " line instead.
class EventTracking {
public:
    // Levels whose first reach sends the analytics and the attribution milestone event.
    static constexpr std::array<int, 14> LOG_LEVELS_FB = {1,  4,  6,  8,  10, 20, 30,
                                                          40, 50, 60, 70, 80, 90, 100};
    static constexpr std::array<int, 4> LOG_LEVELS_AF = {4, 6, 10, 20};
    static constexpr const char* TEST_KEY = "IsTest";

    static bool isTestLevel();

    static void LogEventGameStart(int level);
    static void SetUserLevelProperty(int value);
    static void SetUserProperty(const std::string& property, const std::string& value);
    static void LogEventLevelUp(int level);
    static void LogEventGameWin(int level, int use_booster_count, int move_count, int play_time,
                                bool is_first_play);
    static void LogEventGameLose(int level, int use_booster_count, const std::string& lose_cause,
                                 int move_count, int play_time, bool is_first_play);
    static void LogEventUseBooster(int level, const std::string& name);
    static void LogEventClickIconShortcut(const std::string& shortcutName);
    static void LogEventShowClaimProgress(const std::string& action);
    static void LogEventShowClaimEvent(const std::string& action);
    static void LogEventShowClaimBooster(const std::string& action);
    static void LogEventShowMiniGame(const std::string& action);
    static void LogEventShowRate(ShowRateAction action, ShowRateOpenBy popupRatingOpenBy);
    static void LogEventTutorialStart(const std::string& phase);
    static void LogEventTutorialFinish(const std::string& phase);
    static void LogEventShowShop(const std::string& action);
    static void LogLevelFirebase(int level);
    static void LogLevelAppFlyer(int level);
    static void LogEventAppflyer(const std::string& event_name);
    static void LogEventAppflyerShowInter(const std::string& placement);
    static void LogEventAppflyerShowVideoBooster();
    // "screen_view"; the class is the name when none is given.
    static void SetCurrentScreenName(const std::string& screenName, const std::string& screenClass = {});
    static void EarnVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                    const std::string& placement, const std::string& itemType,
                                    const std::string& itemId);
    // Sent as a positive amount, whatever the sign given.
    static void SpendVirtualCurrency(const std::string& virtualCurrencyName, double value,
                                     const std::string& placement, const std::string& itemType,
                                     const std::string& itemId);

    // The milestone events' name: "start_level_" and the level in three digits.
    static std::string MilestoneEventName(int level);
};

}  // namespace Velloran
