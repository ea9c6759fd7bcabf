#include "sdk/analytics/FireBaseController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/SdkOutbound.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/kernel/ParameterValueRetriever.h"
#include "sdk/kernel/SdkReset.h"
#include "sdk/remote_config/RemoteConfigController.h"

void FireBaseController::ResetShared() {
    FireBaseRemoteReady = false;
    DependencyStatusAvailable = false;
    dependencyStatus = DependencyStatus::UnavailableOther;
    KorvexAnalyticTracker::FirebaseReady = false;
}

void FireBaseController::Awake() {
    InstallSdkReset();
}

void FireBaseController::Register() {
    SetInitialized(true);
    CheckAndFixDependenciesAsync(*this, [this](DependencyStatus status) { OnDependencyAnswer(status); });
    if (auto* ready = RemoteConfigReady()) {
        _onReady = ready->Add([this](bool) {
            DevLog::Info(LogType::Service, "FireBaseController initialized");
            StartRoutine(RemoteFetchedNextFrame());
            if (auto* r = RemoteConfigReady()) r->Destroy();
        });
    }
}

BooleanAction* FireBaseController::RemoteConfigReady() {
    auto* controller = remoteConfigController.Get();
    return controller ? &controller->Ready : nullptr;
}

engine::Routine FireBaseController::RemoteFetchedNextFrame() {
    co_await engine::NextFrame();
    OnRemoteFetched();
}

void FireBaseController::OnDependencyAnswer(DependencyStatus status) {
    dependencyStatus = status;
    engine::Log::Info("CheckAndFixDependenciesAsync {}", ToString(status));
    DependencyStatusAvailable = true;
    if (status != DependencyStatus::Available) {
        engine::Log::Error("Could not resolve all Fire base dependencies: {}", ToString(status));
        return;
    }
    InitializeFirebase();
}

void FireBaseController::InitializeFirebase() {
    auto* controller = remoteConfigController.Get();
    if (!controller) return;
    // This controller has no defaults of its own; a duplicate key stops remote configuration here.
    if (controller->SetDefaults(nullptr)) controller->FetchDataAsync(true);
}

bool FireBaseController::CanSend() const {
    if (DependencyStatusAvailable) return true;
    engine::Log::Error("Firebase Not ready to log event {}", engine::Time::TimeSinceStart());
    return false;
}

void FireBaseController::LogEvent(const std::string& eventName) {
    LogEvent(eventName, LogParameters{});
}

void FireBaseController::LogEvent(EventNameEnum eventName) {
    LogEvent(std::string(ToString(eventName)));
}

void FireBaseController::LogEvent(const std::string& eventName, const LogParameters& parameters) {
    if (!CanSend()) return;
    SdkOutbound::Record("FireBaseController.LogEvent",
                        {{"event", eventName}, {"parameters", SdkOutbound::ToJson(parameters)}});
}

void FireBaseController::LogEvent(EventNameEnum eventName, const LogParameters& parameters) {
    LogEvent(std::string(ToString(eventName)), parameters);
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
    LogEvent(eventName, LogParameters{LogParameter(paramName, paramValue)});
}

void FireBaseController::SetUserProperty(const std::string& property, const std::string& value) {
    if (!CanSend()) return;
    SdkOutbound::Record("FireBaseController.SetUserProperty", {{"property", property}, {"value", value}});
}

void FireBaseController::LogCrashException(const std::string& message) {
    SdkOutbound::Record("FireBaseController.LogCrashException", {{"message", message}});
}

int FireBaseController::UserPropertyLevel() {
    return engine::Preferences::GetInt(DummyLogParameterValueRetriever::LEVEL_KEY, 0);
}

void FireBaseController::SetUserPropertyLevel(int level) {
    engine::Preferences::SetInt(DummyLogParameterValueRetriever::LEVEL_KEY, level);
}
