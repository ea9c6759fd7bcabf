#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"
#include "sdk/kernel/ParameterValueRetriever.h"

class BaseRemoteDatabaseScript;
class FireBaseController;

// Device class by installed memory; the member names are sent to analytics.
enum class DeviceSegment { low_end = 0, mid_range_low = 1, mid_range_high = 2, high_end = 3 };
const char* ToString(DeviceSegment segment);

// The SDK's service registry, on the persistent object of the boot scene. At start-up it registers
// every service on its object and below (by exact class, in scene order), the data assets and
// their remote holders; a second later it calls each service's Register(); it counts as loaded once
// every service reports initialised, or after about 30 seconds whatever they report. Game code
// reaches SDK services only through Resolve<T>(). The tables are shared by the process.
class Kernel : public engine::Component {
public:
    static constexpr double READY_PERIOD = 5.0;
    static constexpr int LOG_FROM_PERIOD = 3;  // periods after which a not-ready service is logged
    static constexpr int TIMEOUT_PERIODS = 6;  // about 30 seconds
    static constexpr std::int64_t STATISTICS_FRAMES = 18000;
    static constexpr const char* LOG_SYSTEM_STATE = "logSystemState";

    struct ServiceEntry {
        std::type_index Type;
        engine::Weak<BaseService> Service;
    };

    // Raised once when the kernel loads (ready or timed out), then empty.
    static BaseAction<>& KernelLoaded();

    // The kernel of this process, once its object was created.
    static Kernel* Current();
    static bool IsReady();
    // KernelLoaded has fired.
    static bool IsLoaded();
    // The service registered as exactly T. An unregistered T is a programming error: it throws.
    template <class T>
    static T& Resolve();
    // The first registered service, in registration order, that is registered as T; else null.
    template <class T>
    static T* ResolveDirty();
    // The remote override of T when one is active, else the asset registered as T, else null.
    template <class T>
    static std::shared_ptr<T> GetDatabase();
    // Registered services in registration order.
    static const std::vector<ServiceEntry>& Services();
    // GetDatabase by type.
    static std::shared_ptr<DataAsset> FindDatabase(std::type_index type);

    static ILogParameterValueRetriever& ParameterValueRetriever();
    static void SetParameterValueRetriever(std::shared_ptr<ILogParameterValueRetriever> retriever);

    // True when every registered service reports initialised. At the first one that does not:
    // `log` writes it to the developer log, `logFirebase` reports it to analytics.
    static bool CheckReady(bool log, bool logFirebase);

    static DeviceSegment Segment();
    static int Ram();
    // ram -> segment: 2 or less low end, 3-4 mid low, 5-6 mid high, 7 or more high end.
    static DeviceSegment SegmentOf(int ram);
    // The frame-rate statistic's value: whole frames per second, lowered to a multiple of 3.
    static int FpsValue(float smoothedDeltaTime);

    static void LogFirebase(EventNameEnum eventName, const LogParameters& logs = {});
    static void LogAppFlyer(EventNameEnumForAf eventName, const LogParameters& logs = {});
    static void LogInterstitial(const std::string& placementName, const LogParameters& logs = {});
    static void LogStartVideo(const std::string& placementName);
    static bool IsInternetConnection();

    // Scene configuration.
    engine::Weak<FireBaseController> fireBase;
    std::vector<std::shared_ptr<DataAsset>> databases;
    std::vector<engine::Weak<BaseRemoteDatabaseScript>> remoteDatabases;
    engine::Weak<engine::GameObject> parameterValueRetriever;

    // Start-up stopped at a configuration error (a second service, asset or holder of one type).
    bool StartupFailed() const { return _startupFailed; }
    // Back to a fresh process (World::Reset does this).
    static void ResetShared();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    virtual void LoadParameterValueRetriever();
    virtual void OnKernelLoaded();
    void OnFireBaseInitialized(bool finish);

private:
    void RegisterDatabase();
    void RegisterRemoteDatabase();
    bool RegisterServices();
    engine::Routine ReadinessWait();
    engine::Routine RegistrationRoutine();
    [[noreturn]] static void Unregistered(const std::type_info& type);
    // An analytics event by its text (the kernel's own events are not EventNameEnum members).
    static void LogAnalytics(const std::string& eventName, const LogParameters& logs);

    float _deltaTime = 0;
    bool _startupFailed = false;
    engine::Subscription _onRemoteReadyAgain, _onFireBaseInitialized;
};

template <class T>
T& Kernel::Resolve() {
    if (T* service = ResolveDirty<T>()) return *service;
    Unregistered(typeid(T));
}

template <class T>
T* Kernel::ResolveDirty() {
    for (const auto& entry : Services())
        if (entry.Type == typeid(T))
            if (auto* service = dynamic_cast<T*>(entry.Service.Get())) return service;
    return nullptr;
}

template <class T>
std::shared_ptr<T> Kernel::GetDatabase() {
    return std::dynamic_pointer_cast<T>(FindDatabase(typeid(T)));
}
