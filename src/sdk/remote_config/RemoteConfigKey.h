/*
 * Defines the configuration keys once, as a macro list of name and number, and expands that list
 * into the enum here and into the name table that backs the conversions. Keeping both in one list
 * means that a member cannot lack its text. The conversions let the rest of the code hold keys as
 * enum values while the remote side and the JSON defaults use plain text. A second, smaller enum
 * for data assets is written by hand, and its names must be kept in step separately.
 */
#pragma once

#include <optional>
#include <span>
#include <string_view>

// Every remote configuration key the SDK knows; the member name is the remote key text. Most are
// declared for the live-ops table and not read by this game (docs/remote-config.md lists the ones
// that are).
// clang-format off
#define KX_REMOTE_CONFIG_KEYS(X)                     \
    X(start_level_show_interstitial, 0)              \
    X(interstitial_time_gap, 1)                      \
    X(display_list_view_ads, 2)                      \
    X(level_show_cross_app, 3)                       \
    X(app_sku_ignore_list, 4)                        \
    X(cross_app_data, 5)                             \
    X(replace_level, 6)                              \
    X(show_banner_enable, 7)                         \
    X(seconds_to_dispose_ads, 8)                     \
    X(use_open_ads_as_interstitial, 9)               \
    X(mediation_platform, 10)                        \
    X(load_native_ads, 11)                           \
    X(force_disable_test_ads, 12)                    \
    X(start_level_show_banner, 13)                   \
    X(start_level_have_event, 14)                    \
    X(admob_inter_ad_id, 20)                         \
    X(admob_banner_ad_id, 21)                        \
    X(admob_native_banner_ad_id, 22)                 \
    X(admob_rewarded_ad_id, 23)                      \
    X(admob_open_ad_id, 24)                          \
    X(max_inter_ad_id, 30)                           \
    X(max_banner_ad_id, 31)                          \
    X(max_native_banner_ad_id, 32)                   \
    X(max_rewarded_ad_id, 33)                        \
    X(max_open_ad_id, 34)                            \
    X(policy_url, 100)                               \
    X(more_game_url, 101)                            \
    X(fan_page_url, 102)                             \
    X(notifications, 103)                            \
    X(notify_day_title, 104)                         \
    X(notify_day_content, 105)                       \
    X(notify_week_title, 106)                        \
    X(notify_week_content, 107)                      \
    X(game_play_level_log, 108)                      \
    X(game_play_level_pass_to_rate, 109)             \
    X(undo_default, 110)                             \
    X(remote_enable, 111)                            \
    X(internet_connection, 112)                      \
    X(internet_connection_level, 113)                \
    X(enabled_pam, 149)                              \
    X(by_level_condition_interstitial_time_gap, 150) \
    X(by_level_condition_admob_banner_id, 151)       \
    X(by_level_condition_admob_interstitial_id, 152) \
    X(by_level_condition_admob_rewarded_id, 153)     \
    X(by_level_condition_admob_open_id, 154)         \
    X(by_level_condition_admob_native_id, 155)       \
    X(by_level_condition_max_banner_id, 160)         \
    X(by_level_condition_max_interstitial_id, 161)   \
    X(by_level_condition_max_rewarded_id, 162)       \
    X(by_level_condition_max_open_id, 163)           \
    X(by_level_condition_max_native_id, 164)         \
    X(pam_admob_banner_id, 171)                      \
    X(pam_admob_interstitial_id, 172)                \
    X(pam_admob_rewarded_id, 173)                    \
    X(pam_admob_open_id, 174)                        \
    X(pam_admob_native_id, 175)                      \
    X(pam_max_banner_id, 180)                        \
    X(pam_max_interstitial_id, 181)                  \
    X(pam_max_rewarded_id, 182)                      \
    X(pam_max_open_id, 183)                          \
    X(pam_max_native_id, 184)
// clang-format on

enum class RemoteConfigKey {
// Each row becomes one enumerator, so X(admob_inter_ad_id, 20) turns into admob_inter_ad_id = 20.
// The numbers are explicit and have gaps, such as 14 to 20, so inserting a row does not shift the
// others. A repeated name fails to compile, but a repeated number does not: both members would
// then be equal, and ToString would give the name of the earlier row.
#define KX_KEY_MEMBER(name, value) name = value,
    KX_REMOTE_CONFIG_KEYS(KX_KEY_MEMBER)
#undef KX_KEY_MEMBER
};

// The view refers to a string literal and so never expires. A number outside the list gives "?",
// which is not a key.
std::string_view ToString(RemoteConfigKey key);
// The match is exact, including case, and an unknown text gives nullopt. When the defaults are
// parsed, that makes the whole document fail.
std::optional<RemoteConfigKey> ParseRemoteConfigKey(std::string_view text);
// Every member in declaration order.
std::span<const RemoteConfigKey> AllRemoteConfigKeys();

// Keys of the remotely overridden data assets.
enum class RemoteConfigDatabaseKey { game_setting = 0, shop_database = 1, level_database = 2 };
// Backed by a switch and not by the macro list, so a new member needs its own case there or it
// reads as "?".
std::string_view ToString(RemoteConfigDatabaseKey key);
