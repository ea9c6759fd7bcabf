/*
 * Gives each analytics enum value the text sent for it. The header's lists generate both the enum
 * members and most tables here, so index and text stay in step when a list changes.
 */
#include "sdk/analytics/AnalyticsNames.h"

namespace {

// A value past the table, or a negative one that the cast makes huge, gives "?".
template <std::size_t N, class E>
std::string_view NameIn(const std::string_view (&names)[N], E value) {
    auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace

#define KX_NAME_TEXT(name) #name,
#define KX_ENUM_NAMES(Enum, LIST)                                         \
    std::string_view ToString(Enum value) {                               \
        static constexpr std::string_view NAMES[] = {LIST(KX_NAME_TEXT)}; \
        return NameIn(NAMES, value);                                      \
    }

KX_ENUM_NAMES(EventNameEnum, KX_EVENT_NAMES)
KX_ENUM_NAMES(EventNameEnumForAf, KX_AF_EVENT_NAMES)
KX_ENUM_NAMES(ParameterEnum, KX_PARAMETER_NAMES)
KX_ENUM_NAMES(UserPropertyName, KX_USER_PROPERTY_NAMES)
KX_ENUM_NAMES(ParameterValue, KX_PARAMETER_VALUES)
KX_ENUM_NAMES(network_connect_type, KX_CONNECT_TYPES)
KX_ENUM_NAMES(AdsPlatform, KX_ADS_PLATFORMS)
KX_ENUM_NAMES(AdTypeLog, KX_AD_TYPES)
KX_ENUM_NAMES(FireBaseDefaultEvent, KX_DEFAULT_EVENTS)

#undef KX_ENUM_NAMES
#undef KX_NAME_TEXT

std::string_view ToString(ShowRateOpenBy value) {
    // Written by hand because auto_ is sent as "auto"; the order must follow the enum's values.
    static constexpr std::string_view NAMES[] = {"user", "auto"};
    return NameIn(NAMES, value);
}

std::string_view ToString(ShowRateAction value) {
// Takes the second half of each pair, so star_0 yields "0_star".
#define KX_RATE_TEXT(name, text) text,
    static constexpr std::string_view NAMES[] = {KX_RATE_ACTIONS(KX_RATE_TEXT)};
#undef KX_RATE_TEXT
    return NameIn(NAMES, value);
}
