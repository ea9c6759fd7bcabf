/*
 * Drives the shop window through the game scene and reads the result back from four sides: the
 * shell's JSON state, the live UI components, the recorded analytics and sound events, and the
 * player's coins and booster counts. Each test opens the window itself, since the fixture only
 * starts the scene. The tests then follow one path each: tabs and closing, grid layout, buying,
 * the shop and owned views, and the same window by mouse. Event counts add up within a test, so a
 * repeated expectation of the same number means that nothing new was recorded.
 */
#include "tests/shell/BoosterFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "meta/BoosterShopItem.h"
#include "meta/UIBoosterEffectMgr.h"
#include "shell/PopupShop.h"
#include "shell/ShopTabMgr.h"

namespace shell_test {
namespace {

using Velloran::BoosterShopItem;
using Velloran::PopupShop;

class ShopWindowTest : public BoosterTest {
protected:
    void SetUp() override {
        BoosterTest::SetUp();
        StartAt(6);
    }
    // Gives the "action" values of the click_shop events in the order they were logged. An event
    // without an action is left out, and an action that is not a string makes std::get throw.
    std::vector<std::string> ShopClicks() const {
        std::vector<std::string> out;
        for (const auto* e : analytics->Named("click_shop"))
            if (auto action = e->Value("action")) out.push_back(std::get<std::string>(*action));
        return out;
    }
    std::vector<BoosterShopItem*> Entries() {
        return Object("tab_pack_content")->GetComponentsInChildren<BoosterShopItem>(true);
    }
};

TEST_F(ShopWindowTest, OpensOnTheBoosterTabAndLogsTabsAndClosing) {
    int shown = 0, hidden = 0;
    // The handlers capture the counters by reference, so the counters are declared first and
    // outlive both subscriptions.
    auto s1 = PopupShop::OnShopShowed.Subscribe([&] { ++shown; });
    auto s2 = PopupShop::OnShopHidden.Subscribe([&] { ++hidden; });
    EXPECT_FALSE(Shell()["shop"]["open"]);
    EXPECT_TRUE(Shell()["shop"]["tab"].is_null());
    EXPECT_TRUE(Shell()["shop"]["view"].is_null());
    // A new player has no skin to sell, so today's deals are all empty.
    EXPECT_EQ(Shell()["shop"]["deals"], Json::parse(R"({"cat":[null,null,null],"branch":[null,null,null],
              "theme":[null,null,null]})"));

    ASSERT_TRUE(Press("btnShop").Ok());
    EXPECT_TRUE(Shell()["shop"]["open"]);
    EXPECT_EQ(Shell()["shop"]["tab"], "tab_pack");
    EXPECT_TRUE(Shell()["shop"]["view"].is_null());  // the booster tab has no owned view
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Screens().back(), "PopupShop");
    EXPECT_EQ(analytics->AttributionNamed("click_shop_tab_pack").size(), 1u);

    // The board behind takes no taps while the window is open.
    (*engine::automation::Find("tap"))(Json{{"cmd", "tap"}, {"branch", 0}});
    // A frame passes before the check, so a selection that only appeared on the next update would
    // be caught too.
    harness->Frames(1);
    EXPECT_TRUE(State()["selected"].is_null());

    ASSERT_TRUE(Press("tab_cat").Ok());
    EXPECT_EQ(Shell()["shop"]["tab"], "tab_cat");
    EXPECT_TRUE(Object("tab_cat_content")->ActiveSelf());
    EXPECT_FALSE(Object("tab_pack_content")->ActiveSelf());
    EXPECT_EQ(Count("sound", "id", "SFX_CLICK"), 2);  // the shop button, the tab
    ASSERT_TRUE(Press("tab_cat").Ok());               // already open: nothing more is logged
    // The order matters: opening selects the booster tab first, so "shop_tab_pack" comes before
    // "open". The second press on tab_cat succeeds but adds no entry.
    EXPECT_EQ(ShopClicks(), (std::vector<std::string>{"shop_tab_pack", "open", "shop_tab_cat"}));

    ASSERT_TRUE(Press("btnCloseShop").Ok());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Shell()["shop"]["open"]);
    EXPECT_EQ(Count("game", "event", "SaveGame"), 1);
    EXPECT_EQ(ShopClicks().back(), "close");
    EXPECT_EQ(Screens().back(), "Ingame");  // back to the game screen

    // Opened again, it is back on the booster tab.
    ASSERT_TRUE(Press("btnShop").Ok());
    EXPECT_EQ(Shell()["shop"]["tab"], "tab_pack");
    EXPECT_FALSE(Object("tab_cat_content")->ActiveSelf());
}

TEST_F(ShopWindowTest, BoosterGridListsPacksThenSinglesThreeToARowFromTheTop) {
    ASSERT_TRUE(Press("btnShop").Ok());
    auto entries = Entries();
    // The names are compared exactly, so the trailing spaces in "x3 Bomb " and the other packs
    // count. Places 0 to 2 are premium packs, 3 to 7 plain packs and 8 to 15 singles, which is
    // what the index tests in the loop rely on.
    const std::vector<std::string> expected{
        "x3 Branches", "x3 Undo", "x3 Skip", "x3 Bomb ", "x3 Cage ", "x3 Prison ", "x3 Hammer ", "x3 Clock ",
        "x1 Branch",   "x1 Undo", "x1 Skip", "x1 Bomb",  "x1 Cage",  "x1 Prison",  "x1 Hammer",  "x1 Clock"};
    // This has to stop the test on a mismatch, because the loop runs over the entries and uses the
    // same index in the expected names.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->txtName->GetText(), expected[i]);
        EXPECT_EQ(entries[i]->bgPremium->ActiveSelf(), i < 3);
        EXPECT_EQ(entries[i]->bgPack->ActiveSelf(), i >= 3 && i < 8);
        EXPECT_EQ(entries[i]->bgNormal->ActiveSelf(), i >= 8);
        EXPECT_EQ(entries[i]->txtSaleOff->gameObject().Parent()->ActiveSelf(), i < 8);
        // Singles draw their item at 0.7 of the size used for packs.
        EXPECT_FLOAT_EQ(entries[i]->item->transform().LocalScale().x, i < 8 ? 1.0f : 0.7f);
    }
    EXPECT_EQ(entries[0]->txtPrice->GetText(), "250");
    EXPECT_EQ(entries[8]->txtPrice->GetText(), "100");
    auto* scroll = Find<engine::ScrollView>("boosterScroll");
    // Sixteen entries at three to a row fill five rows and start a sixth, so the content is 6 *
    // 401 = 2406 high.
    EXPECT_FLOAT_EQ(scroll->ContentHeight(), 6 * 401.0f);

    // Prices fetched while the shop was closed show when it opens again.
    player->BoosterUndoData->PriceSingle = 77;
    ASSERT_TRUE(Press("btnCloseShop").Ok());
    ASSERT_TRUE(Press("btnShop").Ok());
    // Entry 9 is the single undo. The pointer was taken before the window closed, so this also
    // needs reopening to refresh the existing entries and not build new ones.
    EXPECT_EQ(entries[9]->txtPrice->GetText(), "77");

    // Scrolled down and closed, it opens at the top again.
    scroll->SetScrollOffset(600);
    // Without a real offset here, the zero expected after reopening would prove nothing.
    ASSERT_GT(scroll->ScrollOffset(), 0);
    ASSERT_TRUE(Press("btnCloseShop").Ok());
    ASSERT_TRUE(Press("btnShop").Ok());
    EXPECT_EQ(scroll->ScrollOffset(), 0);
}

TEST_F(ShopWindowTest, BuyingAPackForExactlyTheBalanceAndOneCoinShort) {
    ASSERT_TRUE(Press("btnShop").Ok());
    auto* pops = Find<Velloran::UIBoosterShopMgr>("UIBoosterShopMgr");
    // One coin below the price of 250: the notice appears, while the coins, the booster count and
    // the effects stay as they were.
    player->CurrentCoin = 249;
    ASSERT_TRUE(Press("btnBuy").Ok());  // the first entry: three extra branches for 250
    EXPECT_EQ(NotEnoughCoins(), 1);
    EXPECT_EQ(player->CurrentCoin, 249);
    EXPECT_EQ(player->BoosterBranchData->UsageNumber, 1);
    EXPECT_EQ(pops->Popping(), 0);

    player->CurrentCoin = 250;
    ASSERT_TRUE(Press("btnBuy").Ok());
    EXPECT_EQ(NotEnoughCoins(), 1);
    EXPECT_EQ(player->CurrentCoin, 0);
    // The one branch held before plus the three in the pack.
    EXPECT_EQ(player->BoosterBranchData->UsageNumber, 4);
    EXPECT_EQ(Count("sound", "id", "SFX_BUY_COINS"), 1);
    auto earned = analytics->Named("earn_virtual_currency");
    ASSERT_FALSE(earned.empty());
    EXPECT_EQ(std::get<std::string>(*earned.back()->Value("virtual_currency_name")), "booster_extra_branch");
    EXPECT_EQ(BoughtEvents().size(), 1u);
    EXPECT_EQ(pops->Popping(), 1);
    // The purchase effect is still running right after the press and has ended 0.6 s later.
    harness->Seconds(0.6);
    EXPECT_EQ(pops->Popping(), 0);
    EXPECT_EQ(pops->QueuedCount(), 4u);

    // Any entry by its place in the grid: the single undo for 60.
    auto& buy = *engine::automation::Find("shop_buy");
    player->CurrentCoin = 60;
    // Entries count from zero with the eight packs first, so 9 is the second single, the undo.
    EXPECT_EQ(buy(Json{{"cmd", "shop_buy"}, {"entry", 9}}), Json::parse(R"({"name":"undo","pack":false})"));
    EXPECT_EQ(player->BoosterUndoData->UsageNumber, 3);
    EXPECT_EQ(player->CurrentCoin, 0);
    // Sixteen entries make 15 the last valid place, so 16 is the first one refused.
    EXPECT_THROW(buy(Json{{"cmd", "shop_buy"}, {"entry", 16}}), engine::automation::CommandError);
    ASSERT_TRUE(Press("btnCloseShop").Ok());
    // Entry 0 is a valid place, so the closed window alone causes this refusal.
    EXPECT_THROW(buy(Json{{"cmd", "shop_buy"}, {"entry", 0}}), engine::automation::CommandError);  // closed
}

TEST_F(ShopWindowTest, SkinTabsSwitchBetweenShopAndOwnedViews) {
    ASSERT_TRUE(Press("btnShop").Ok());
    ASSERT_TRUE(Press("tab_branch").Ok());
    auto* content = Object("tab_branch_content");
    auto* toggle = content->GetComponentInChildren<Velloran::ToggleShop>();
    ASSERT_NE(toggle, nullptr);
    auto* chosen = toggle->chosenImage.Get();
    // Position and colour are read while the shop view is chosen. They are the reference for the
    // mirrored marker after the toggle and for its return later.
    float x = chosen->AnchoredPosition().x;
    auto on = toggle->text1->GetColor();
    EXPECT_TRUE(toggle->IsShopView());

    ASSERT_TRUE(Press("btnToggleShop").Ok());
    EXPECT_FALSE(toggle->IsShopView());
    EXPECT_FLOAT_EQ(chosen->AnchoredPosition().x, -x);
    EXPECT_FLOAT_EQ(chosen->transform().LocalScale().x, -1);
    // The highlight colour moves from the first label to the second along with the marker.
    EXPECT_EQ(toggle->text2->GetColor(), on);
    EXPECT_FALSE(toggle->shopPanels[0]->ActiveSelf());
    EXPECT_TRUE(toggle->invenPanels[0]->ActiveSelf());

    // Leaving the tab and coming back shows the shop view again.
    ASSERT_TRUE(Press("tab_theme").Ok());
    ASSERT_TRUE(Press("tab_branch").Ok());
    EXPECT_TRUE(toggle->IsShopView());
    EXPECT_FLOAT_EQ(chosen->AnchoredPosition().x, x);
    EXPECT_TRUE(toggle->shopPanels[0]->ActiveSelf());
}

TEST_F(ShopWindowTest, MouseClicksOpenAndCloseTheWindowAndTheBoosterPopup) {
    Click("btnShop");
    EXPECT_TRUE(Shell()["shop"]["open"]);
    Click("tab_theme");
    EXPECT_EQ(Shell()["shop"]["tab"], "tab_theme");
    Click("btnCloseShop");
    EXPECT_FALSE(Shell()["shop"]["open"]);

    // With no skips left, the skip button opens the booster popup instead. Buying the pack there
    // takes the count from 0 to 3.
    player->BoosterSkipData->UsageNumber = 0;
    player->CurrentCoin = 1000;
    harness->Frames(1);
    Click("btnSkipBooster");
    EXPECT_EQ(Shell()["popup"], "PopupBooster");
    Click("btnPack");
    EXPECT_EQ(player->BoosterSkipData->UsageNumber, 3);
    Click("btnClose");
    EXPECT_TRUE(Shell()["popup"].is_null());
}

}  // namespace
}  // namespace shell_test
