#pragma once

#include <memory>

#include "sdk/clients/AdNetworkClient.h"

// The process's ad mediation client, shared by the ad network wrappers. Main thread only.
namespace AdNetwork {

using Korvex::Clients::IAdNetworkClient;

// The client, made on first use. World::Reset drops it (and every ad it was loading): Reset().
IAdNetworkClient& Client();
// Puts a client in place of the one the factory makes (tests, benchmarks).
void UseClient(std::unique_ptr<IAdNetworkClient> client);
void Reset();

}  // namespace AdNetwork
