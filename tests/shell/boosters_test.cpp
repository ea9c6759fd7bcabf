/*
 * Covers boosters from their price arithmetic to the buttons and popup that spend, sell and grant
 * them. The plain tests feed values straight into the discount and label functions. The fixture
 * tests start a level, write stocks or coins directly into the player's data, press buttons by
 * name and then compare the data, the texts shown and the recorded events. Where a button reflects
 * a stock, a frame has to run between the write and the check. Waits of a second or more let level
 * changes, moves and flying icons finish.
 */
#include "tests/shell/BoosterFixture.h"

#include "core/GameSpawner.h"
#include "meta/BoosterControls.h"
#include "meta/BoosterShopItem.h"
#include "meta/ButtonBooster.h"
#include "meta/PopupBooster.h"
#include "meta/UIBoosterEffectMgr.h"

namespace shell_test {
namespace {

using Velloran::BoosterPackSO;
using Velloran::BoosterShopItem;
using Velloran::ButtonBooster;
using Velloran::PopupBooster;

// The discount is the saving against buying the pack's items singly, in percent of that sum. With
// a single price of 100, a pack of 3 at 250 saves 50 of 300, or 16.67, which gives 17. A single
// price of 8 and a pack price of 21 saves 3 of 24, exactly 12.5, which goes to 12. A pack dearer
// than its parts gives a negative number, and a zero price or count gives 0, which also avoids a
// division by zero.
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

// Only the branch pack has a plural form. The pack labels for the hammer and the bomb end in a
// space, and the comparison is exact, so trimming them would fail here.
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
    // The stocks were written straight into the data, so one frame runs before the buttons are
    // read.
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
    // An empty stock does not disable the button: the press itself succeeds and leads to the
    // popup.
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    EXPECT_EQ(Shell()["popup"], "PopupBooster");
    auto* popup = Find<PopupBooster>("PopupBooster");
    EXPECT_EQ(popup->Current(), player->BoosterSkipData);
    EXPECT_EQ(TextOf("txtName"), "Skip Level");
    EXPECT_EQ(TextOf("txtAds"), "0/3");
    EXPECT_EQ(popup->txtPriceSingle->GetText(), "200");
    EXPECT_EQ(popup->txtPricePack->GetText(), "500");
    // Three singles cost 600 and the pack 500, a saving of 16.67 percent.
    EXPECT_EQ(TextOf("txtSaleOff"), "17%");
    EXPECT_EQ(Mgr().ShowingPopupCount(), 1);
    ASSERT_TRUE(Press("btnClose").Ok());
    EXPECT_TRUE(Shell()["popup"].is_null());
    // The same wait is enough for a real skip at the end of this test, so an unchanged level here
    // means that none was started.
    harness->Seconds(3);
    EXPECT_EQ(player->CurrentLevel, level);  // nothing was skipped

    // With stock the press uses one and skips the level.
    player->BoosterSkipData->UsageNumber = 150;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    // 150 becomes 149: the limit of 99 applies to the badge text, not to the stock.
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
        // Taken afresh in each round, because purchases add up: the stock goes from 0 to 1 with
        // the single and from 1 to 4 with the pack.
        int before = player->BoosterSkipData->UsageNumber;
        // One coin short, 199 or 499: the press goes through, but only the complaint counter may
        // move.
        player->CurrentCoin = c.price - 1;
        ASSERT_TRUE(Press(c.button).Ok());
        EXPECT_EQ(notEnoughCoins, 1);
        EXPECT_EQ(player->CurrentCoin, c.price - 1);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, before);
        EXPECT_TRUE(BoughtEvents().empty());

        player->CurrentCoin = c.price;
        ASSERT_TRUE(Press(c.button).Ok());
        // Still the one complaint from the refused press; the successful purchase must not add
        // another.
        EXPECT_EQ(notEnoughCoins, 1);
        EXPECT_EQ(player->CurrentCoin, 0);
        EXPECT_EQ(player->DisplayCoinTarget(), 0);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, before + c.count);
        auto bought = BoughtEvents();
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(bought[0]["name"], "skip_level");
        EXPECT_EQ(bought[0]["count"], c.count);
        // The analytics record is not cleared between rounds, unlike the events, so the expected
        // total is the index of the case plus one: 1, then 2.
        EXPECT_EQ(analytics->Named("spend_virtual_currency").size(),
                  static_cast<std::size_t>(&c - cases + 1));
        EXPECT_EQ(Count("sound", "id", "SFX_BUY_COINS"), 1);
        // Both are reset so that the counts of exactly 1 hold again in the next round.
        events.clear();
        notEnoughCoins = 0;
    }
    // The icons fly to the skip button and go back to their pool; closing saves.
    auto* flights = Find<Velloran::UIBoosterEffectMgr>("UIBoosterEffectMgr");
    // One icon for each booster bought. No time has passed since the purchases, so all four are
    // still in the air.
    EXPECT_EQ(flights->Flying(), 1 + 3);
    harness->Seconds(1.5);
    EXPECT_EQ(flights->Flying(), 0);
    EXPECT_EQ(flights->QueuedCount(), 12u);  // the pool never grew
    ASSERT_TRUE(Press("btnClose").Ok());
    EXPECT_GE(Count("game", "event", "SaveGame"), 1);
}

TEST_F(BoosterTest, ThirdRewardedVideoGrantsTheBoosterAndStartsTheCountAgain) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    auto* popup = Find<PopupBooster>("PopupBooster");
    // The texts and the number of rewards below are written for a limit of 3, so the test stops
    // here if it differs.
    ASSERT_EQ(player->BoosterSkipData->AdMax, 3);
    for (const char* shown : {"1/3", "2/3"}) {
        // The reward is delivered by hand, so no video has to be ready. The first two calls only
        // raise the counter; the third grants one booster and sets the counter back to 0.
        popup->ReceiveAdReward(player->BoosterSkipData, 1);
        EXPECT_EQ(TextOf("txtAds"), shown);
        EXPECT_EQ(player->BoosterSkipData->UsageNumber, 0);
    }
    popup->ReceiveAdReward(player->BoosterSkipData, 1);
    EXPECT_EQ(TextOf("txtAds"), "0/3");
    EXPECT_EQ(player->BoosterSkipData->AdWatched, 0);
    EXPECT_EQ(player->BoosterSkipData->UsageNumber, 1);
    EXPECT_EQ(Find<Velloran::UIBoosterEffectMgr>("UIBoosterEffectMgr")->Flying(), 1);
    ASSERT_EQ(BoughtEvents().size(), 1u);
}

TEST_F(BoosterTest, WithoutAReadyVideoTheAdButtonAsksForNothing) {
    StartAt(6);
    player->BoosterSkipData->UsageNumber = 0;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnSkipBooster").Ok());
    // The press is accepted, yet neither the counter nor the analytics may show that a video was
    // asked for.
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
    // With five in stock, a refused press can no longer be put down to an empty stock.
    player->BoosterBranchData->UsageNumber = 5;
    harness->Seconds(1);
    EXPECT_FALSE(Press("btnBranchBooster").Ok());  // bought more: still one a level

    Mgr().GotoLevel(7);
    harness->Seconds(1.1);
    ASSERT_TRUE(Press("btnBranchBooster").Ok());
    // Down from the 5 set above, which shows that the new level kept the stock and the press used
    // one.
    EXPECT_EQ(player->BoosterBranchData->UsageNumber, 4);

    // A challenge level makes it available again too.
    Velloran::GameMgr::OnChallengeLevelStarted.Invoke(1);
    // Raising the event is enough; no challenge level is loaded here.
    EXPECT_TRUE(Object("btnBranchBooster")->GetComponent<ButtonBooster>()->Interactable());
}

TEST_F(BoosterTest, UndoButtonIsUsableOnlyWithAMoveToTakeBack) {
    StartAt(6);
    // The stock is 2 at this point, as the count of 1 after the later use shows, so the refusal
    // comes from the missing move.
    EXPECT_FALSE(Press("btnUndoBooster").Ok());
    (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", 0}});
    (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", 4}});
    harness->Seconds(1.5);
    ASSERT_EQ(State()["undo"], 1) << "the fixture's first move is legal";
    ASSERT_TRUE(Press("btnUndoBooster").Ok());
    EXPECT_EQ(player->BoosterUndoData->UsageNumber, 1);
    harness->Seconds(1.5);
    EXPECT_EQ(State()["undo"], 0);
    // One undo is still in stock, but its move has been taken back, so the button is off again.
    EXPECT_FALSE(Press("btnUndoBooster").Ok());
}

TEST_F(BoosterTest, ItemBoosterOnACageLevelClearsOnceAndHidesItsButton) {
    constexpr int CAGE = 10;  // tests/data/items/levels.json
    StartAt(CAGE, true);
    auto& cage = player->BoosterItemDatas[static_cast<std::size_t>(Velloran::GameMode::Cage)];
    auto* button = Object("btnItemBooster");
    ASSERT_TRUE(button->ActiveSelf());
    // The button must hold the very data object of the cage mode, since the stock set next is
    // written through that object.
    EXPECT_EQ(button->GetComponent<ButtonBooster>()->boosterData, cage);
    cage->UsageNumber = 1;
    harness->Frames(1);
    ASSERT_TRUE(Press("btnItemBooster").Ok());
    EXPECT_EQ(cage->UsageNumber, 0);
    EXPECT_LT(Mgr().ItemCount(), 0);  // the key and the cage both report themselves
    EXPECT_FALSE(button->ActiveSelf());
    harness->Seconds(2);
    // Exactly one event, although the item count above has gone below zero.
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

TEST_F(BoosterTest, StateListsTheStocksAndAdCounters) {
    StartAt(6);
    player->BoosterItemDatas[3]->UsageNumber = 4;
    player->BoosterSkipData->AdWatched = 2;
    auto s = Shell()["boosters"];
    EXPECT_EQ(s["branch"], 1);
    EXPECT_EQ(s["undo"], 2);
    EXPECT_EQ(s["skip"], 0);
    // The array is in index order, so the 4 written to element 3 appears in fourth place.
    EXPECT_EQ(s["item"], Json::parse("[0,0,0,4,0]"));
    EXPECT_EQ(s["ads"]["skip"], Json::parse(R"({"adWatched":2,"adMax":3})"));
    EXPECT_EQ(s["ads"]["item"].size(), 5u);
}

}  // namespace
}  // namespace shell_test
