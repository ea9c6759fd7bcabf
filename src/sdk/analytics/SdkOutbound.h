#pragma once

#include <string_view>

#include "engine/automation/Commands.h"
#include "sdk/analytics/LogParameter.h"

// Until the analytics and attribution clients are built, what the SDK sends is recorded as
// automation "outbound" events, the same way the game's calls into the SDK are.
namespace SdkOutbound {

void Record(std::string_view call, engine::automation::Json args);
// Parameters as the analytics client gets them: a flag as "True"/"False", numbers as numbers.
engine::automation::Json ToJson(const LogParameters& parameters);

}  // namespace SdkOutbound
