#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "sdk/kernel/BaseService.h"

// An attribution event's values in the order they were given; a parameter made from a number or a
// flag has its key without a value.
using AfEventValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The attribution front. It reports itself initialised two seconds after it registers; until the
// attribution client exists, events are recorded (SdkOutbound).
class AppFlyerController : public BaseService {
public:
    static constexpr double INITIALIZE_DELAY = 2.0;

    void Register() override;
    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const AfEventValues& eventValues);

private:
    engine::Routine ReportInitialized();
};
