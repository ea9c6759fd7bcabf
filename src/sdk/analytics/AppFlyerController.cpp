#include "sdk/analytics/AppFlyerController.h"

#include "sdk/analytics/SdkOutbound.h"

void AppFlyerController::Register() {
    StartRoutine(ReportInitialized());
}

engine::Routine AppFlyerController::ReportInitialized() {
    co_await engine::WaitForSeconds(INITIALIZE_DELAY);
    SetInitialized(true);
}

void AppFlyerController::SendEvent(const std::string& eventName) {
    SendEvent(eventName, {});
}

void AppFlyerController::SendEvent(const std::string& eventName, const AfEventValues& eventValues) {
    auto values = engine::automation::Json::object();
    for (const auto& [key, value] : eventValues)
        values[key] = value ? engine::automation::Json(*value) : engine::automation::Json(nullptr);
    SdkOutbound::Record("AppFlyerController.SendEvent", {{"event", eventName}, {"values", values}});
}
