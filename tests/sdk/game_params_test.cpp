#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "sdk/analytics/KorvexFirebaseController.h"
#include "sdk/remote_config/FirebaseRemoteConfig.h"
#include "sdk/remote_config/RemoteConfigDefault.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

using Korvex::FirebaseRemoteConfig;

std::string Shipped(const std::string& name) {
    std::ifstream in(std::string(VELLORAN_SOURCE_DIR "/assets/data/") + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameParamsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        auto status = Velloran::LoadContentFromResources(player);
        ASSERT_TRUE(status.Ok()) << status.Error();
        player.OnEnable();
    }
    // The game's analytics initialiser and its remote parameters, as the boot scene has them.
    void StartGameSide() {
        Korvex::FirebaseController::Instance();
        FirebaseRemoteConfig::Instance();
        harness->Frames(3);
    }

    Velloran::PlayerDataSO player;
};

TEST_F(GameParamsTest, FetchedBoosterPricesReachTheProgressRecord) {
    EXPECT_FALSE(FirebaseRemoteConfig::Params().has_value());
    client->Publish({{"booster_prices", R"({"x1_branch":{"coin":120,"ad_num":4},"x3_branch":{"coin":300}})"},
                     {"show_rate_at_level", "30"},
                     {"send_notification_9h", "false"}});
    StartGameSide();
    EXPECT_TRUE(FirebaseRemoteConfig::IsDataFetched);
    EXPECT_EQ(player.BoosterBranchData->PriceSingle, 120);
    EXPECT_EQ(player.BoosterBranchData->PricePack, 300);
    EXPECT_EQ(player.BoosterBranchData->AdMax, 4);
    const auto& params = *FirebaseRemoteConfig::Params();
    EXPECT_EQ(std::get<double>(params.at("show_rate_at_level")), 30.0);
    EXPECT_FALSE(std::get<bool>(params.at("send_notification_9h")));
    EXPECT_TRUE(std::get<bool>(params.at("send_notification_17h")));  // the code's default
    EXPECT_EQ(std::get<std::string>(params.at("admob_banner_ad_id")), "house-banner");
    EXPECT_FALSE(params.contains("lastest_version"));  // the client has nothing for it
    // Only the rows the text holds changed; the rest keep the catalogue's prices.
    EXPECT_EQ(player.BoosterUndoData->PriceSingle, 60);
    EXPECT_EQ(Errors("Remote booster prices"), 1);  // it stops at the first missing row, and says so
}

TEST_F(GameParamsTest, AFailedFetchLeavesTheCodeDefaultsAndThePrices) {
    client->FailNext();
    StartGameSide();
    EXPECT_FALSE(FirebaseRemoteConfig::IsDataFetched);
    ASSERT_TRUE(FirebaseRemoteConfig::Params().has_value());
    EXPECT_EQ(FirebaseRemoteConfig::Params()->size(), 6u);
    EXPECT_EQ(player.BoosterBranchData->PriceSingle, 100);
    EXPECT_EQ(Lines("FetchRemoteConfigHandler was unsuccessful"), 1);
}

// The published document the game ships starts as the registered defaults plus a price row for
// every booster of the catalogue, at the catalogue's prices.
TEST_F(GameParamsTest, TheShippedDocumentHoldsEveryDefaultAndTheCataloguesPrices) {
    auto doc = nlohmann::json::parse(Shipped("remote_config.json"));
    auto defaults = RemoteConfigDefaults::Parse(Shipped("remote_defaults.json"));
    ASSERT_TRUE(defaults.Ok()) << defaults.Error();
    for (const auto* d : defaults.Value().AllDefaultConfigs()) {
        SCOPED_TRACE(d->GetKey());
        ASSERT_TRUE(doc.contains(d->GetKey()));
        const auto& v = doc[d->GetKey()];
        switch (d->dataType) {
            case DataType::Int:
                EXPECT_EQ(v, d->defaultInt);
                break;
            case DataType::Float:
                EXPECT_FLOAT_EQ(v.get<float>(), d->defaultFloat);
                break;
            case DataType::Boolean:
                EXPECT_EQ(v, d->defaultBoolean);
                break;
            default:
                EXPECT_EQ(v, d->defaultString);
                break;
        }
    }
    client->Publish({{"booster_prices", doc["booster_prices"].dump()}});
    Velloran::PlayerDataSO shipped;
    ASSERT_TRUE(Velloran::LoadContentFromResources(shipped).Ok());
    StartGameSide();
    EXPECT_EQ(errors, std::vector<std::string>{});  // every row is there and whole
    EXPECT_EQ(player.ToJson(), shipped.ToJson());   // and at the catalogue's prices
}

}  // namespace
}  // namespace sdk_test
