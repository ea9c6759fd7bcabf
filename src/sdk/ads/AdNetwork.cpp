/*
 * Holds the one mediation client: Client() makes it when none is held, and a reference from
 * Client() is no longer valid after UseClient or Reset.
 */
#include "sdk/ads/AdNetwork.h"

#include "sdk/kernel/SdkReset.h"

namespace AdNetwork {
namespace {

std::unique_ptr<IAdNetworkClient>& Held() {
    static std::unique_ptr<IAdNetworkClient> client;
    InstallSdkReset();
    return client;
}

}  // namespace

IAdNetworkClient& Client() {
    auto& client = Held();
    if (!client) client = Korvex::Clients::MakeAdNetworkClient();
    return *client;
}

void UseClient(std::unique_ptr<IAdNetworkClient> client) {
    Held() = std::move(client);
}

void Reset() {
    Held().reset();
}

}  // namespace AdNetwork
