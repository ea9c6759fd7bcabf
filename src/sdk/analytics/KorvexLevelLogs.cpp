/*
 * Builds the parameter lists of level, booster, score, time and tutorial events.
 * KorvexLogLevelStart has effects of its own: it can set user properties and the stored level and
 * mode, and it marks milestone levels in preferences. Its list is therefore best built once per
 * start, since a second build can lack the lifetime value. The other events only copy their
 * fields.
 */
#include "sdk/analytics/KorvexLevelLogs.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ParseAll.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/kernel/ParameterValueRetriever.h"

using namespace KorvexParams;
using P = ParameterEnum;

Korvex::LogParameters KorvexLogLevelStart::GetParameters() {
    if (setUserProperty) {
        KorvexAnalyticTracker::SetUserProperty(ToString(UserPropertyName::level), level);
        KorvexAnalyticTracker::SetUserProperty(ToString(UserPropertyName::mode), mode);
        // The user property takes the level as text, but the stored level needs a whole number.
        // For a level such as "boss" the error is logged, the stored level is not touched, and the
        // mode and the event still go on.
        if (auto parsed = engine::ParseAll<int>(level))
            DummyLogParameterValueRetriever::SetLevel(*parsed);
        else
            engine::Log::Error("level_start: level \"{}\" is not a whole number", level);
        DummyLogParameterValueRetriever::SetMode(mode);
    }
    Korvex::LogParameters list;
    Text(list, P::level, level);
    OptionalText(list, P::mode, mode);
    // The level is compared as text: "10" is a milestone, "010" is not. The first classic start of
    // level 10 finds log_iaa_iap_level_10 at 0, sets it to 1 and adds the lifetime value; later
    // starts find 1 and add nothing.
    if (mode == "classic") {
        bool milestone = std::any_of(std::begin(MILESTONE_LEVELS), std::end(MILESTONE_LEVELS),
                                     [&](int m) { return level == std::to_string(m); });
        std::string key = MILESTONE_KEY_PREFIX + level;
        if (milestone && engine::Preferences::GetInt(key, 0) == 0) {
            engine::Preferences::SetInt(key, 1);
            list.emplace_back(P::kx_ltv_iaa,
                              engine::Preferences::GetFloat(KorvexAnalyticTracker::LTV_KEY, 0.0f));
        }
    }
    return list;
}

Korvex::LogParameters KorvexLogLevelEnd::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::level, level);
    OptionalText(list, P::mode, mode);
    Int(list, P::use_booster_count, use_booster_count);
    Int(list, P::play_time, play_time);
    Int(list, P::move_count, move_count);
    OptionalInt(list, P::score, score);
    OptionalInt(list, P::highest_score, highest_score);
    Flag(list, P::success, success);
    Flag(list, P::is_first_play, is_first_play);
    if (!success) Text(list, P::lose_cause, lose_cause);
    return list;
}

Korvex::LogParameters KorvexLogLevelUp::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::level, level);
    OptionalText(list, P::character, character);
    return list;
}

Korvex::LogParameters KorvexLogUseBooster::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::name, name);
    Text(list, P::level, level);
    OptionalText(list, P::mode, mode);
    return list;
}

Korvex::LogParameters KorvexLogPostScore::GetParameters() {
    Korvex::LogParameters list;
    Int(list, P::score, score);
    Text(list, P::level, level);
    OptionalText(list, P::mode, mode);
    return list;
}

Korvex::LogParameters KorvexLogSpentTime::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::placement, placement);
    // A float holds whole milliseconds exactly up to 16777216, about 4.7 hours; longer times may
    // be rounded.
    list.emplace_back(P::time_msec, static_cast<float>(time_msec));
    return list;
}

template <class Self, EventNameEnum Name>
Korvex::LogParameters KorvexLogTutorial<Self, Name>::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::placement, placement);
    return list;
}

// The tutorial template gets its compiled bodies from these two lines; a third tutorial event
// would need its own.
template class KorvexLogTutorial<KorvexLogTutorialBegin, EventNameEnum::tutorial_begin>;
template class KorvexLogTutorial<KorvexLogTutorialComplete, EventNameEnum::tutorial_complete>;
