/*
 * Stands in for the analytics, attribution and social clients, so a test can script their answers
 * and read back what the game sent. The three fakes keep no state of their own beyond a shared
 * record: calls write to it, and answers are read from it. Answers given through a callback go
 * through one helper that defers them, while plain queries are answered at once. The lookups on
 * the record then search what was logged. Set the scripted answers before the deferred callback
 * runs, since most are read only at that moment.
 */
#include "tests/support/AnalyticsFakes.h"

#include "engine/io/Tasks.h"
#include "sdk/analytics/PlatformClients.h"

namespace Korvex::Clients {

// The value's type counts as well as its number, because variants holding different alternatives
// are unequal: an integer 5 does not match a double 5.0.
bool operator==(const Param& a, const Param& b) {
    return a.Key == b.Key && a.Value == b.Value;
}

// Test failures print parameters through this, so the type is spelled out. A double 5.0 streams as
// plain 5, and without the suffix it would look the same as the integer it failed to match.
std::ostream& operator<<(std::ostream& out, const Param& p) {
    out << p.Key << "=";
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // V has to be the decayed type: v is a const reference, so comparing its raw type with
            // std::string would never match.
            if constexpr (std::is_same_v<V, std::string>)
                out << '"' << v << '"';
            else if constexpr (std::is_same_v<V, double>)
                out << v << "(double)";
            else
                out << v << "(int)";
        },
        p.Value);
    return out;
}

}  // namespace Korvex::Clients

namespace testing_support {
namespace {

using namespace Korvex::Clients;

// Runs `fn` on the main thread next frame while `token` lives.
void Later(const std::shared_ptr<bool>& token, std::function<void()> fn) {
    engine::Tasks::Install();
    // Only a weak pointer is captured. A strong one would keep the token alive and let the answer
    // arrive after its client was destroyed.
    engine::Tasks::RunOnMainThread([alive = std::weak_ptr<bool>(token), fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

class FakeAnalytics : public IAnalyticsClient {
public:
    explicit FakeAnalytics(std::shared_ptr<AnalyticsRecord> r) : _r(std::move(r)) {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        ++_r->DependencyChecks;
        // The lambda holds the record rather than the client, and reads the answer on delivery, so
        // a test can still change it after the call.
        Later(_alive, [r = _r, done = std::move(done)] { done(r->Dependency); });
    }
    void SetCollectionEnabled(bool enabled) override { _r->CollectionEnabled = enabled; }
    void LogEvent(std::string_view name, const std::vector<Param>& parameters) override {
        // Recorded whatever CollectionEnabled says; a test that cares about the switch has to
        // check it separately.
        _r->Events.push_back({std::string(name), parameters});
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        _r->UserProperties.emplace_back(name, value);
    }
    void SetUserId(std::string_view id) override { _r->UserIds.emplace_back(id); }
    void GetInstallationId(std::function<void(std::optional<std::string>)> done) override {
        Later(_alive, [r = _r, done = std::move(done)] { done(r->InstallationId); });
    }
    void LogCrash(std::string_view message) override { _r->Crashes.emplace_back(message); }
    void SetCrashUserId(std::string_view id) override { _r->CrashUserIds.emplace_back(id); }

private:
    std::shared_ptr<AnalyticsRecord> _r;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class FakeAttribution : public IAttributionClient {
public:
    explicit FakeAttribution(std::shared_ptr<AnalyticsRecord> r) : _r(std::move(r)) {}
    void SetCustomerUserId(std::string_view id) override {
        _r->AttributionCalls.push_back("SetCustomerUserId " + std::string(id));
    }
    void SetDebug(bool debug) override {
        _r->AttributionCalls.push_back(debug ? "SetDebug 1" : "SetDebug 0");
    }
    void Init(std::string_view devKey, std::string_view appId,
              std::function<void(const std::string&)> onConversionData) override {
        _r->AttributionCalls.push_back("Init " + std::string(devKey) + " " + std::string(appId));
        // Whether to answer is decided here, so conversion data set after Init is not reported for
        // that call.
        if (_r->ConversionData)
            Later(_alive, [r = _r, done = std::move(onConversionData)] { done(*r->ConversionData); });
    }
    void Start() override { _r->AttributionCalls.push_back("Start"); }
    void StartAdRevenue() override { _r->AttributionCalls.push_back("StartAdRevenue"); }
    void SendEvent(std::string_view name, const AfValues& values) override {
        _r->Attribution.push_back({std::string(name), values});
    }
    void LogAdRevenue(std::string_view networkName, MediationNetwork mediation, double revenue,
                      std::string_view currencyCode,
                      const std::map<std::string, std::string>& extra) override {
        _r->Revenues.push_back(
            {std::string(networkName), mediation, revenue, std::string(currencyCode), extra});
    }

private:
    std::shared_ptr<AnalyticsRecord> _r;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class FakeSocial : public ISocialClient {
public:
    explicit FakeSocial(std::shared_ptr<AnalyticsRecord> r) : _r(std::move(r)) {}
    bool IsInitialized() const override { return _r->SocialInitialized; }
    void Init(std::function<void()> done, std::function<void(bool)> onHideGame) override {
        _r->SocialCalls.push_back("Init");
        _r->HideGame = std::move(onHideGame);
        Later(_alive, [r = _r, done = std::move(done)] {
            // Updated before the callback so that it sees the new state. The callback runs after a
            // failed init too, and has to ask IsInitialized for the outcome.
            r->SocialInitialized = r->SocialInitSucceeds;
            done();
        });
    }
    void ActivateApp() override { _r->SocialCalls.push_back("ActivateApp"); }
    bool IsLoggedIn() const override {
        // Each query uses up one pending check: with LogoutChecks at 2 and LoggedIn false, two
        // calls return true and the third false. AccessToken ignores the countdown and is already
        // empty by then.
        if (_r->LogoutChecks > 0) {
            --_r->LogoutChecks;
            return true;
        }
        return _r->LoggedIn;
    }
    std::string AccessToken() const override { return _r->LoggedIn ? _r->Token : std::string(); }
    void LogIn(const std::vector<std::string>& permissions,
               std::function<void(LoginResult, const std::string&)> done) override {
        // Only the first permission is kept in the log.
        _r->SocialCalls.push_back("LogIn " + (permissions.empty() ? std::string() : permissions.front()));
        Later(_alive, [r = _r, done = std::move(done)] {
            // Set before the callback, which can then already read the token. Any other result
            // leaves an existing login as it was.
            if (r->Login == LoginResult::Completed) r->LoggedIn = true;
            done(r->Login, r->Login == LoginResult::Completed ? r->Token : std::string());
        });
    }
    void LogOut() override {
        _r->SocialCalls.push_back("LogOut");
        _r->LoggedIn = false;
    }

private:
    std::shared_ptr<AnalyticsRecord> _r;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::optional<ParamValue> AnalyticsRecord::Event::Value(std::string_view key) const {
    for (const auto& p : Parameters)
        if (p.Key == key) return p.Value;
    return std::nullopt;
}

// The pointers lead into Events, so they are good only until another event is logged or the record
// is cleared.
std::vector<const AnalyticsRecord::Event*> AnalyticsRecord::Named(std::string_view name) const {
    std::vector<const Event*> out;
    for (const auto& e : Events)
        if (e.Name == name) out.push_back(&e);
    return out;
}

// Searches from the newest event back. The pointer has the same short life as those from Named,
// and is null when no event matches.
const AnalyticsRecord::Event* AnalyticsRecord::Last(std::string_view name) const {
    for (auto it = Events.rbegin(); it != Events.rend(); ++it)
        if (it->Name == name) return &*it;
    return nullptr;
}

std::vector<std::string> AnalyticsRecord::EventNames() const {
    std::vector<std::string> out;
    for (const auto& e : Events) out.push_back(e.Name);
    return out;
}

std::optional<std::string> AnalyticsRecord::UserProperty(std::string_view name) const {
    // Every assignment is kept in order, so the first match from the back is the current value.
    for (auto it = UserProperties.rbegin(); it != UserProperties.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

std::vector<const AnalyticsRecord::AfEvent*> AnalyticsRecord::AttributionNamed(std::string_view name) const {
    std::vector<const AfEvent*> out;
    for (const auto& e : Attribution)
        if (e.Name == name) out.push_back(&e);
    return out;
}

// Empties the logs only. Scripted answers, login state, the hide callback, the collection switch
// and the dependency check count carry over.
void AnalyticsRecord::Clear() {
    Events.clear();
    UserProperties.clear();
    UserIds.clear();
    CrashUserIds.clear();
    Crashes.clear();
    Attribution.clear();
    Revenues.clear();
    AttributionCalls.clear();
    SocialCalls.clear();
}

std::shared_ptr<AnalyticsRecord> InstallFakeAnalytics(std::shared_ptr<AnalyticsRecord> record) {
    // A record passed in is used as it is, earlier entries included, so one record can span
    // several installs.
    if (!record) record = std::make_shared<AnalyticsRecord>();
    AnalyticsClientSet set;
    set.Analytics = std::make_unique<FakeAnalytics>(record);
    set.Attribution = std::make_unique<FakeAttribution>(record);
    set.Social = std::make_unique<FakeSocial>(record);
    // Reads the record at each call, so later changes to Stats are seen.
    set.Stats = [record] { return record->Stats; };
    PlatformClients::UseClients(std::move(set));
    return record;
}

}  // namespace testing_support
