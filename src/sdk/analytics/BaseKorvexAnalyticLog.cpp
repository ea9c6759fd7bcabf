/*
 * Sends a typed event to analytics and, on request, to attribution. Post either queues a clone
 * while FirebaseReady is false or builds one parameter list, which each back end receives in its
 * own form. The KorvexParams helpers append single entries to such a list.
 */
#include "sdk/analytics/BaseKorvexAnalyticLog.h"

#include "engine/core/Log.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/analytics/PlatformClients.h"

void BaseKorvexAnalyticLog::Post(bool logAf) {
    if (!KorvexAnalyticTracker::FirebaseReady) {
        engine::Log::Info("Firebase not ready : KorvexAnalyticTracker.FirebaseReady, pust to queued");
        // Set before cloning so that the queued copy carries the flag.
        PostAf = logAf;
        KorvexTrackingHelper::NotReadyQueues.push_back(Clone());
        return;
    }
    Korvex::LogParameters list = GetParameters();
    // The one extra slot is for network_connect_type, added between the event's own parameters and
    // the extra ones.
    list.reserve(list.size() + 1 + _extra.size());
    list.emplace_back("network_connect_type", std::string(ToString(KorvexTrackingHelper::ConnectType())));
    list.insert(list.end(), _extra.begin(), _extra.end());
    PlatformClients::Analytics().LogEvent(EventName(), ClientParams(list));
    if (logAf) LogAf(list);
}

void BaseKorvexAnalyticLog::LogAf(const Korvex::LogParameters& list) {
    PlatformClients::Attribution().SendEvent(EventName(), AttributionValues(list));
}

namespace KorvexParams {

void Text(Korvex::LogParameters& list, ParameterEnum key, const std::string& value) {
    list.emplace_back(key, value);
}

void OptionalText(Korvex::LogParameters& list, ParameterEnum key, const std::string& value) {
    if (!value.empty()) list.emplace_back(key, value);
}

void Int(Korvex::LogParameters& list, ParameterEnum key, int value) {
    list.emplace_back(key, value);
}

void OptionalInt(Korvex::LogParameters& list, ParameterEnum key, int value) {
    // Zero and negative numbers such as -1 are still sent; only INT_MIN is left out.
    if (value != BaseKorvexAnalyticLog::UNSET) list.emplace_back(key, value);
}

void Flag(Korvex::LogParameters& list, ParameterEnum key, bool value) {
    list.emplace_back(key, value ? "true" : "false");
}

}  // namespace KorvexParams
