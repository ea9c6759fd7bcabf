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
// clang-format on

#define KX_NAME_MEMBER(name) name,
enum class EventNameEnum { KX_EVENT_NAMES(KX_NAME_MEMBER) };
#undef KX_NAME_MEMBER

#define KX_NAME_MEMBER(name) name,
enum class EventNameEnumForAf { KX_AF_EVENT_NAMES(KX_NAME_MEMBER) };
#undef KX_NAME_MEMBER

#define KX_NAME_MEMBER(name) name,
enum class ParameterEnum { KX_PARAMETER_NAMES(KX_NAME_MEMBER) };
#undef KX_NAME_MEMBER

std::string_view ToString(EventNameEnum value);
std::string_view ToString(EventNameEnumForAf value);
std::string_view ToString(ParameterEnum value);
