#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/remote_config/RemoteConfigDefault.h"
#include "sdk/remote_config/RemoteConfigKey.h"

class SharedRemoteConfigController;

// Typed reads of remote configuration. With this run's fetch in (status Fetched) and a value for
// the key, the remote value; otherwise the value the last successful fetch mirrored into the
// preferences, else the registered default. A remote value of the wrong type falls back the same
// way, with one error line naming the key. A key without a default reads as empty, 0 or false
// after a "not found remote config" line.
class RemoteConfigHelper {
public:
    static std::string GetValueString(RemoteConfigKey key, bool log = true);
    static std::string GetValueString(std::string_view key);
    static std::int64_t GetValueInt(RemoteConfigKey key);
    static std::int64_t GetValueInt(std::string_view key);
    static double GetValueDouble(RemoteConfigKey key);
    static double GetValueDouble(std::string_view key);
    static bool GetValueBoolean(RemoteConfigKey key);
    static bool GetValueBoolean(std::string_view key);
    // This run's fetch is in and the key has a non-empty value.
    static bool HasKey(std::string_view key);

    // The controller of the kernel's FireBaseController, or null without a kernel.
    static SharedRemoteConfigController* Controller();
    // The controller's default lists; the shipped ones when no kernel carries a controller
    // (tests and tools that run the game without the SDK).
    static const RemoteConfigDefaults& Defaults();
};
