#include "sdk/analytics/AnalyticsNames.h"

#include <array>

namespace {

#define KX_NAME_TEXT(name) #name,

constexpr std::string_view EVENT_NAMES[] = {KX_EVENT_NAMES(KX_NAME_TEXT)};
constexpr std::string_view AF_EVENT_NAMES[] = {KX_AF_EVENT_NAMES(KX_NAME_TEXT)};
constexpr std::string_view PARAMETER_NAMES[] = {KX_PARAMETER_NAMES(KX_NAME_TEXT)};

#undef KX_NAME_TEXT

template <std::size_t N, class E>
std::string_view NameIn(const std::string_view (&names)[N], E value) {
    auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view ToString(EventNameEnum value) {
    return NameIn(EVENT_NAMES, value);
}

std::string_view ToString(EventNameEnumForAf value) {
    return NameIn(AF_EVENT_NAMES, value);
}

std::string_view ToString(ParameterEnum value) {
    return NameIn(PARAMETER_NAMES, value);
}
