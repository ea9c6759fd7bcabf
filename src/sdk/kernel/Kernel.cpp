/*
 * Brings up the SDK's data assets and services, keeps them in state shared through static
 * accessors and announces the end of loading. Awake fills the tables and starts ReadinessWait;
 * Start measures the device and starts the delayed registration of services. ReadinessWait polls
 * the services and ends in OnKernelLoaded, either when all are initialized or on time-out. A
 * duplicate type found while Awake fills the tables sets _startupFailed, which keeps both routines
 * from starting.
 */
#include "sdk/kernel/Kernel.h"

#include <cmath>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "common/Singleton.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/kernel/SdkReset.h"
#include "sdk/kernel/ServiceScripts.h"
#include "sdk/remote_config/BaseRemoteDatabase.h"
#include "sdk/remote_config/PlayerPrefs.h"
#include "sdk/remote_config/RemoteConfigController.h"

using Velloran::FullTypeName;
using Velloran::ShortTypeName;

namespace {

// Everything the static accessors share sits in one object, so ResetShared can replace it with a
// single assignment. Data assets are owned here; remote holders and the current kernel are scene
// objects and are held weakly.
struct KernelState {
    std::unique_ptr<BaseAction<>> kernelLoaded = std::make_unique<BaseAction<>>();
    std::vector<Kernel::ServiceEntry> services;
    std::map<std::type_index, std::shared_ptr<DataAsset>> dict;
    std::map<std::type_index, engine::Weak<BaseRemoteDatabaseScript>> remoteDict;
    bool ready = false;
    bool loaded = false;
    std::shared_ptr<ILogParameterValueRetriever> retriever;
    DeviceSegment segment = DeviceSegment::low_end;
    int ram = 0;
    engine::Weak<Kernel> current;
};

KernelState& TheKernelState() {
    // Built on first use, so the accessors work before a kernel exists.
    static KernelState s;
    return s;
}

// A retriever on a scene object, read while the object lives.
class ComponentRetriever : public ILogParameterValueRetriever {
public:
    // `retriever` must be the same object as `owner`, seen through its other base. The raw pointer
    // is therefore used only while the weak one still finds the object; after that the fallback
    // answers.
    ComponentRetriever(engine::Component* owner, ILogParameterValueRetriever* retriever)
        : _owner(owner), _retriever(retriever) {}
    int Level() const override { return _owner ? _retriever->Level() : _fallback.Level(); }
    std::string Mode() const override { return _owner ? _retriever->Mode() : _fallback.Mode(); }

private:
    engine::Weak<engine::Component> _owner;
    ILogParameterValueRetriever* _retriever;
    DummyLogParameterValueRetriever _fallback;
};

}  // namespace

const char* ToString(DeviceSegment segment) {
    switch (segment) {
        case DeviceSegment::low_end:
            return "low_end";
        case DeviceSegment::mid_range_low:
            return "mid_range_low";
        case DeviceSegment::mid_range_high:
            return "mid_range_high";
        case DeviceSegment::high_end:
            return "high_end";
    }
    return "?";
}

// ---- shared state -----------------------------------------------------------------------------

BaseAction<>& Kernel::KernelLoaded() {
    return *TheKernelState().kernelLoaded;
}

Kernel* Kernel::Current() {
    return TheKernelState().current.Get();
}

bool Kernel::IsReady() {
    return TheKernelState().ready;
}

bool Kernel::IsLoaded() {
    return TheKernelState().loaded;
}

const std::vector<Kernel::ServiceEntry>& Kernel::Services() {
    return TheKernelState().services;
}

// Prefers the remote copy. When the holder is gone or has no database to give, the local asset is
// returned, and null when the type is in neither table.
std::shared_ptr<DataAsset> Kernel::FindDatabase(std::type_index type) {
    auto& s = TheKernelState();
    if (auto it = s.remoteDict.find(type); it != s.remoteDict.end())
        if (auto* holder = it->second.Get())
            if (auto remote = holder->GetDatabase()) return remote;
    auto it = s.dict.find(type);
    return it == s.dict.end() ? nullptr : it->second;
}

void Kernel::Unregistered(const std::type_info& type) {
    throw std::logic_error(fmt::format("no service is registered as {}", FullTypeName(type)));
}

ILogParameterValueRetriever& Kernel::ParameterValueRetriever() {
    auto& s = TheKernelState();
    // Filled on demand, so callers get a valid object before Awake, after a reset or after a null
    // was set. Do not keep the returned reference across SetParameterValueRetriever, which may
    // destroy the object.
    if (!s.retriever) s.retriever = std::make_shared<DummyLogParameterValueRetriever>();
    return *s.retriever;
}

void Kernel::SetParameterValueRetriever(std::shared_ptr<ILogParameterValueRetriever> retriever) {
    TheKernelState().retriever = std::move(retriever);
}

DeviceSegment Kernel::Segment() {
    return TheKernelState().segment;
}

int Kernel::Ram() {
    return TheKernelState().ram;
}

// The upper bounds are inclusive: 2 is low_end, 4 is mid_range_low, 6 is mid_range_high and 7 is
// high_end.
DeviceSegment Kernel::SegmentOf(int ram) {
    if (ram <= 2) return DeviceSegment::low_end;
    if (ram <= 4) return DeviceSegment::mid_range_low;
    if (ram <= 6) return DeviceSegment::mid_range_high;
    return DeviceSegment::high_end;
}

// Rounds down to a multiple of 3, which gives fewer distinct values: 0.017 s is 58.8 frames,
// floored to 58, minus 58 % 3 = 1, so 57. The negated comparisons also catch NaN, and the upper
// limit keeps the cast within int.
int Kernel::FpsValue(float smoothedDeltaTime) {
    if (!(smoothedDeltaTime > 0)) return 0;
    double fps = std::floor(1.0 / smoothedDeltaTime);
    if (!(fps < 1e9)) return 0;
    int whole = static_cast<int>(fps);
    return whole - whole % 3;
}

void Kernel::ResetShared() {
    // The old KernelLoaded notification is destroyed with its listeners, so a reference to it
    // taken earlier must not be used again. The state object itself stays in place.
    TheKernelState() = KernelState();
}

bool Kernel::CheckReady(bool log, bool logFirebase) {
    for (const auto& entry : TheKernelState().services) {
        auto* service = entry.Service.Get();
        // Destroyed services do not hold up loading, and an empty table counts as ready. The loop
        // stops at the first service that is not initialized, so one call names one service at
        // most.
        if (!service || service->Initialized()) continue;
        auto shortName = ShortTypeName(typeid(*service));
        if (log)
            DevLog::Info(LogType::Service, "{} is not ready {}", FullTypeName(typeid(*service)), shortName);
        if (logFirebase) LogAnalytics("service_not_ready", {LogParameter("name", shortName)});
        return false;
    }
    return true;
}

// ---- logging shortcuts ------------------------------------------------------------------------

void Kernel::LogFirebase(EventNameEnum eventName, const LogParameters& logs) {
    LogAnalytics(std::string(ToString(eventName)), logs);
}

void Kernel::LogAnalytics(const std::string& eventName, const LogParameters& logs) {
    // Without a FireBaseController the event is dropped without an error.
    if (auto* firebase = ResolveDirty<FireBaseController>()) firebase->LogEvent(eventName, logs);
}

void Kernel::LogAppFlyer(EventNameEnumForAf eventName, const LogParameters& logs) {
    AppFlyerController::SendEvent(std::string(ToString(eventName)), AttributionValues(logs));
}

void Kernel::LogInterstitial(const std::string& placementName, const LogParameters& logs) {
    // Works on a copy because the shared parameters are appended after the caller's own.
    LogParameters list = logs;
    auto& retriever = ParameterValueRetriever();
    list.emplace_back(ParameterEnum::placement, placementName);
    list.emplace_back(ParameterEnum::level, retriever.Level());
    list.emplace_back(ParameterEnum::mode, retriever.Mode());
    LogFirebase(EventNameEnum::show_interstitial, list);
    // Added after the Firebase event has been sent, so only the attribution event carries the ad
    // type.
    list.emplace_back(ParameterEnum::af_adrev_ad_type, "show_interstitial");
    LogAppFlyer(EventNameEnumForAf::af_ad_view, list);
    LogAppFlyer(EventNameEnumForAf::show_interstitial);
}

void Kernel::LogStartVideo(const std::string& placementName) {
    LogFirebase(EventNameEnum::show_video, {LogParameter(ParameterEnum::placement, placementName)});
    LogAppFlyer(EventNameEnumForAf::show_video, {LogParameter(ParameterEnum::placement, placementName),
                                                 LogParameter(ParameterEnum::af_adrev_ad_type, "video")});
}

bool Kernel::IsInternetConnection() {
    return engine::Device::InternetReachability() != engine::Device::Reachability::NotReachable;
}

// ---- start-up ---------------------------------------------------------------------------------

void Kernel::Awake() {
    InstallSdkReset();
    TheKernelState().current = this;
    if (gameObject().Parent() == nullptr) engine::GameObject::DontDestroyOnLoad(&gameObject());
    TheKernelState().ready = false;
    // These scripts run before this kernel has filled its tables, so they must not rely on its
    // databases or services.
    for (auto* script : gameObject().GetComponents<OnServiceLoadingScript>()) script->Register();
    RegisterDatabase();
    if (_startupFailed) return;
    RegisterRemoteDatabase();
    if (_startupFailed) return;
    // If remote values are not ready yet, the pass above may have loaded too early; the remote
    // table is then built again once they are initialized.
    if (!FireBaseController::FireBaseRemoteReady)
        _onRemoteReadyAgain =
            SharedRemoteConfigController::OnInitialized().Add([this](bool) { RegisterRemoteDatabase(); });
    _onFireBaseInitialized = SharedRemoteConfigController::OnInitialized().Add(
        [this](bool finish) { OnFireBaseInitialized(finish); });
    // A duplicate service ends start-up here, before the retriever is set and the readiness wait
    // begins.
    if (!RegisterServices()) return;
    LoadParameterValueRetriever();
    StartRoutine(ReadinessWait());
}

void Kernel::RegisterDatabase() {
    auto& dict = TheKernelState().dict;
    dict.clear();
    for (const auto& asset : databases) {
        if (!asset) continue;
        const DataAsset& a = *asset;
        // Taken through a reference to the base, typeid gives the runtime type, which is the key
        // FindDatabase looks up. Two assets of one class therefore clash, even when their contents
        // differ.
        std::type_index type = typeid(a);
        if (!dict.emplace(type, asset).second) {
            engine::Log::Error("Kernel: a second data asset of type {}; start-up stops",
                               FullTypeName(typeid(a)));
            _startupFailed = true;
            return;
        }
    }
}

void Kernel::RegisterRemoteDatabase() {
    auto& s = TheKernelState();
    // This can run twice, so it starts from an empty table; otherwise the second pass would report
    // every holder as a duplicate.
    s.remoteDict.clear();
    for (const auto& weak : remoteDatabases) {
        auto* holder = weak.Get();
        if (!holder) continue;
        auto type = holder->GetDatabaseType();
        auto origin = s.dict.find(type);
        if (origin == s.dict.end()) {
            engine::Log::Error("Kernel: remote database {} serves a type that is not among the databases",
                               FullTypeName(typeid(*holder)));
            // A holder without a matching local asset is only skipped, while a second holder for
            // the same type stops start-up.
            continue;
        }
        if (s.remoteDict.contains(type)) {
            engine::Log::Error("Kernel: a second remote database for one type ({}); start-up stops",
                               FullTypeName(typeid(*holder)));
            _startupFailed = true;
            return;
        }
        // The holder gets its local asset before it loads remote values. The table entry comes
        // last, so a lookup made during either call still returns the local asset.
        holder->Register(origin->second);
        holder->LoadRemote();
        s.remoteDict.emplace(type, holder);
    }
}

bool Kernel::RegisterServices() {
    auto& services = TheKernelState().services;
    for (auto* service : gameObject().GetComponentsInChildren<BaseService>(true)) {
        engine::Log::Info("{}", ShortTypeName(typeid(*service)));
        auto type = service->GetThisType();
        // Compares GetThisType(), which a service may override, and not the runtime type that is
        // logged. The table is not cleared here, so entries left from an earlier kernel count as
        // duplicates until ResetShared runs.
        for (const auto& entry : services)
            if (entry.Type == type) {
                engine::Log::Error("Kernel: a second service of type {}; start-up stops",
                                   FullTypeName(typeid(*service)));
                _startupFailed = true;
                return false;
            }
        services.push_back({type, service});
        // A service whose forceInitialized is false holds back ReadinessWait until it reports
        // itself initialized.
        service->ForceInit();
    }
    return true;
}

void Kernel::LoadParameterValueRetriever() {
    if (auto* holder = parameterValueRetriever.Get()) {
        for (auto& c : holder->Components())
            if (auto* retriever = dynamic_cast<ILogParameterValueRetriever*>(c.get())) {
                SetParameterValueRetriever(std::make_shared<ComponentRetriever>(c.get(), retriever));
                return;
            }
    }
    SetParameterValueRetriever(std::make_shared<DummyLogParameterValueRetriever>());
    engine::Log::Info("current game doesn't have CustomParameterRetriver'");
}

void Kernel::Start() {
    if (_startupFailed) return;
    auto& s = TheKernelState();
    // The fraction is dropped: a reading of 3950 gives 3.95, then 3, which SegmentOf places in
    // mid_range_low.
    s.ram = static_cast<int>(std::floor(static_cast<float>(engine::Device::SystemMemorySize()) / 1000.0f));
    s.segment = SegmentOf(s.ram);
    StartRoutine(RegistrationRoutine());
}

engine::Routine Kernel::RegistrationRoutine() {
    // ReadinessWait keeps polling during this second, so KernelLoaded may fire before any
    // Register() has run if the services already count as initialized.
    co_await engine::WaitForSeconds(1.0);
    // A service's Register may start other SDK work; walk a copy of the table.
    auto services = TheKernelState().services;
    for (const auto& entry : services)
        if (auto* service = entry.Service.Get()) service->CheckRegister();
    // Covers a controller outside the service table. If it is in the table too, CheckRegister
    // makes the second call do nothing.
    if (auto* firebase = fireBase.Get()) firebase->CheckRegister();
}

// Checks once per frame and counts periods of READY_PERIOD. From LOG_FROM_PERIOD on, each period
// logs the service that blocks; at TIMEOUT_PERIODS the kernel counts as loaded anyway. IsReady()
// can then stay false while IsLoaded() is true, and Update sends no statistics.
engine::Routine Kernel::ReadinessWait() {
    auto& s = TheKernelState();
    s.ready = false;
    double t = 0;
    int count = 0;
    while (true) {
        co_await engine::NextFrame();
        s.ready = CheckReady(false, false);
        t += engine::Time::DeltaTime();
        if (t > READY_PERIOD) {
            t = 0;
            ++count;
            if (count >= LOG_FROM_PERIOD) CheckReady(true, false);
            if (count >= TIMEOUT_PERIODS) {
                // Only this last check also sends the blocking service's name to analytics.
                CheckReady(true, true);
                engine::Log::Error("time out CheckService ready");
                OnKernelLoaded();
                co_return;
            }
        }
        if (s.ready) {
            OnKernelLoaded();
            co_return;
        }
    }
}

void Kernel::OnKernelLoaded() {
    auto& s = TheKernelState();
    // Set before the listeners run, so they already see IsLoaded() as true.
    s.loaded = true;
    engine::automation::Record("kernel", {{"loaded", true}, {"ready", s.ready}});
    if (s.kernelLoaded->HasAction()) s.kernelLoaded->Invoke();
    // The notification fires once: a listener added after this point is not called, so late
    // callers must check IsLoaded() first. The loaded scripts below run after the listeners.
    s.kernelLoaded->Destroy();
    for (auto* script : gameObject().GetComponents<OnServiceLoadedScript>()) script->Register();
}

void Kernel::OnFireBaseInitialized(bool finish) {
    PlayerPrefInt logSystemState(LOG_SYSTEM_STATE);
    // The stored flag keeps the device properties from being sent again after the first successful
    // initialization.
    if (!finish || logSystemState.Value() != 0) return;
    logSystemState.SetValue(1);
    auto* firebase = fireBase.Get();
    // The controller assigned to the kernel comes first; the lookup is the fallback.
    if (!firebase) firebase = ResolveDirty<FireBaseController>();
    if (!firebase) return;
    auto& s = TheKernelState();
    firebase->SetUserProperty("system_memory", std::to_string(s.ram));
    firebase->SetUserProperty("device_segment", ToString(s.segment));
}

void Kernel::Update() {
    // Moves a tenth of the way towards the newest frame time, which evens out single slow frames:
    // from 0.016 s, a frame of 0.026 s gives 0.017 s. Unscaled time keeps slow motion or a pause
    // from distorting the frame rate.
    _deltaTime += (engine::Time::UnscaledDeltaTime() - _deltaTime) * 0.1f;
    auto frame = engine::Time::FrameCount();
    if (frame % STATISTICS_FRAMES == 0 && TheKernelState().ready)
        LogAnalytics("statistics", {LogParameter("fps_value", std::to_string(FpsValue(_deltaTime)))});
}
