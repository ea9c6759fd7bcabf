/*
 * Defines the template's two lookups out of line, so its header need not include the controllers
 * they read.
 */
#include "sdk/remote_config/BaseRemoteDatabase.h"

#include "sdk/analytics/FireBaseController.h"
#include "sdk/remote_config/RemoteConfigController.h"

namespace detail {

std::string RemoteDatabaseText(std::string_view key) {
    return RemoteConfigController::GetValue(key).Text;
}

bool RemoteValuesActive() {
    return FireBaseController::FireBaseRemoteReady;
}

}  // namespace detail
