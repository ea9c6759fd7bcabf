#include "tests/shell/BoosterFixture.h"

#include "core/GameSpawner.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "meta/BoosterControls.h"
#include "meta/BoosterShopItem.h"
#include "meta/ButtonBooster.h"
#include "meta/PopupBooster.h"
#include "meta/UIBoosterEffectMgr.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/clients/AdNetworkClient.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "tests/support/FakeAdNetwork.h"

namespace shell_test {
namespace {

using Velloran::BoosterPackSO;
using Velloran::BoosterShopItem;
using Velloran::ButtonBooster;
using Velloran::PopupBooster;

TEST(BoosterRules, PackDiscountRoundsToTheNearestWholePercentHalfToEven) {
    struct Case {
        int single, pack, num, percent;
    } cases[] = {
        {100, 250, 3, 17},                                      // 16.67
        {60, 150, 3, 17},   {200, 500, 3, 17}, {8, 21, 3, 12},  // exactly 12.5: to the even 12
        {8, 15, 3, 38},                                         // exactly 37.5: to the even 38
        {100, 300, 3, 0},                                       // no saving
        {100, 360, 3, -20}, {0, 250, 3, 0},                     // no single price to compare with
        {100, 250, 0, 0},                                       // an empty pack
    };
    for (const auto& c : cases) {
        BoosterPackSO b;
        b.PriceSingle = c.single;
        b.PricePack = c.pack;
        b.NumPack = c.num;
        EXPECT_EQ(b.PackDiscount(), c.percent) << c.single << " " << c.pack << " " << c.num;
    }
}

TEST(BoosterRules, ShopLabelsAndBadgeText) {
    struct Case {
        const char* shopName;
        bool pack;
        const char* label;
    } cases[] = {
        {"Branch", true, "x3 Branches"}, {"Undo", true, "x3 Undo"},  {"Skip", true, "x3 Skip"},
        {"Hammer", true, "x3 Hammer "},  {"Bomb", true, "x3 Bomb "}, {"Branch", false, "x1 Branch"},
        {"Hammer", false, "x1 Hammer"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoosterShopItem::Label(c.shopName, c.pack), c.label) << c.shopName;
    for (auto [count, text] : {std::pair{0, "0"}, {7, "7"}, {99, "99"}, {100, "99"}, {150, "99"}})
        EXPECT_EQ(ButtonBooster::CountText(count), text) << count;
}

TEST_F(BoosterTest, ButtonsShowTheirStockAndAnEmptyOneOpensThePopup) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 150;
    player->BoosterUndoData->UsageNumber = 0;
    harness->Frames(1);
    EXPECT_EQ(Object("btnBranchBooster")->GetComponent<ButtonBooster>()->txtNum->GetText(), "1");
    auto* skip = Object("btnSkipBooster")->GetComponent<ButtonBooster>();
    EXPECT_EQ(skip->txtNum->GetText(), "99");
    EXPECT_TRUE(skip->icoSlot->ActiveSelf());
    EXPECT_FALSE(skip->icoAdd->ActiveSelf());

    // None left: the add badge, and a press asks for the popup instead of skipping.
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    EXPECT_FALSE(skip->icoSlot->ActiveSelf());
    EXPECT_TRUE(skip->icoAdd->ActiveSelf());
    int level = player->CurrentLevel;
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    EXPECT_EQ(Shell()["popup"], "PopupBooster");
    auto* popup = Find<PopupBooster>("PopupBooster");
    EXPECT_EQ(popup->Current(), player->BoosterSkipData);
    EXPECT_EQ(TextOf("txtName"), "Skip Level");
    EXPECT_EQ(TextOf("txtAds"), "0/3");
    EXPECT_EQ(popup->txtPriceSingle->GetText(), "200");
    EXPECT_EQ(popup->txtPricePack->GetText(), "500");
    EXPECT_EQ(TextOf("txtSaleOff"), "17%");
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1);
    ASSERT_TRUE(Press("btnClose").Ok());
    EXPECT_TRUE(Shell()["popup"].is_null());
    harness->Seconds(3);
    EXPECT_EQ(player->CurrentLevel, level);  // nothing was skipped

    // With stock the press uses one and skips the level.
    player->BoosterSkipData->UsageNumber = 150;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    EXPECT_EQ(player->BoosterSkipData->UsageNumber, 149);
    EXPECT_TRUE(Shell()["popup"].is_null());
    harness->Seconds(3);
    EXPECT_EQ(player->CurrentLevel, level + 1);
}

TEST_F(BoosterTest, BuyingWithExactlyTheBalanceSucceedsAndOneCoinShortChangesNothing) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    struct Case {
        const char* button;
        int price, count;
    } cases[] = {{"btnSingle", 200, 1}, {"btnPack", 500, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int before = player->BoosterSkipData->UsageNumber;
        player->CurrentCoin = c.price - 1;
        ASSERT_TRUE(Press(c.button).Ok());
        EXPECT_EQ(NotEnoughCoins(), 1);
        EXPECT_EQ(player->CurrentCoin, c.price - 1);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, before);
        EXPECT_TRUE(BoughtEvents().empty());

        player->CurrentCoin = c.price;
        ASSERT_TRUE(Press(c.button).Ok());
        EXPECT_EQ(NotEnoughCoins(), 1);
        EXPECT_EQ(player->CurrentCoin, 0);
        EXPECT_EQ(player->DisplayCoinTarget(), 0);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, before + c.count);
        auto bought = BoughtEvents();
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(bought[0]["name"], "skip_level");
        EXPECT_EQ(bought[0]["count"], c.count);
        EXPECT_EQ(analytics->Named("spend_virtual_currency").size(),
                  static_cast<std::size_t>(&c - cases + 1));
        EXPECT_EQ(Count("sound", "id", "SFX_BUY_COINS"), 1);
        events.clear();
    }
    // The icons fly to the skip button and go back to their pool; closing saves.
    auto* flights = Find<Velloran::UIBoosterEffectMgr>("UIBoosterEffectMgr");
    EXPECT_EQ(flights->Flying(), 1 + 3);
    harness->Seconds(1.5);
    EXPECT_EQ(flights->Flying(), 0);
    EXPECT_EQ(flights->QueuedCount(), 12u);  // the pool never grew
    ASSERT_TRUE(Press("btnClose").Ok());
    EXPECT_GE(Count("game", "event", "SaveGame"), 1);
}

TEST_F(BoosterTest, ABoughtBoosterRisesThenShrinksIntoItsButtonAndSparkles) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 0;
    player->CurrentCoin = 200;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    harness->Seconds(0.6);  // the popup has settled
    auto* popup = Find<PopupBooster>("PopupBooster");
    auto start = popup->imgSingle2->transform().Position();
    auto target = Object("btnSkipBooster")->transform().Position();
    ASSERT_TRUE(Press("btnSingle").Ok());
    auto* flights = Find<Velloran::UIBoosterEffectMgr>("UIBoosterEffectMgr");
    engine::Transform* icon = nullptr;
    for (auto& child : flights->gameObject().Children())
        if (child->ActiveSelf() && child->GetComponent<engine::Image>()) icon = &child->transform();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject().GetComponent<engine::Image>()->GetSprite()->Name(), "booster/skip_single");

    harness->Seconds(0.4);  // one unit (100 canvas units) straight up
    EXPECT_NEAR(icon->Position().x, start.x, 1);
    EXPECT_NEAR(icon->Position().y, start.y + 100, 2);
    EXPECT_NEAR(icon->LocalScale().x, 0.8f, 0.01f);
    harness->Seconds(0.3);  // on its way down into the button, shrinking
    EXPECT_LT(icon->LocalScale().x, 0.8f);
    harness->Seconds(0.15);
    EXPECT_FALSE(icon->gameObject().ActiveSelf());  // landed and back in the pool
    EXPECT_EQ(flights->Flying(), 0);
    auto* stars = flights->psStar.Get();
    EXPECT_GE(stars->ParticleCount(), 1u);
    EXPECT_LE(stars->ParticleCount(), 19u);
    EXPECT_NEAR(icon->Position().x, target.x, 1);  // half a unit above the button's middle
    EXPECT_NEAR(icon->Position().y, target.y + 50, 1);
}

// Rewarded videos through the ad policy and the fake network.
class BoosterVideoTest : public BoosterTest {
protected:
    void SetUp() override {
        BoosterTest::SetUp();
        StartAt(6);
        BuildKernelObject();  // the whole SDK object, so that the claim events reach analytics
        network = &testing_support::MakeRewardedVideoReady(*harness);
    }
    // Waits for the next video, asks for it with the popup's button and watches it to its end.
    void WatchOne() {
        auto* ads = Kernel::ResolveDirty<AdsManager>();
        for (int f = 0; f < 600 && !ads->IsVideoAdsReady(); ++f) harness->Frames(1);
        ASSERT_TRUE(ads->IsVideoAdsReady());
        ASSERT_TRUE(Press("btnAd").Ok());
        harness->Frames(2);
        ASSERT_TRUE(network->Reward());
        ASSERT_TRUE(network->Close(Korvex::Clients::AdFormat::Rewarded));
        harness->Frames(1);
    }
    testing_support::FakeAdNetwork* network = nullptr;
};

TEST_F(BoosterVideoTest, ThirdRewardedVideoGrantsTheBoosterAndStartsTheCountAgain) {
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    ASSERT_EQ(player->BoosterSkipData->AdMax, 3);
    for (const char* shown : {"1/3", "2/3"}) {
        WatchOne();
        EXPECT_EQ(TextOf("txtAds"), shown);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, 0);
    }
    WatchOne();
    EXPECT_EQ(TextOf("txtAds"), "0/3");
    EXPECT_EQ(player->BoosterSkipData->AdWatched, 0);
    EXPECT_EQ(player->BoosterSkipData->UsageNumber, 1);
    EXPECT_EQ(Find<Velloran::UIBoosterEffectMgr>("UIBoosterEffectMgr")->Flying(), 1);
    auto bought = BoughtEvents();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["source"], "ad");

    // Each video was claimed for boosters, and its own record names the booster at its placement.
    EXPECT_EQ(analytics->Named("show_claim_progress").size(), 3u);
    EXPECT_EQ(std::get<std::string>(*analytics->Last("show_claim_progress")->Value("action")), "get_booster");
    int named = 0;
    for (const auto& e : analytics->Events) {
        auto at = e.Value("placement");
        auto booster = e.Value("reward_booster");
        if (at && booster && std::get<std::string>(*at) == "get_booster" &&
            std::get<std::string>(*booster) == "skip_level")
            ++named;
    }
    EXPECT_GE(named, 3);
}

TEST_F(BoosterVideoTest, AVideoClosedEarlyCountsNothing) {
    player->BoosterUndoData->UsageNumber = 0;
    player->BoosterUndoData->AdMax = 1;
    harness->Frames(1);
    // The undo button waits for a move; the popup is asked for as an empty button asks.
    Velloran::ButtonBooster::OnBoosterPopupOpened.Invoke(player->BoosterUndoData);
    ASSERT_EQ(Shell()["popup"], "PopupBooster");
    ASSERT_TRUE(Press("btnAd").Ok());
    harness->Frames(2);
    ASSERT_TRUE(network->Close(Korvex::Clients::AdFormat::Rewarded));
    harness->Frames(1);
    EXPECT_EQ(player->BoosterUndoData->AdWatched, 0);
    EXPECT_EQ(player->BoosterUndoData->UsageNumber, 0);
    EXPECT_EQ(TextOf("txtAds"), "0/1");
}

TEST_F(BoosterTest, WithoutAReadyVideoTheAdButtonAsksForNothing) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    ASSERT_TRUE(Press("btnAd").Ok());
    EXPECT_EQ(player->BoosterSkipData->AdWatched, 0);
    EXPECT_TRUE(analytics->Named("show_claim_progress").empty());
}

TEST_F(BoosterTest, ExtraBranchButtonStaysOffAfterUseUntilTheNextLevelStarts) {
    StartAt(6);
    auto branches = Velloran::GameSpawner::Branches().size();
    ASSERT_TRUE(Press("btnBranchBooster").Ok());
    EXPECT_EQ(Velloran::GameSpawner::Branches().size(), branches + 1);
    EXPECT_EQ(player->BoosterBranchData->UsageNumber, 0);
    EXPECT_FALSE(Press("btnBranchBooster").Ok());
    player->BoosterBranchData->UsageNumber = 5;
    harness->Seconds(1);
    EXPECT_FALSE(Press("btnBranchBooster").Ok());  // bought more: still one a level

    Mgr().GotoLevel(7);
    harness->Seconds(1.1);
    ASSERT_TRUE(Press("btnBranchBooster").Ok());
    EXPECT_EQ(player->BoosterBranchData->UsageNumber, 4);

    // A challenge level makes it available again too.
    Velloran::GameMgr::OnChallengeLevelStarted.Invoke(1);
    EXPECT_TRUE(Object("btnBranchBooster")->GetComponent<ButtonBooster>()->Interactable());
}

TEST_F(BoosterTest, UndoButtonIsUsableOnlyWithAMoveToTakeBack) {
    StartAt(6);
    EXPECT_FALSE(Press("btnUndoBooster").Ok());
    (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", 0}});
    (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", 4}});
    harness->Seconds(1.5);
    ASSERT_EQ(State()["undo"], 1) << "the fixture's first move is legal";
    ASSERT_TRUE(Press("btnUndoBooster").Ok());
    EXPECT_EQ(player->BoosterUndoData->UsageNumber, 1);
    harness->Seconds(1.5);
    EXPECT_EQ(State()["undo"], 0);
    EXPECT_FALSE(Press("btnUndoBooster").Ok());
}

TEST_F(BoosterTest, ItemBoosterOnACageLevelClearsOnceAndHidesItsButton) {
    constexpr int CAGE = 10;  // tests/data/items/levels.json
    StartAt(CAGE, true);
    auto& cage = player->BoosterItemDatas[static_cast<std::size_t>(Velloran::GameMode::Cage)];
    auto* button = Object("btnItemBooster");
    ASSERT_TRUE(button->ActiveSelf());
    EXPECT_EQ(button->GetComponent<ButtonBooster>()->boosterData, cage);
    cage->UsageNumber = 1;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnItemBooster").Ok());
    EXPECT_EQ(cage->UsageNumber, 0);
    EXPECT_LT(Mgr().ItemCount(), 0);  // the key and the cage both report themselves
    EXPECT_FALSE(button->ActiveSelf());
    harness->Seconds(2);
    EXPECT_EQ(Count("game", "event", "OnItemCleared"), 1);
    EXPECT_GE(Count("game", "event", "SaveGame"), 1);

    // A level without obstacles keeps the control away; the next cage level brings it back.
    Mgr().GotoLevel(1);
    harness->Seconds(1.1);
    EXPECT_FALSE(button->ActiveSelf());
    Mgr().GotoLevel(CAGE);
    harness->Seconds(1.1);
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(BoosterTest, TheBoosterLessonLevelsTopUpTheirBooster) {
    StartAt(6);
    struct Case {
        int level, undoBefore, branchBefore, undoAfter, branchAfter;
    } cases[] = {
        {4, 0, 0, 2, 0}, {4, 1, 0, 2, 0}, {4, 3, 0, 3, 0},  // the undo lesson
        {5, 0, 0, 0, 1}, {5, 0, 2, 0, 2},                   // the extra-branch lesson
        {6, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        player->BoosterUndoData->UsageNumber = c.undoBefore;
        player->BoosterBranchData->UsageNumber = c.branchBefore;
        Mgr().GotoLevel(c.level);
        EXPECT_EQ(player->BoosterUndoData->UsageNumber, c.undoAfter);
        EXPECT_EQ(player->BoosterBranchData->UsageNumber, c.branchAfter);
    }
}

TEST_F(BoosterTest, StateListsTheStocksAndAdCounters) {
    StartAt(6);
    player->BoosterItemDatas[3]->UsageNumber = 4;
    player->BoosterSkipData->AdWatched = 2;
    auto s = Shell()["boosters"];
    EXPECT_EQ(s["branch"], 1);
    EXPECT_EQ(s["undo"], 2);
    EXPECT_EQ(s["skip"], 0);
    EXPECT_EQ(s["item"], Json::parse("[0,0,0,4,0]"));
    EXPECT_EQ(s["ads"]["skip"], Json::parse(R"({"adWatched":2,"adMax":3})"));
    EXPECT_EQ(s["ads"]["item"].size(), 5u);
}

}  // namespace
}  // namespace shell_test
