/*
 * Lets an automation client drive and inspect the SDK through JSON commands. RegisterSdkCommands()
 * binds each command name to a handler, which takes the command's JSON and returns a JSON reply or
 * throws CommandError on arguments it rejects. Apart from the pause and focus command, the
 * handlers only read the shared state of the kernel, remote configuration and analytics.
 */
#include "sdk/kernel/SdkCommands.h"

#include <variant>

#include "common/Singleton.h"
#include "engine/automation/Commands.h"
#include "engine/platform/AppLifecycle.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "sdk/remote_config/RemoteValues.h"

namespace {

namespace a = engine::automation;
using a::CommandError;
using a::Json;

// Picks the one default field that dataType selects, so the JSON value keeps that type. A Json
// default is passed on as its text, without being parsed here.
Json DefaultJson(const BaseRemoteConfigDefault& d) {
    switch (d.dataType) {
        case DataType::String:
            return d.defaultString;
        case DataType::Int:
            return d.defaultInt;
        case DataType::Float:
            return d.defaultFloat;
        case DataType::Boolean:
            return d.defaultBoolean;
        case DataType::Json:
            return d.jsonText;
    }
    // Reached only when dataType holds none of the listed values; the default then shows as null.
    return nullptr;
}

Json AppCommand(const Json& c) {
    bool hasPause = c.contains("pause"), hasFocus = c.contains("focus");
    // Equal flags mean both or neither were given: {} compares false with false and throws, and so
    // does a command with both members.
    if (hasPause == hasFocus) throw CommandError("give one of \"pause\" or \"focus\"");
    if (hasPause)
        engine::AppLifecycle::SetPaused(a::BoolArg(c, "pause"));
    else
        engine::AppLifecycle::SetFocused(a::BoolArg(c, "focus"));
    // Both states are read back after the change, so the reply also shows the one that was not
    // touched.
    return Json{{"paused", engine::AppLifecycle::Paused()}, {"focused", engine::AppLifecycle::Focused()}};
}

Json RemoteCommand(const Json&) {
    auto& client = RemoteValues::Client();
    Json values = Json::object();
    // Active values are listed as raw text whatever their type, while the defaults below are
    // typed. A key may appear in both lists.
    for (const auto& key : client.ActiveKeys()) values[key] = client.GetValue(key).Text;
    Json defaults = Json::object();
    for (const auto* d : RemoteConfigHelper::Defaults().AllDefaultConfigs())
        defaults[d->GetKey()] = DefaultJson(*d);
    return Json{{"status", ToString(SharedRemoteConfigController::FetchStatus)},
                {"ready", FireBaseController::FireBaseRemoteReady},
                {"values", std::move(values)},
                {"defaults", std::move(defaults)}};
}

// Reads one key through the same typed getters as RemoteConfigHelper's other callers, so the reply
// shows the value after conversion. The match on "as" is exact: "int" works, "Int" throws.
Json RemoteGetCommand(const Json& c) {
    std::string key = a::StringArg(c, "key");
    std::string as = a::StringArg(c, "as");
    Json value;
    if (as == "int")
        value = RemoteConfigHelper::GetValueInt(std::string_view(key));
    else if (as == "double")
        value = RemoteConfigHelper::GetValueDouble(std::string_view(key));
    else if (as == "bool")
        value = RemoteConfigHelper::GetValueBoolean(std::string_view(key));
    else if (as == "string")
        value = RemoteConfigHelper::GetValueString(std::string_view(key));
    else
        throw CommandError("member \"as\" must be \"int\", \"double\", \"bool\" or \"string\"");
    return Json{{"key", key}, {"as", as}, {"value", std::move(value)}};
}

// Reports ready and loaded separately because they can differ: after a start-up timeout, loaded is
// true while ready is still false.
Json KernelCommand(const Json&) {
    Json services = Json::array();
    for (const auto& entry : Kernel::Services())
        if (auto* service = entry.Service.Get())
            services.push_back({{"type", Velloran::ShortTypeName(typeid(*service))},
                                {"initialized", service->Initialized()}});
    return Json{{"ready", Kernel::IsReady()},
                {"loaded", Kernel::IsLoaded()},
                {"segment", ToString(Kernel::Segment())},
                {"ram", Kernel::Ram()},
                {"services", std::move(services)}};
}

Json AnalyticsCommand(const Json&) {
    // One copy of the statistics serves both counts below, so they belong to the same moment.
    auto stats = PlatformClients::Stats();
    return Json{{"ready", KorvexAnalyticTracker::FirebaseReady},
                {"queued", KorvexTrackingHelper::NotReadyQueues.size()},
                {"outbox", stats.Pending},
                {"uploaded", stats.Uploaded}};
}

}  // namespace

void RegisterSdkCommands() {
    a::Register("app", AppCommand);
    a::Register("remote", RemoteCommand);
    a::Register("remote_get", RemoteGetCommand);
    a::Register("kernel", KernelCommand);
    a::Register("analytics", AnalyticsCommand);
}
