#pragma once

#include <cstdint>
#include <string>

#include "sdk/analytics/BaseKorvexAnalyticLog.h"

// Typed events of play: levels, boosters, scores, time and tutorials. Fields are named as the
// parameters they become.

class KorvexLogLevelStart : public KorvexAnalyticLog<KorvexLogLevelStart, EventNameEnum::level_start> {
public:
    // Levels whose first "classic" start of the installation carries the lifetime value.
    static constexpr int MILESTONE_LEVELS[] = {4, 6, 10, 15, 20, 30, 40, 50};
    static constexpr const char* MILESTONE_KEY_PREFIX = "log_iaa_iap_level_";

    std::string level;
    std::string mode;
    // Also make level and mode the user's properties (and the stored level for level-based values).
    bool setUserProperty = false;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogLevelEnd : public KorvexAnalyticLog<KorvexLogLevelEnd, EventNameEnum::level_end> {
public:
    std::string level;
    std::string mode;
    int use_booster_count = 0;
    int play_time = 0;
    int move_count = 0;
    int score = UNSET;
    int highest_score = UNSET;
    bool success = false;
    bool is_first_play = false;
    // Sent only with a loss.
    std::string lose_cause;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogLevelUp : public KorvexAnalyticLog<KorvexLogLevelUp, EventNameEnum::level_up> {
public:
    std::string level;
    std::string character;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogUseBooster : public KorvexAnalyticLog<KorvexLogUseBooster, EventNameEnum::use_booster> {
public:
    std::string name;
    std::string level;
    std::string mode;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogPostScore : public KorvexAnalyticLog<KorvexLogPostScore, EventNameEnum::post_score> {
public:
    int score = 0;
    std::string level;
    std::string mode;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogSpentTime : public KorvexAnalyticLog<KorvexLogSpentTime, EventNameEnum::app_spent_time> {
public:
    std::string placement;
    std::int64_t time_msec = 0;

    Korvex::LogParameters GetParameters() override;
};

// A tutorial's begin or completion; the two events share their field.
template <class Self, EventNameEnum Name>
class KorvexLogTutorial : public KorvexAnalyticLog<Self, Name> {
public:
    std::string placement;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogTutorialBegin
    : public KorvexLogTutorial<KorvexLogTutorialBegin, EventNameEnum::tutorial_begin> {};
class KorvexLogTutorialComplete
    : public KorvexLogTutorial<KorvexLogTutorialComplete, EventNameEnum::tutorial_complete> {};
