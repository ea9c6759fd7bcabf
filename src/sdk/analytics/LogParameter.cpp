/*
 * Turns a flag, a number or a text into one typed parameter together with the form the analytics
 * client takes. The short constructors delegate to the one that takes every field, which builds
 * Param through ClientValue; those keyed by a ParameterEnum first turn the key into its name.
 * Param is built once, so changing another field afterwards leaves it as it was.
 */
#include "sdk/analytics/LogParameter.h"

#include <cstdint>

namespace {

// Only the argument that type names counts: IntType with i = 3 gives the 64-bit integer 3,
// whatever s holds.
Korvex::Clients::ParamValue ClientValue(ParamType type, bool b, int i, float f, const std::string& s) {
    switch (type) {
        case ParamType::BooleanType:
            return std::string(b ? "True" : "False");
        case ParamType::IntType:
            return static_cast<std::int64_t>(i);
        case ParamType::FloatType:
            return static_cast<double>(f);
        case ParamType::StringType:
            break;
    }
    return s;
}

}  // namespace

LogParameter::LogParameter(std::string name, bool boolValue_, int intValue_, float floatValue_,
                           std::string stringValue_, ParamType type_)
    : boolValue(boolValue_),
      intValue(intValue_),
      floatValue(floatValue_),
      stringKey(std::move(name)),
      type(type_) {
    // Only a text parameter carries text.
    if (type == ParamType::StringType) stringValue = std::move(stringValue_);
    // Reads the members, not the arguments: name has already been moved from here.
    Param = {stringKey, ClientValue(type, boolValue, intValue, floatValue, stringValue)};
}

LogParameter::LogParameter(std::string name, std::string value, int order_)
    : LogParameter(std::move(name), false, 0, 0.0f, std::move(value), ParamType::StringType) {
    order = order_;
}
// Without this overload a string literal would pick the bool one, since pointer to bool beats the
// conversion to std::string. A null text becomes an empty one.
LogParameter::LogParameter(std::string name, const char* value, int order_)
    : LogParameter(std::move(name), std::string(value ? value : ""), order_) {}
LogParameter::LogParameter(std::string name, bool value, int order_)
    : LogParameter(std::move(name), value, 0, 0.0f, {}, ParamType::BooleanType) {
    order = order_;
}
LogParameter::LogParameter(std::string name, int value, int order_)
    : LogParameter(std::move(name), false, value, 0.0f, {}, ParamType::IntType) {
    order = order_;
}
LogParameter::LogParameter(std::string name, float value, int order_)
    : LogParameter(std::move(name), false, 0, value, {}, ParamType::FloatType) {
    order = order_;
}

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
