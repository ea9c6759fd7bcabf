#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/analytics/LogParameter.h"

// A typed analytics event. Post() sends it, with the reachability and any extra parameters after
// its own, or keeps a copy in the not-ready queue until the pipeline may send typed events
// (KorvexAnalyticTracker::FirebaseReady).
class BaseKorvexAnalyticLog {
public:
    // Numbers holding this are left out of the parameters where the event says "optional".
    static constexpr int UNSET = INT_MIN;

    virtual ~BaseKorvexAnalyticLog() = default;

    // The attribution flag given to Post() when the event was queued.
    bool PostAf = false;

    // The event's own parameters, in order. Some events keep bookkeeping here (the last screen),
    // so it runs when the event is sent, not when it is queued.
    virtual Korvex::LogParameters GetParameters() = 0;
    virtual std::string_view EventName() const = 0;
    virtual void Post(bool logAf);
    // The attribution copy: every key with its text (none for numbers and flags).
    virtual void LogAf(const Korvex::LogParameters& list);

    virtual std::unique_ptr<BaseKorvexAnalyticLog> Clone() const = 0;

protected:
    // Appended after the event's own parameters.
    Korvex::LogParameters _extra;
};

// The shape every event class shares: its name, its copy for the queue, its extra parameters.
template <class Self, EventNameEnum Name>
class KorvexAnalyticLog : public BaseKorvexAnalyticLog {
public:
    std::string_view EventName() const override { return ToString(Name); }
    std::unique_ptr<BaseKorvexAnalyticLog> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    Self& SetExtraParameter(Korvex::LogParameters extra) {
        _extra = std::move(extra);
        return static_cast<Self&>(*this);
    }
};

// Building parameter lists: "optional" ones are left out when empty or UNSET.
namespace KorvexParams {

void Text(Korvex::LogParameters& list, ParameterEnum key, const std::string& value);
void OptionalText(Korvex::LogParameters& list, ParameterEnum key, const std::string& value);
void Int(Korvex::LogParameters& list, ParameterEnum key, int value);
void OptionalInt(Korvex::LogParameters& list, ParameterEnum key, int value);
// "true" or "false" as text, as the back ends read these flags.
void Flag(Korvex::LogParameters& list, ParameterEnum key, bool value);

}  // namespace KorvexParams
