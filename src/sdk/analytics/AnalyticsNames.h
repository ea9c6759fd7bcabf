#pragma once

#include <string_view>

// Names the analytics and attribution back ends read: each member is sent as its own text.

// clang-format off
#define KX_EVENT_NAMES(X)                                                                      \
    X(app_loading) X(game_scene_level) X(show_video) X(video_rewarded) X(show_interstitial)    \
    X(level_start) X(ctr_impression) X(paid_ad_click) X(level_end) X(level_up) X(use_booster)  \
    X(post_score) X(app_spent_time) X(tutorial_begin) X(tutorial_complete) X(screen_view)      \
    X(earn_virtual_currency) X(spend_virtual_currency) X(show_rate) X(click_icon_shortcut)     \
    X(click_shop) X(paid_ad_impression) X(cross_pro)
#define KX_AF_EVENT_NAMES(X)                                            \
    X(af_ad_view) X(video_rewarded) X(show_interstitial) X(show_video)
#define KX_PARAMETER_NAMES(X)                                                                         \
    X(placement) X(af_adrev_ad_type) X(log_level) X(value) X(name) X(level) X(ad_format) X(ad_value)  \
    X(placement_name) X(fb_instance_id) X(mode) X(use_booster_count) X(play_time) X(move_count)       \
    X(score) X(highest_score) X(success) X(lose_cause) X(is_first_play) X(character) X(time_msec)     \
    X(screen_name) X(screen_class) X(item_type) X(item_id) X(open_by) X(action) X(shortcut)           \
    X(virtual_currency_name) X(ad_placement) X(ad_source) X(ad_platform) X(kx_ltv_iaa)
#define KX_USER_PROPERTY_NAMES(X) X(last_screen) X(level) X(mode)
#define KX_PARAMETER_VALUES(X) X(IntersAds) X(RewardedAds) X(ad_break)
#define KX_CONNECT_TYPES(X) X(none) X(wifi) X(mobile) X(other)
#define KX_ADS_PLATFORMS(X) X(applovinmax) X(googleadmob) X(ironsource)
#define KX_AD_TYPES(X)                                                                                 \
    X(undefined) X(banner) X(interstitial) X(native) X(video) X(rewarded_video) X(rewarded) X(mraid)  \
    X(mrec) X(offer_wall) X(playable) X(more_apps) X(video_interstitial) X(medium) X(custom)          \
    X(banner_interstitial) X(app_open) X(other) X(native_banner)
#define KX_DEFAULT_EVENTS(X) X(my_first_open) X(my_first_game_play) X(my_first_action)
#define KX_RATE_ACTIONS(X)                                                                              \
    X(open, "open") X(star_0, "0_star") X(rate_now, "rate_now") X(other_star, "other_star")             \
    X(star_5, "5_star") X(star_4, "4_star") X(close, "close")
// clang-format on

#define KX_NAME_MEMBER(name) name,
#define KX_NAMED_ENUM(Enum, LIST)             \
    enum class Enum { LIST(KX_NAME_MEMBER) }; \
    std::string_view ToString(Enum value);

KX_NAMED_ENUM(EventNameEnum, KX_EVENT_NAMES)
KX_NAMED_ENUM(EventNameEnumForAf, KX_AF_EVENT_NAMES)
KX_NAMED_ENUM(ParameterEnum, KX_PARAMETER_NAMES)
KX_NAMED_ENUM(UserPropertyName, KX_USER_PROPERTY_NAMES)
// Placements the ad event factories use.
KX_NAMED_ENUM(ParameterValue, KX_PARAMETER_VALUES)
// How the device reaches the network, sent with every typed event.
KX_NAMED_ENUM(network_connect_type, KX_CONNECT_TYPES)
KX_NAMED_ENUM(AdsPlatform, KX_ADS_PLATFORMS)
KX_NAMED_ENUM(AdTypeLog, KX_AD_TYPES)
KX_NAMED_ENUM(FireBaseDefaultEvent, KX_DEFAULT_EVENTS)

#undef KX_NAMED_ENUM
#undef KX_NAME_MEMBER

// Who opened the rating prompt; "auto" is a keyword here, so its member carries an underscore.
enum class ShowRateOpenBy { user = 0, auto_ = 1 };
std::string_view ToString(ShowRateOpenBy value);

// The rating prompt's answer; each member is sent as its own text ("0_star", "5_star", ...).
#define KX_RATE_MEMBER(name, text) name,
enum class ShowRateAction { KX_RATE_ACTIONS(KX_RATE_MEMBER) };
#undef KX_RATE_MEMBER
std::string_view ToString(ShowRateAction value);
