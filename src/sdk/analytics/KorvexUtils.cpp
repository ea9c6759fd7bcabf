/*
 * Opens the store page named in the SDK settings and tells weekends from weekdays by the engine's
 * date source; no state is kept.
 */
#include "sdk/analytics/KorvexUtils.h"

#include <string>

#include "engine/automation/Commands.h"
#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "sdk/analytics/SdkSettings.h"

bool KorvexUtils::OpenStore() {
    std::string url = SdkSettings::Load().storeUrl;
    if (url.empty()) {
        engine::Log::Error("OpenStore: no store address in {}", SdkSettings::RESOURCE);
        return false;
    }
    auto opened = engine::Device::OpenUrl(url);
    // A failed attempt is recorded too, with opened set to false.
    engine::automation::Record("open_url", {{"url", url}, {"opened", opened.Ok()}});
    if (!opened) engine::Log::Error("OpenStore: {}", opened.Error());
    return opened.Ok();
}

bool KorvexUtils::IsWeekend() {
    int weekday = engine::DateSource::Now().Weekday;
    return weekday == 0 || weekday == 6;
}
