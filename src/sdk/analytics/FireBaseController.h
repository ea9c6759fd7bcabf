#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/analytics/DependencyCheck.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"

class RemoteConfigController;

// The analytics service front and owner of remote configuration. Registering reports it
// initialised and asks the platform whether the service can run; once it can, remote
// configuration gets its defaults and the first fetch starts. Until the analytics client exists,
// sends are recorded (SdkOutbound) rather than uploaded.
class FireBaseController : public BaseService {
public:
    // Remote values have been active since the first successful fetch of the process.
    static inline bool FireBaseRemoteReady = false;
    // The dependency check has answered (whatever it said).
    static inline bool DependencyStatusAvailable = false;
    static inline DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    engine::Weak<RemoteConfigController> remoteConfigController;

    void Register() override;
    // The remote configuration's first-completion notice, or null without a controller.
    BooleanAction* RemoteConfigReady();

    void LogEvent(const std::string& eventName);
    void LogEvent(EventNameEnum eventName);
    void LogEvent(const std::string& eventName, const LogParameters& parameters);
    void LogEvent(EventNameEnum eventName, const LogParameters& parameters);
    void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
    void SetUserProperty(const std::string& property, const std::string& value);
    void LogCrashException(const std::string& message);

    static int UserPropertyLevel();
    static void SetUserPropertyLevel(int level);
    // Back to a fresh process (World::Reset does this).
    static void ResetShared();

protected:
    void Awake() override;
    virtual void InitializeFirebase();
    virtual void OnRemoteFetched() {}

private:
    void OnDependencyAnswer(DependencyStatus status);
    bool CanSend() const;
    engine::Routine RemoteFetchedNextFrame();
    engine::Subscription _onReady;
};
