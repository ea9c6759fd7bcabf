#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/clients/AnalyticsClients.h"

enum class ParamType { BooleanType = 0, StringType = 1, IntType = 2, FloatType = 3 };

// One typed analytics parameter, set once when it is made, with the analytics client's parameter
// made from it: a flag as the text "True" or "False", a number as a 64-bit integer or a double.
// Only a text value fills stringValue: a parameter made from a flag or a number has no text value
// (the attribution maps list its key without one).
struct LogParameter {
    int order = 0;
    std::string stringValue;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringKey;
    ParamType type = ParamType::StringType;
    Korvex::Clients::Param Param;

    LogParameter(std::string name, std::string value, int order = 0);
    LogParameter(std::string name, const char* value, int order = 0);
    LogParameter(std::string name, bool value, int order = 0);
    LogParameter(std::string name, int value, int order = 0);
    LogParameter(std::string name, float value, int order = 0);
    LogParameter(ParameterEnum name, std::string value, int order = 0);
    LogParameter(ParameterEnum name, const char* value, int order = 0);
    LogParameter(ParameterEnum name, bool value, int order = 0);
    LogParameter(ParameterEnum name, int value, int order = 0);
    LogParameter(ParameterEnum name, float value, int order = 0);
    // Every field as given; the value `type` names is the one sent.
    LogParameter(std::string name, bool boolValue, int intValue, float floatValue, std::string stringValue,
                 ParamType type);

    bool HasTextValue() const { return type == ParamType::StringType; }
};

using LogParameters = std::vector<LogParameter>;

namespace Korvex {

// The tracking side's parameter: the same as the SDK's, and made from one by copying every field.
struct LogParameter : ::LogParameter {
    using ::LogParameter::LogParameter;
    explicit LogParameter(const ::LogParameter& sdk)
        : ::LogParameter(sdk.stringKey, sdk.boolValue, sdk.intValue, sdk.floatValue, sdk.stringValue,
                         sdk.type) {}
};

using LogParameters = std::vector<LogParameter>;

}  // namespace Korvex

// A list of either kind of parameter.
template <class List>
concept LogParameterList = requires(const List& list) {
    { *std::begin(list) } -> std::convertible_to<const ::LogParameter&>;
};

// The analytics client's parameters of a list, in order.
template <LogParameterList List>
std::vector<Korvex::Clients::Param> ClientParams(const List& list) {
    std::vector<Korvex::Clients::Param> out;
    out.reserve(std::size(list));
    for (const ::LogParameter& p : list) out.push_back(p.Param);
    return out;
}

using AfEventValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

// An attribution event's values: each key with its text, or without one when the parameter was made
// from a number or a flag. A key given twice is a programming error.
template <LogParameterList List>
AfEventValues AttributionValues(const List& list) {
    AfEventValues values;
    for (const ::LogParameter& p : list) {
        for (const auto& [key, _] : values)
            if (key == p.stringKey)
                throw std::logic_error(
                    fmt::format("attribution event parameter \"{}\" given twice", p.stringKey));
        values.emplace_back(p.stringKey,
                            p.HasTextValue() ? std::optional<std::string>(p.stringValue) : std::nullopt);
    }
    return values;
}
