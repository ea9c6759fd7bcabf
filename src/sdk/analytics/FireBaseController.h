#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/clients/AnalyticsClients.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"

class RemoteConfigController;

using Korvex::Clients::DependencyStatus;

// The analytics service front and owner of remote configuration. Registering reports it
// initialised and asks the platform whether the service can run; once it has answered, untyped
// events and user properties go to the analytics client (before, they are dropped with an error
// line), and when the answer is "available" analytics starts, remote configuration gets its
// defaults and the first fetch starts. Five seconds of game time after the answer the typed events
// queued so far are sent, if the pipeline may send by then.
class FireBaseController : public BaseService {
public:
    static constexpr double QUEUE_FLUSH_DELAY = 5.0;
    static constexpr const char* FIRST_OPEN_KEY = "my_first_open";

    // Remote values have been active since the first successful fetch of the process.
    static inline bool FireBaseRemoteReady = false;
    // The dependency check has answered (whatever it said).
    static inline bool DependencyStatusAvailable = false;
    static inline DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    // The developer tools' hook for the ad parameters; without it they pass unchanged.
    std::function<LogParameters(int step, LogParameters parameters, AdTypeLog adType)> customTrackingScript;
    bool logCtr = true;
    // The analytics installation id, once the client has given it.
    std::string FirebaseInstanceId;
    engine::Weak<RemoteConfigController> remoteConfigController;

    void Register() override;
    // The remote configuration's first-completion notice, or null without a controller.
    BooleanAction* RemoteConfigReady();

    void LogEvent(const std::string& eventName);
    void LogEvent(EventNameEnum eventName);
    void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
    void LogEvent(const std::string& eventName, const std::string& paramName, int paramValue);
    void LogEvent(const std::string& eventName, const std::string& paramName, float paramValue);
    void LogEvent(const std::string& eventName, const LogParameters& parameters);
    void LogEvent(EventNameEnum eventName, const LogParameters& parameters);
    // Dropped without a line while the dependency check has not answered.
    void LogEvent(const std::string& eventName, const LogParameter& logParameter);
    // Any list of parameters (the SDK's or the tracking side's), in order.
    template <LogParameterList List>
    void LogEvent(const std::string& eventName, const List& parameters);
    void SetUserProperty(const std::string& property, const std::string& value);

    void LogCrash(std::string_view message);
    void LogCrashException(const std::exception& e);
    void LogCrashException(std::string_view what);

    static int UserPropertyLevel();
    static void SetUserPropertyLevel(int level);

    LogParameters GetAdmobParameter(int step, LogParameters parameters, AdTypeLog adType) const;

    // Logs how a platform task ended; true when it completed. `error` is the failure's text.
    enum class TaskOutcome { Completed, Cancelled, Faulted };
    static bool LogTaskCompletion(TaskOutcome outcome, std::string_view operation,
                                  std::string_view error = {});
    // Asks the client for the installation id; `onId` gets it once it came (and was logged).
    static void RequestInstallationId(std::function<void(const std::string&)> onId);

    // Back to a fresh process (World::Reset does this).
    static void ResetShared();

protected:
    void Awake() override;
    virtual void InitializeFirebase();
    virtual void OnRemoteFetched() {}

    void InitFireBaseAnalytics();

private:
    void OnDependencyAnswer(DependencyStatus status);
    bool CanSend() const;
    void Send(const std::string& eventName, const std::vector<Korvex::Clients::Param>& parameters);
    engine::Routine RemoteFetchedNextFrame();
    engine::Routine FlushQueueLater();
    engine::Subscription _onReady;
};

template <LogParameterList List>
void FireBaseController::LogEvent(const std::string& eventName, const List& parameters) {
    if (CanSend()) Send(eventName, ClientParams(parameters));
}
