#pragma once

#include "sdk/clients/AnalyticsClients.h"

// The process's analytics, attribution and social platform clients, shared by the SDK's fronts and
// the typed event pipeline. Made together on first use from the options the app set; World::Reset
// drops them (and whatever they were doing) and forgets the options: Reset(). Main thread only.
namespace PlatformClients {

using Korvex::Clients::AnalyticsClientOptions;
using Korvex::Clients::AnalyticsClientSet;
using Korvex::Clients::IAnalyticsClient;
using Korvex::Clients::IAttributionClient;
using Korvex::Clients::ISocialClient;
using Korvex::Clients::OutboxStats;

// How the clients are made (data folder, collector, ...). Takes effect when they are next made.
void UseOptions(AnalyticsClientOptions options);
const AnalyticsClientOptions& Options();
// Puts clients in place of the ones made from the options (tests, benchmarks). A set missing a
// client gets the one made from the options for it; without Stats, the outbox reads as empty.
void UseClients(AnalyticsClientSet clients);

IAnalyticsClient& Analytics();
IAttributionClient& Attribution();
ISocialClient& Social();
OutboxStats Stats();

void Reset();

}  // namespace PlatformClients
