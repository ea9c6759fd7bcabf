/*
 * Gates analytics on the platform's dependency answer and starts remote configuration. Register
 * asks for the answer; OnDependencyAnswer records it, initialises analytics, remote configuration
 * and the installation id when the status is Available, and later flushes the queue of typed
 * events. The LogEvent overloads end in Send and drop the event while DependencyStatusAvailable is
 * false. Separately, the remote configuration's Ready event leads to OnRemoteFetched one frame
 * later.
 */
#include "sdk/analytics/FireBaseController.h"

#include <typeinfo>

#include "common/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/kernel/ParameterValueRetriever.h"
#include "sdk/kernel/SdkReset.h"
#include "sdk/remote_config/RemoteConfigController.h"

// Back to the state before any dependency answer, in which CanSend refuses events.
void FireBaseController::ResetShared() {
    FireBaseRemoteReady = false;
    DependencyStatusAvailable = false;
    dependencyStatus = DependencyStatus::UnavailableOther;
}

void FireBaseController::Awake() {
    InstallSdkReset();
}

void FireBaseController::Register() {
    // Set before the dependency answer is handled, so an initialised service does not yet mean
    // that events can be sent; CanSend decides that.
    SetInitialized(true);
    engine::Weak<FireBaseController> self(this);
    PlatformClients::Analytics().CheckAndFixDependencies([self](DependencyStatus status) {
        if (auto* s = self.Get()) s->OnDependencyAnswer(status);
    });
    if (auto* ready = RemoteConfigReady()) {
        _onReady = ready->Add([this](bool) {
            DevLog::Info(LogType::Service, "FireBaseController initialized");
            StartRoutine(RemoteFetchedNextFrame());
            // Looked up afresh rather than captured, so no raw pointer is kept in the handler.
            if (auto* r = RemoteConfigReady()) r->Destroy();
        });
    }
}

BooleanAction* FireBaseController::RemoteConfigReady() {
    auto* controller = remoteConfigController.Get();
    return controller ? &controller->Ready : nullptr;
}

// Puts a frame between the Ready event and the follow-up, so OnRemoteFetched does not run inside
// the event's handler.
engine::Routine FireBaseController::RemoteFetchedNextFrame() {
    co_await engine::NextFrame();
    OnRemoteFetched();
}

void FireBaseController::OnDependencyAnswer(DependencyStatus status) {
    dependencyStatus = status;
    const char* name = Korvex::Clients::DependencyStatusName(status);
    engine::Log::Info("CheckAndFixDependenciesAsync {}", name);
    // Must precede InitializeFirebase, whose app_loading event passes through CanSend and would be
    // dropped otherwise. It is set for either answer; dependencyStatus holds the answer itself.
    DependencyStatusAvailable = true;
    if (status != DependencyStatus::Available)
        engine::Log::Error("Could not resolve all Fire base dependencies: {}", name);
    else
        InitializeFirebase();
    StartRoutine(FlushQueueLater());
}

engine::Routine FireBaseController::FlushQueueLater() {
    co_await engine::WaitForSeconds(QUEUE_FLUSH_DELAY);
    KorvexTrackingHelper::TryToPostQueues();
}

void FireBaseController::InitializeFirebase() {
    InitFireBaseAnalytics();
    if (auto* controller = remoteConfigController.Get()) {
        // This controller has no defaults of its own; a duplicate key stops remote configuration here.
        if (controller->SetDefaults(nullptr)) controller->FetchDataAsync(true);
    }
    engine::Weak<FireBaseController> self(this);
    RequestInstallationId([self](const std::string& id) {
        if (auto* s = self.Get()) s->FirebaseInstanceId = id;
    });
}

void FireBaseController::RequestInstallationId(std::function<void(const std::string&)> onId) {
    PlatformClients::Analytics().GetInstallationId([onId = std::move(onId)](std::optional<std::string> id) {
        // A missing id counts as a fault and returns early, so the dereferences below have a value
        // and onId is not called without one.
        if (!LogTaskCompletion(id ? TaskOutcome::Completed : TaskOutcome::Faulted, "Installations",
                               "no installation id"))
            return;
        engine::Log::Info("Installations {}", *id);
        onId(*id);
    });
}

void FireBaseController::InitFireBaseAnalytics() {
    PlatformClients::Analytics().SetCollectionEnabled(true);
    LogEvent(EventNameEnum::app_loading);
    // An absent key reads as 0: the first run sends app_loading and my_first_open and stores 1,
    // later runs send app_loading alone.
    if (engine::Preferences::GetInt(FIRST_OPEN_KEY, 0) == 0) {
        LogEvent(std::string(ToString(FireBaseDefaultEvent::my_first_open)));
        engine::Preferences::SetInt(FIRST_OPEN_KEY, 1);
    }
}

// True only for Completed, so callers can use it as a guard; the error text is logged for Faulted
// alone.
bool FireBaseController::LogTaskCompletion(TaskOutcome outcome, std::string_view operation,
                                           std::string_view error) {
    switch (outcome) {
        case TaskOutcome::Cancelled:
            engine::Log::Info("{} canceled.", operation);
            return false;
        case TaskOutcome::Faulted:
            engine::Log::Error("{} encounted an error.", operation);
            if (!error.empty()) engine::Log::Error("{}", error);
            return false;
        case TaskOutcome::Completed:
            break;
    }
    engine::Log::Info("{} completed", operation);
    return true;
}

// A refused event is dropped with an error line, not queued here.
bool FireBaseController::CanSend() const {
    if (DependencyStatusAvailable) return true;
    engine::Log::Error("Firebase Not ready to log event {}", engine::Time::TimeSinceStart());
    return false;
}

void FireBaseController::Send(const std::string& eventName,
                              const std::vector<Korvex::Clients::Param>& parameters) {
    PlatformClients::Analytics().LogEvent(eventName, parameters);
}

void FireBaseController::LogEvent(const std::string& eventName) {
    if (CanSend()) Send(eventName, {});
}

void FireBaseController::LogEvent(EventNameEnum eventName) {
    LogEvent(std::string(ToString(eventName)));
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
    LogEvent(eventName, LogParameters{LogParameter(paramName, paramValue)});
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  int paramValue) {
    LogEvent(eventName, LogParameters{LogParameter(paramName, paramValue)});
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  float paramValue) {
    LogEvent(eventName, LogParameters{LogParameter(paramName, paramValue)});
}

void FireBaseController::LogEvent(const std::string& eventName, const LogParameters& parameters) {
    if (CanSend()) Send(eventName, ClientParams(parameters));
}

void FireBaseController::LogEvent(EventNameEnum eventName, const LogParameters& parameters) {
    LogEvent(std::string(ToString(eventName)), parameters);
}

void FireBaseController::LogEvent(const std::string& eventName, const LogParameter& logParameter) {
    // Tests the flag directly, so an early event is dropped without CanSend's error line.
    if (DependencyStatusAvailable) Send(eventName, {logParameter.Param});
}

void FireBaseController::SetUserProperty(const std::string& property, const std::string& value) {
    if (CanSend()) PlatformClients::Analytics().SetUserProperty(property, value);
}

// Bypasses CanSend, so a crash report is handed to the client even before the dependency answer.
void FireBaseController::LogCrash(std::string_view message) {
    PlatformClients::Analytics().LogCrash(message);
}

void FireBaseController::LogCrashException(const std::exception& e) {
    // On a reference, typeid gives the dynamic type: a std::runtime_error caught as std::exception
    // is reported under its own class name, followed by ": " and its message.
    LogCrash(Velloran::FullTypeName(typeid(e)) + ": " + e.what());
}

void FireBaseController::LogCrashException(std::string_view what) {
    LogCrash(what);
}

int FireBaseController::UserPropertyLevel() {
    return engine::Preferences::GetInt(DummyLogParameterValueRetriever::LEVEL_KEY, 0);
}

// Only stores the level in the preferences; nothing is sent to analytics from here.
void FireBaseController::SetUserPropertyLevel(int level) {
    engine::Preferences::SetInt(DummyLogParameterValueRetriever::LEVEL_KEY, level);
}

LogParameters FireBaseController::GetAdmobParameter(int step, LogParameters parameters,
                                                    AdTypeLog adType) const {
    // Without a script the list comes back unchanged.
    if (!customTrackingScript) return parameters;
    return customTrackingScript(step, std::move(parameters), adType);
}
