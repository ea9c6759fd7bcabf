/*
 * Starts the attribution client and ties its user id and conversion data to analytics. Register
 * configures the client before starting it, then leaves two routines running: one reports the
 * service initialised after a delay, the other waits for FirebaseReady and passes on the user id.
 * Conversion data arrives through the Init callback, waits for the same flag, is filtered and
 * ordered by ConversionParameters, and goes out through FireBaseController. Two preference keys
 * last across launches: the user id and the mark that conversion data was logged.
 */
#include "sdk/analytics/AppFlyerController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <random>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/kernel/Kernel.h"

namespace {

std::string WithoutWhitespace(std::string text) {
    // The unsigned char parameter matters: std::isspace is undefined for negative char values.
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// The entry's value as text: a string as it stands, anything else as JSON.
std::string ValueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void AppFlyerController::Register() {
    auto& client = PlatformClients::Attribution();
    client.SetCustomerUserId(CustomerUserId());
    client.SetDebug(isDebug);
    // Weak, because the client may call back after this controller is gone.
    engine::Weak<AppFlyerController> self(this);
    client.Init(WithoutWhitespace(devKey), WithoutWhitespace(appID_GP), [self](const std::string& json) {
        if (auto* s = self.Get()) s->OnConversionDataSuccess(json);
    });
    client.Start();
    client.StartAdRevenue();
    StartRoutine(ReportInitialized());
    StartRoutine(HandOverUserId());
}

engine::Routine AppFlyerController::ReportInitialized() {
    co_await engine::WaitForSeconds(INITIALIZE_DELAY);
    SetInitialized(true);
}

engine::Routine AppFlyerController::HandOverUserId() {
    co_await engine::WaitUntil([] { return KorvexAnalyticTracker::FirebaseReady; });
    co_await engine::WaitForSeconds(AFTER_READY_DELAY);
    std::string id = CustomerUserId();
    PlatformClients::Analytics().SetUserId(id);
    PlatformClients::Analytics().SetCrashUserId(id);
}

void AppFlyerController::SendEvent(const std::string& eventName) {
    SendEvent(eventName, {});
}

void AppFlyerController::SendEvent(const std::string& eventName, const AfEventValues& eventValues) {
    PlatformClients::Attribution().SendEvent(eventName, eventValues);
}

std::string AppFlyerController::CustomerUserId() {
    std::string id = engine::Preferences::GetString(CUSTOMER_USER_ID_KEY);
    if (!id.empty()) return id;
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Its own source, so making the id does not move the game's seeded random sequence.
    std::random_device device;
    // Both bounds are inclusive, hence the minus one: 62 characters give indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, ALPHABET.size() - 1);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  engine::DateSource::WallNow().time_since_epoch())
                  .count();
    id = std::to_string(ms) + "-";
    for (int i = 0; i < 24; ++i) id += ALPHABET[pick(device)];
    engine::Preferences::SetString(CUSTOMER_USER_ID_KEY, id);
    return id;
}

// The second group matches by prefix, the last by whole text: "af_sub1" gives 1, "clickid" gives 2
// and "clickid2" gives 0.
int AppFlyerController::ConversionPriority(const std::string& valueText) {
    static constexpr std::array<std::string_view, 6> SECOND = {
        "af_sub", "iscache", "af_r", "is_universal_link", "af_click_lookback", "is_incentivized"};
    static constexpr std::array<std::string_view, 4> LAST = {"clickid", "match_type", "is_branded_link",
                                                             "http_referrer "};
    for (auto prefix : SECOND)
        if (valueText.starts_with(prefix)) return 1;
    for (auto text : LAST)
        if (valueText == text) return 2;
    return 0;
}

std::optional<LogParameters> AppFlyerController::ConversionParameters(const std::string& json) {
    // The ordered variant keeps the document's order, which the stable sort below preserves within
    // a priority.
    auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    std::vector<std::pair<int, LogParameter>> entries;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_null()) continue;
        std::string text = ValueText(value);
        // Longer values are skipped whole, not cut; size counts bytes, so non-ASCII text reaches
        // the limit sooner.
        if (text.size() > CONVERSION_MAX_VALUE_LENGTH) continue;
        int priority = ConversionPriority(text);
        entries.emplace_back(priority, LogParameter(key, std::move(text)));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    LogParameters out;
    for (auto& [_, p] : entries) {
        // The cap comes after the sort, so higher priority numbers are dropped first: with 20
        // entries of priority 0 and 8 of priority 1, the first 5 of the latter are sent.
        if (out.size() == CONVERSION_MAX_PARAMETERS) break;
        out.push_back(std::move(p));
    }
    return out;
}

void AppFlyerController::OnConversionDataSuccess(const std::string& json) {
    if (engine::Preferences::GetInt(CONVERSION_LOGGED_KEY, 0) == 1) return;
    StartRoutine(LogConversionData(json));
}

// Takes the text by value, since a reference could dangle once the routine suspends.
engine::Routine AppFlyerController::LogConversionData(std::string json) {
    co_await engine::WaitUntil([] { return KorvexAnalyticTracker::FirebaseReady; });
    co_await engine::WaitForSeconds(AFTER_READY_DELAY);
    // Checked again, as several callbacks may have passed the first check before any of them
    // logged. There is no suspension between here and setting the flag, so just one of them sends.
    if (engine::Preferences::GetInt(CONVERSION_LOGGED_KEY, 0) == 1) co_return;
    auto parameters = ConversionParameters(json);
    if (!parameters) {
        // Kept unlogged, so a later launch with readable data still sends them.
        engine::Log::Error("Conversion data: not a JSON object; nothing sent");
        co_return;
    }
    engine::Preferences::SetInt(CONVERSION_LOGGED_KEY, 1);
    if (auto* firebase = Kernel::ResolveDirty<FireBaseController>())
        firebase->LogEvent(CONVERSION_EVENT, *parameters);
}
