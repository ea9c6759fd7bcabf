#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/clients/AnalyticsClients.h"

namespace Korvex::Clients {
bool operator==(const Param& a, const Param& b);
std::ostream& operator<<(std::ostream& out, const Param& p);
}  // namespace Korvex::Clients

namespace testing_support {

using Korvex::Clients::DependencyStatus;
using Korvex::Clients::LoginResult;
using Korvex::Clients::MediationNetwork;
using Korvex::Clients::Param;
using Params = std::vector<Param>;
using AfValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What reached the fake analytics, attribution and social clients, in order, and what they answer.
// Answers come on the main thread a frame after the call, as the platform's do.
struct AnalyticsRecord {
    struct Event {
        std::string Name;
        Params Parameters;
        // The value of the parameter with this key, if the event has it.
        std::optional<Korvex::Clients::ParamValue> Value(std::string_view key) const;
    };
    struct AfEvent {
        std::string Name;
        AfValues Values;
    };
    struct Revenue {
        std::string Network;
        MediationNetwork Mediation;
        double Amount;
        std::string Currency;
        std::map<std::string, std::string> Extra;
    };

    std::vector<Event> Events;
    std::vector<std::pair<std::string, std::string>> UserProperties;
    std::vector<std::string> UserIds, CrashUserIds, Crashes;
    std::vector<AfEvent> Attribution;
    std::vector<Revenue> Revenues;
    // "SetCustomerUserId <id>", "SetDebug <0|1>", "Init <key> <app>", "Start", "StartAdRevenue".
    std::vector<std::string> AttributionCalls;
    // "Init", "ActivateApp", "LogIn <permission>", "LogOut".
    std::vector<std::string> SocialCalls;
    bool CollectionEnabled = false;
    int DependencyChecks = 0;

    DependencyStatus Dependency = DependencyStatus::Available;
    std::optional<std::string> InstallationId = std::string("test-installation-id");
    // Reported to the attribution client's listener a frame after Init, when set.
    std::optional<std::string> ConversionData;
    bool SocialInitSucceeds = true;
    bool SocialInitialized = false;
    bool LoggedIn = false;
    std::string Token;
    LoginResult Login = LoginResult::Cancelled;
    // After LogOut, the client still reports a login this many times before it is gone.
    int LogoutChecks = 0;
    // The social client's "the game is hidden" callback, for a test to raise.
    std::function<void(bool)> HideGame;
    Korvex::Clients::OutboxStats Stats;

    std::vector<const Event*> Named(std::string_view name) const;
    const Event* Last(std::string_view name) const;
    std::vector<std::string> EventNames() const;
    // The last value the user property was given, if any.
    std::optional<std::string> UserProperty(std::string_view name) const;
    std::vector<const AfEvent*> AttributionNamed(std::string_view name) const;
    void Clear();
};

// Puts fake clients in place for the process (until the next World::Reset); they write to `record`
// (a fresh one when none is given), which outlives them.
std::shared_ptr<AnalyticsRecord> InstallFakeAnalytics(std::shared_ptr<AnalyticsRecord> record = nullptr);

}  // namespace testing_support
