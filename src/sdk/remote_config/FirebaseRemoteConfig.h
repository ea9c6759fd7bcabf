#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/Singleton.h"
#include "engine/core/Event.h"
#include "sdk/remote_config/RemoteValues.h"

namespace Korvex {

// The game's own remote parameters; the member name is the remote key text. Of these the game
// reads "booster_prices" (the progress record's booster prices).
// clang-format off
#define KX_GAME_REMOTE_PARAMS(X)                                                                      \
    X(admob_banner_ad_id) X(admob_inter_ad_id) X(admob_rewarded_ad_id) X(booster_prices)              \
    X(button_next_complete_time_gap) X(button_x2_coin_time_gap) X(interstitial_time_gap)              \
    X(lastest_version) X(rw_inter_time_gap) X(send_notification_17h) X(send_notification_21h)         \
    X(send_notification_9h) X(show_inter_at_level) X(show_inter_every_play_count) X(show_rate_at_level) \
    X(show_rate_every_play_count) X(show_reward_after_shop_closed_count) X(show_x2_coin_at_level)     \
    X(unlock_challenge_at_level)
// clang-format on

enum class FirebaseRemoteConfigParams {
#define KX_PARAM_MEMBER(name) name,
    KX_GAME_REMOTE_PARAMS(KX_PARAM_MEMBER)
#undef KX_PARAM_MEMBER
};
std::string_view ToString(FirebaseRemoteConfigParams param);

using ParamValue = std::variant<std::string, double, bool>;
using ParamTable = std::map<std::string, ParamValue, std::less<>>;

// The game-side parameter set, fetched through the same client as the SDK's remote configuration
// once the game's analytics initialiser is ready. The table exists from the component's first
// frame, with the code's defaults; a successful fetch fills in every parameter the client has a
// value for and raises OnRemoteConfigDataFetchedSuccessfully.
class FirebaseRemoteConfig : public Velloran::Singleton<FirebaseRemoteConfig> {
public:
    static constexpr const char* DEFAULTS_OWNER = "game";

    // None before the component's first frame.
    static std::optional<ParamTable>& Params();
    static inline bool IsDataFetched = false;
    static engine::Event<>& OnRemoteConfigDataFetchedSuccessfully();
    // The parameter's text when the table holds text for it.
    static std::optional<std::string> Text(std::string_view key);
    static void ResetShared();

protected:
    void Start() override;

private:
    void Fetch();
    void OnFetched(RemoteValues::FetchOutcome outcome);
    engine::Subscription _onFirebaseInitialized;
};

}  // namespace Korvex
