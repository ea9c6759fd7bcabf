// In-memory stand-ins for the analytics, attribution and social clients until the durable ones
// land: nothing is kept or uploaded; every record is counted as pending and shown to the
// automation driver as the real clients show theirs.

#include <memory>
#include <utility>

#include "engine/automation/Commands.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/AnalyticsClients.h"

namespace Korvex::Clients {
namespace {

using engine::automation::Json;

// One instance is owned jointly by the three clients and the Stats function, so the count covers
// them all and outlives any single one. The counter has no lock, which is why calls must stay on
// the main thread.
struct Shared {
    AnalyticsClientOptions options;
    std::int64_t records = 0;
    // Answers come a frame later and never after the clients are gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Only the token's lifetime matters; its bool is not read. The queued task holds a weak
    // reference, so it cannot keep the owner alive, and once the last strong reference is gone the
    // task runs without calling fn.
    static void Later(const std::shared_ptr<bool>& token, std::function<void()> fn) {
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([alive = std::weak_ptr<bool>(token), fn = std::move(fn)] {
            if (alive.lock()) fn();
        });
    }
    void Later(std::function<void()> fn) const { Later(alive, std::move(fn)); }
    void Record(std::string_view kind, Json data) {
        ++records;
        engine::automation::Record(kind, std::move(data));
    }
};

// The visitor builds the Json from the alternative actually held, so an integer 3 stays an integer
// and does not turn into a double or a text.
Json ValueJson(const ParamValue& value) {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

class StubAnalytics : public IAnalyticsClient {
public:
    explicit StubAnalytics(std::shared_ptr<Shared> s) : _s(std::move(s)) {}

    // The answer is fixed when the call is made, not when the callback runs. The task captures no
    // client pointer, but done must hold a function because it is called unchecked.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        auto status =
            _s->options.Available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        _s->Later([done = std::move(done), status] { done(status); });
    }
    void SetCollectionEnabled(bool) override {}
    void LogEvent(std::string_view name, const std::vector<Param>& parameters) override {
        // With nobody recording, the event is still counted but the parameter JSON is not built.
        // The other path must not count here as well, since Record does so itself.
        if (!engine::automation::Recording()) {
            ++_s->records;
            return;
        }
        Json params = Json::array();
        // Parameters go out as an array of pairs, for example ["level", 3], which keeps their
        // order and any repeated keys; an object would lose both.
        for (const auto& p : parameters) params.push_back(Json::array({p.Key, ValueJson(p.Value)}));
        _s->Record("analytics", {{"name", name}, {"params", std::move(params)}});
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        _s->Record("user_property", {{"name", name}, {"value", value}});
    }
    // The call counts as a record, but the id itself is not shown to the driver.
    void SetUserId(std::string_view) override { ++_s->records; }
    // Every caller gets the same fixed id, never nullopt, so runs are repeatable.
    void GetInstallationId(std::function<void(std::optional<std::string>)> done) override {
        _s->Later([done = std::move(done)] { done(std::string("00000000-0000-4000-8000-000000000000")); });
    }
    void LogCrash(std::string_view) override {}
    void SetCrashUserId(std::string_view) override {}

private:
    std::shared_ptr<Shared> _s;
};

class StubAttribution : public IAttributionClient {
public:
    explicit StubAttribution(std::shared_ptr<Shared> s) : _s(std::move(s)) {}

    void SetCustomerUserId(std::string_view) override {}
    void SetDebug(bool) override {}
    // The conversion callback is dropped, so no conversion data is ever reported from here.
    void Init(std::string_view, std::string_view, std::function<void(const std::string&)>) override {}
    void Start() override {}
    void StartAdRevenue() override {}
    void SendEvent(std::string_view name,
                   const std::vector<std::pair<std::string, std::optional<std::string>>>& values) override {
        Json map = Json::object();
        // A missing text becomes null, which stays distinct from an empty text. Assigning by key
        // means a repeated key keeps its last value.
        for (const auto& [key, value] : values) map[key] = value ? Json(*value) : Json(nullptr);
        _s->Record("attribution", {{"name", name}, {"values", std::move(map)}});
    }
    void LogAdRevenue(std::string_view networkName, MediationNetwork mediation, double revenue,
                      std::string_view currencyCode,
                      const std::map<std::string, std::string>& extra) override {
        // Indexed by the enum's numeric value, so the order must match MediationNetwork:
        // IronSource is 2 and picks the third name. A new enumerator needs its entry here.
        static constexpr const char* MEDIATION[] = {"ApplovinMax", "GoogleAdMob", "IronSource"};
        _s->Record("revenue", {{"network", networkName},
                               {"mediation", MEDIATION[static_cast<int>(mediation)]},
                               {"revenue", revenue},
                               {"currency", currencyCode},
                               {"extra", extra}});
    }

private:
    std::shared_ptr<Shared> _s;
};

// Offline and without login on the desktop: a login ends as a cancelled one.
class StubSocial : public ISocialClient {
public:
    explicit StubSocial(std::shared_ptr<Shared> s) : _s(std::move(s)) {}

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> done, std::function<void(bool)>) override {
        // This task touches the client itself, so it uses the client's own token: the shared one
        // can live on in the other clients or in Stats after this object is destroyed. The flag is
        // set before done runs, so done already sees an initialised client.
        Shared::Later(_alive, [this, done = std::move(done)] {
            _initialized = true;
            if (done) done();
        });
    }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return false; }
    std::string AccessToken() const override { return {}; }
    void LogIn(const std::vector<std::string>&,
               std::function<void(LoginResult, const std::string&)> done) override {
        // Nothing of this client is captured, so the shared token is enough. The token text passed
        // along is empty.
        _s->Later([done = std::move(done)] { done(LoginResult::Cancelled, {}); });
    }
    void LogOut() override {}

private:
    std::shared_ptr<Shared> _s;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _initialized = false;
};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

AnalyticsClientSet MakeAnalyticsClients(AnalyticsClientOptions options) {
    auto shared = std::make_shared<Shared>();
    shared->options = std::move(options);
    AnalyticsClientSet set;
    set.Analytics = std::make_unique<StubAnalytics>(shared);
    set.Attribution = std::make_unique<StubAttribution>(shared);
    set.Social = std::make_unique<StubSocial>(shared);
    // The function holds its own share of the state, so it still answers after the clients are
    // destroyed. Every record counts as pending, and the two fields not listed keep their default
    // of 0.
    set.Stats = [shared] { return OutboxStats{shared->records, 0, 0}; };
    return set;
}

}  // namespace Korvex::Clients
