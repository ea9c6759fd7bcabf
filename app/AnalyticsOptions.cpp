/*
 * Turns the parsed command line into the options struct that AppLoop::Init hands to
 * PlatformClients before it registers the shell scenes.
 */
#include "app/AnalyticsOptions.h"

#include <filesystem>
#include <system_error>

#include "engine/core/DateSource.h"

namespace Velloran {

Korvex::Clients::AnalyticsClientOptions AnalyticsClientOptionsFor(const Options& options,
                                                                  const std::string& dataDir) {
    Korvex::Clients::AnalyticsClientOptions o;
    o.DataFolder = dataDir;
    o.CollectorUrl = options.AnalyticsUrl;
    o.Available = options.AnalyticsOn;
    if (!options.AttributionConversion.empty()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(options.AttributionConversion, ec);
        // The error_code overload of absolute() reports a failure in ec instead of throwing, and
        // the path then stays as given.
        o.ConversionDataFile = ec ? std::filesystem::path(options.AttributionConversion) : absolute;
    }
    // Records are stamped on the main thread, where the game's clock may be read.
    o.Clock = [] { return engine::DateSource::WallNow(); };
    return o;
}

}  // namespace Velloran
