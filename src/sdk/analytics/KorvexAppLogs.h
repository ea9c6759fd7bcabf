/*
 * Declares event classes that callers fill field by field and that turn themselves into a
 * parameter list in GetParameters. Each hands its own type and its event name down to
 * KorvexAnalyticLog as template arguments, so the type fixes the name and no field carries it. The
 * two currency events have a template in between for their shared fields. The two screen events
 * share one event name but differ in source: one uses its fields, the other preferences.
 */
#pragma once

#include <string>

#include "sdk/analytics/BaseKorvexAnalyticLog.h"

// Typed events around play: screens, currencies, ads, the shop, the rating prompt, shortcuts.
// Fields are named as the parameters they become.

class KorvexLogScreenView : public KorvexAnalyticLog<KorvexLogScreenView, EventNameEnum::screen_view> {
public:
    // Both keys name preference entries that KorvexLogLastScreenView reads back, so changing one
    // loses the screen an installed app has remembered.
    static constexpr const char* LAST_SCREEN_KEY = "last_screen";
    static constexpr const char* LAST_SCREEN_CLASS_KEY = "last_screen_class";

    std::string screen_name;
    std::string screen_class;
    // Remember this screen for KorvexLogLastScreenView.
    bool saveLastScreen = true;

    Korvex::LogParameters GetParameters() override;
};

// The screen last shown, as remembered across runs.
class KorvexLogLastScreenView
    : public KorvexAnalyticLog<KorvexLogLastScreenView, EventNameEnum::screen_view> {
public:
    Korvex::LogParameters GetParameters() override;
};

// Earned or spent currency; the two events share their fields.
template <class Self, EventNameEnum Name>
class KorvexLogVirtualCurrency : public KorvexAnalyticLog<Self, Name> {
public:
    std::string virtual_currency_name;
    double value = 0;
    std::string placement;
    std::string item_type;
    std::string item_id;

    Korvex::LogParameters GetParameters() override;
};

// Passing its own type as Self gives each currency event a separate base class, so earn and spend
// have no currency base in common.
class KorvexLogEarnVirtualCurrency
    : public KorvexLogVirtualCurrency<KorvexLogEarnVirtualCurrency, EventNameEnum::earn_virtual_currency> {};
class KorvexLogSpendVirtualCurrency
    : public KorvexLogVirtualCurrency<KorvexLogSpendVirtualCurrency, EventNameEnum::spend_virtual_currency> {
};

class KorvexLogCrossPromotion : public KorvexAnalyticLog<KorvexLogCrossPromotion, EventNameEnum::cross_pro> {
public:
    Korvex::LogParameters GetParameters() override { return {}; }
};

class KorvexLogShowInterstitial
    : public KorvexAnalyticLog<KorvexLogShowInterstitial, EventNameEnum::show_interstitial> {
public:
    std::string placement;
    // Starts at UNSET rather than 0, so a level that was not filled in can be told from level 0.
    int level = UNSET;
    std::string mode;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogVideoRewarded
    : public KorvexAnalyticLog<KorvexLogVideoRewarded, EventNameEnum::video_rewarded> {
public:
    std::string placement;
    int level = 0;
    std::string mode;
    std::string item_type;
    std::string item_id;

    Korvex::LogParameters GetParameters() override;
};

class KorvexPaidAdClick : public KorvexAnalyticLog<KorvexPaidAdClick, EventNameEnum::paid_ad_click> {
public:
    AdTypeLog ad_format = AdTypeLog::undefined;
    std::string ad_placement;
    std::string fb_instance_id;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogClickShop : public KorvexAnalyticLog<KorvexLogClickShop, EventNameEnum::click_shop> {
public:
    std::string action;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogShowRate : public KorvexAnalyticLog<KorvexLogShowRate, EventNameEnum::show_rate> {
public:
    // An event left at its defaults reports the prompt as opened by the user.
    ShowRateOpenBy open_by = ShowRateOpenBy::user;
    ShowRateAction action = ShowRateAction::open;

    Korvex::LogParameters GetParameters() override;
};

class KorvexLogClickIconShortcut
    : public KorvexAnalyticLog<KorvexLogClickIconShortcut, EventNameEnum::click_icon_shortcut> {
public:
    std::string shortcut;

    Korvex::LogParameters GetParameters() override;
};
