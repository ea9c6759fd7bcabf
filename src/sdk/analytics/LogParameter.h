#pragma once

#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsNames.h"

enum class ParamType { BooleanType = 0, StringType = 1, IntType = 2, FloatType = 3 };

// One typed analytics parameter, set once when it is made. Only a text value fills stringValue:
// a parameter made from a flag or a number has no text value (the attribution maps list its key
// without one).
struct LogParameter {
    int order = 0;
    std::string stringValue;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringKey;
    ParamType type = ParamType::StringType;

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

    bool HasTextValue() const { return type == ParamType::StringType; }
};

using LogParameters = std::vector<LogParameter>;
