#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/kernel/BaseService.h"

// The attribution front. Registering hands the client the customer user id and the app's keys and
// starts it; two seconds later it reports initialised, and once the typed pipeline is ready (plus
// three seconds) the customer user id becomes the analytics and crash reporter user id. The first
// conversion data the client reports go to analytics once per installation.
class AppFlyerController : public BaseService {
public:
    static constexpr double INITIALIZE_DELAY = 2.0;
    static constexpr double AFTER_READY_DELAY = 3.0;
    static constexpr const char* CUSTOMER_USER_ID_KEY = "CustomerUserId";
    static constexpr const char* CONVERSION_LOGGED_KEY = "ConversionLogged";
    static constexpr const char* CONVERSION_EVENT = "af_conversion_data";
    static constexpr std::size_t CONVERSION_MAX_PARAMETERS = 25;
    static constexpr std::size_t CONVERSION_MAX_VALUE_LENGTH = 100;

    // Per-app configuration (the SDK settings). Whitespace is removed before use.
    std::string devKey;
    std::string appID_GP;
    std::string appID_IOS;
    std::string UWPAppID;
    bool isDebug = false;

    void Register() override;

    // Attribution events go straight to the client; they need no readiness.
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const AfEventValues& eventValues);

    // The installation's customer user id: made on first use from the time and a random part, then
    // kept in the preferences.
    static std::string CustomerUserId();

    // The conversion data's entries as they are sent: one text parameter per entry with a value of
    // at most 100 characters, ordered by the value's priority (stable), at most 25. Null when the
    // text is no JSON object.
    static std::optional<LogParameters> ConversionParameters(const std::string& json);
    // 0, 1 or 2: the order conversion entries are sent in, by the entry's value text.
    static int ConversionPriority(const std::string& valueText);

private:
    void OnConversionDataSuccess(const std::string& json);
    engine::Routine ReportInitialized();
    engine::Routine HandOverUserId();
    engine::Routine LogConversionData(std::string json);
};
