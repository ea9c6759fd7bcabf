#include "sdk/analytics/LogParameter.h"

#include <utility>

LogParameter::LogParameter(std::string name, std::string value, int order_)
    : order(order_), stringValue(std::move(value)), stringKey(std::move(name)), type(ParamType::StringType) {}
LogParameter::LogParameter(std::string name, const char* value, int order_)
    : LogParameter(std::move(name), std::string(value ? value : ""), order_) {}
LogParameter::LogParameter(std::string name, bool value, int order_)
    : order(order_), boolValue(value), stringKey(std::move(name)), type(ParamType::BooleanType) {}
LogParameter::LogParameter(std::string name, int value, int order_)
    : order(order_), intValue(value), stringKey(std::move(name)), type(ParamType::IntType) {}
LogParameter::LogParameter(std::string name, float value, int order_)
    : order(order_), floatValue(value), stringKey(std::move(name)), type(ParamType::FloatType) {}

LogParameter::LogParameter(ParameterEnum name, std::string value, int order_)
    : LogParameter(std::string(ToString(name)), std::move(value), order_) {}
LogParameter::LogParameter(ParameterEnum name, const char* value, int order_)
    : LogParameter(std::string(ToString(name)), value, order_) {}
LogParameter::LogParameter(ParameterEnum name, bool value, int order_)
    : LogParameter(std::string(ToString(name)), value, order_) {}
LogParameter::LogParameter(ParameterEnum name, int value, int order_)
    : LogParameter(std::string(ToString(name)), value, order_) {}
LogParameter::LogParameter(ParameterEnum name, float value, int order_)
    : LogParameter(std::string(ToString(name)), value, order_) {}
