/*
 * Gives ad formats and payment precisions their fixed texts, as string literals that stay valid
 * for the whole run.
 */
#include "sdk/clients/AdNetworkClient.h"

namespace Korvex::Clients {

const char* AdFormatName(AdFormat format) {
    // There is no default case, so a compiler can warn when a new format has no name; a value
    // outside the enum ends up at "unknown".
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::NativeBanner:
            return "native_banner";
    }
    return "unknown";
}

const char* AdPrecisionName(AdPrecision precision) {
    switch (precision) {
        case AdPrecision::Unknown:
            return "Unknown";
        case AdPrecision::Estimated:
            return "Estimated";
        case AdPrecision::PublisherProvided:
            return "PublisherProvided";
        case AdPrecision::Precise:
            return "Precise";
    }
    return "Unknown";
}

}  // namespace Korvex::Clients
