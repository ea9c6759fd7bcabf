/*
 * Holds the process's one set of platform clients and hands out references into it. The getters go
 * through Clients(), which makes the set from the stored options on first use, while UseClients
 * puts a given set in its place. A reference is good only until UseClients or Reset replaces the
 * set.
 */
#include "sdk/analytics/PlatformClients.h"

#include <utility>

#include "sdk/kernel/SdkReset.h"
#include "sdk/remote_config/RemoteValues.h"

namespace PlatformClients {
namespace {

struct State {
    AnalyticsClientOptions options;
    AnalyticsClientSet clients;
    bool made = false;
};

State& S() {
    static State s;
    InstallSdkReset();
    return s;
}

AnalyticsClientSet Make() {
    // A copy, so the default clock filled in below stays out of what Options() returns.
    AnalyticsClientOptions options = S().options;
    if (!options.Clock) options.Clock = RemoteValues::FrameWallClock();
    return Korvex::Clients::MakeAnalyticsClients(std::move(options));
}

AnalyticsClientSet& Clients() {
    State& s = S();
    if (!s.made) {
        s.clients = Make();
        s.made = true;
    }
    return s.clients;
}

}  // namespace

void UseOptions(AnalyticsClientOptions options) {
    S().options = std::move(options);
}

const AnalyticsClientOptions& Options() {
    return S().options;
}

void UseClients(AnalyticsClientSet clients) {
    State& s = S();
    // Make builds a whole set, so it runs only when a client is lacking; what is not taken from it
    // is dropped again.
    if (!clients.Analytics || !clients.Attribution || !clients.Social) {
        AnalyticsClientSet made = Make();
        if (!clients.Analytics) clients.Analytics = std::move(made.Analytics);
        if (!clients.Attribution) clients.Attribution = std::move(made.Attribution);
        if (!clients.Social) clients.Social = std::move(made.Social);
    }
    s.clients = std::move(clients);
    s.made = true;
}

IAnalyticsClient& Analytics() {
    return *Clients().Analytics;
}

IAttributionClient& Attribution() {
    return *Clients().Attribution;
}

ISocialClient& Social() {
    return *Clients().Social;
}

OutboxStats Stats() {
    auto& stats = Clients().Stats;
    return stats ? stats() : OutboxStats{};
}

void Reset() {
    State& s = S();
    s.clients = {};
    s.made = false;
    s.options = {};
}

}  // namespace PlatformClients
