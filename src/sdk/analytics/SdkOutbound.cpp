/*
 * Writes the SDK's outgoing calls into the automation record and turns typed parameters into the
 * JSON they carry.
 */
#include "sdk/analytics/SdkOutbound.h"

namespace SdkOutbound {

using engine::automation::Json;

void Record(std::string_view call, Json args) {
    // Set last, so it replaces a "call" among the caller's arguments.
    args["call"] = call;
    engine::automation::Record("outbound", std::move(args));
}

Json ToJson(const LogParameters& parameters) {
    // Keyed by name, so of two parameters with the same key the later one wins.
    Json out = Json::object();
    for (const auto& p : parameters) {
        switch (p.type) {
            case ParamType::BooleanType:
                out[p.stringKey] = p.boolValue ? "True" : "False";
                break;
            case ParamType::StringType:
                out[p.stringKey] = p.stringValue;
                break;
            case ParamType::IntType:
                out[p.stringKey] = static_cast<std::int64_t>(p.intValue);
                break;
            case ParamType::FloatType:
                out[p.stringKey] = static_cast<double>(p.floatValue);
                break;
        }
    }
    return out;
}

}  // namespace SdkOutbound
