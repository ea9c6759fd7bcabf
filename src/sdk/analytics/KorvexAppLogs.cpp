/*
 * Builds the parameter lists of the app's events outside levels from the fields their callers
 * filled in. The two screen events also act while doing so: they set the last_screen user
 * property, and KorvexLogScreenView can store the screen in preferences, where
 * KorvexLogLastScreenView finds it later. The other events only read their fields.
 */
#include "sdk/analytics/KorvexAppLogs.h"

#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"

using namespace KorvexParams;
using P = ParameterEnum;

namespace {

// Shared by both screen events, so a remembered screen sets the user property just as a fresh one
// does. That happens each time a list is built, directly through the client and apart from the
// event.
Korvex::LogParameters ScreenParameters(const std::string& name, const std::string& screenClass) {
    KorvexAnalyticTracker::SetUserProperty(ToString(UserPropertyName::last_screen), name);
    Korvex::LogParameters list;
    Text(list, P::screen_name, name);
    OptionalText(list, P::screen_class, screenClass);
    return list;
}

}  // namespace

Korvex::LogParameters KorvexLogScreenView::GetParameters() {
    // Name and class are written as a pair, even when the class is empty, so that a class left
    // from an earlier screen is not joined to this name.
    if (saveLastScreen) {
        engine::Preferences::SetString(LAST_SCREEN_KEY, screen_name);
        engine::Preferences::SetString(LAST_SCREEN_CLASS_KEY, screen_class);
    }
    return ScreenParameters(screen_name, screen_class);
}

Korvex::LogParameters KorvexLogLastScreenView::GetParameters() {
    return ScreenParameters(engine::Preferences::GetString(KorvexLogScreenView::LAST_SCREEN_KEY),
                            engine::Preferences::GetString(KorvexLogScreenView::LAST_SCREEN_CLASS_KEY));
}

template <class Self, EventNameEnum Name>
Korvex::LogParameters KorvexLogVirtualCurrency<Self, Name>::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::virtual_currency_name, virtual_currency_name);
    // Narrowed to float: whole amounts are exact up to 16777216, and 16777217 would become
    // 16777216.
    list.emplace_back(P::value, static_cast<float>(value));
    Text(list, P::placement, placement);
    Text(list, P::item_type, item_type);
    Text(list, P::item_id, item_id);
    return list;
}

// The template's body is in this file, so each event built on it needs an explicit instantiation
// here; without one, its users elsewhere fail to link.
template class KorvexLogVirtualCurrency<KorvexLogEarnVirtualCurrency, EventNameEnum::earn_virtual_currency>;
template class KorvexLogVirtualCurrency<KorvexLogSpendVirtualCurrency, EventNameEnum::spend_virtual_currency>;

Korvex::LogParameters KorvexLogShowInterstitial::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::placement, placement);
    OptionalInt(list, P::level, level);
    OptionalText(list, P::mode, mode);
    return list;
}

Korvex::LogParameters KorvexLogVideoRewarded::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::placement, placement);
    OptionalInt(list, P::level, level);
    OptionalText(list, P::mode, mode);
    OptionalText(list, P::item_type, item_type);
    OptionalText(list, P::item_id, item_id);
    return list;
}

Korvex::LogParameters KorvexPaidAdClick::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::ad_format, std::string(ToString(ad_format)));
    Text(list, P::ad_placement, ad_placement);
    Text(list, P::fb_instance_id, fb_instance_id);
    return list;
}

Korvex::LogParameters KorvexLogClickShop::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::action, action);
    return list;
}

Korvex::LogParameters KorvexLogShowRate::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::open_by, std::string(ToString(open_by)));
    Text(list, P::action, std::string(ToString(action)));
    return list;
}

Korvex::LogParameters KorvexLogClickIconShortcut::GetParameters() {
    Korvex::LogParameters list;
    Text(list, P::shortcut, shortcut);
    return list;
}
