// The skin tabs' shop view: catalogue cards, the day's deals, buying, the deal redraw by video, the
// deal timer and the daily redraw, and the new markers.
#include "tests/shop/ShopFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/DateSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace shop_test {
namespace {

using Velloran::BaseSkinSO;
using Velloran::ShopItem;
using Velloran::ShopItemSale;
using Velloran::SkinType;

constexpr SkinType KINDS[] = {SkinType::Cat, SkinType::Branch, SkinType::Theme};

std::vector<BaseSkinSO*> CatalogueOf(Velloran::PlayerDataSO& p, SkinType type) {
    std::vector<BaseSkinSO*> out;
    if (type == SkinType::Cat)
        for (auto& s : p.CatInventory->inventory) out.push_back(s.get());
    else
        for (auto& s : (type == SkinType::Branch ? p.BranchInventory : p.ThemeInventory)->inventory)
            out.push_back(s.get());
    return out;
}

TEST_F(ShopTest, CataloguesListEverySkinWithOwnedOnesLastAndDealsOnlyAmongTheDeals) {
    for (SkinType type : KINDS) {
        SCOPED_TRACE(static_cast<int>(type));
        OpenTab(TabOf(type));
        auto& panel = Panel(type);
        auto cards = panel.Cards();
        auto catalogue = CatalogueOf(*player, type);
        ASSERT_EQ(cards.size(), catalogue.size());
        // Not owned first, each group in catalogue order; a card is named by its skin.
        std::vector<BaseSkinSO*> expected;
        for (bool owned : {false, true})
            for (auto* s : catalogue)
                if (s->Status.IsOwned == owned) expected.push_back(s);
        int shown = 0;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i]->Data(), expected[i]) << i;
            EXPECT_EQ(cards[i]->gameObject().Name(), expected[i]->AssetName);
            EXPECT_EQ(cards[i]->gameObject().ActiveSelf(), !expected[i]->SaleStatus.IsOnSale) << i;
            shown += cards[i]->gameObject().ActiveSelf();
        }
        EXPECT_EQ(shown, static_cast<int>(catalogue.size()) - 3);
        auto* scroll = panel.unlockScroll.Get();
        EXPECT_FLOAT_EQ(scroll->ContentWidth(), panel.cardWidth * shown + 5.0f * (shown - 1));
        auto deals = panel.Deals();
        auto sales = Sales(type);
        ASSERT_EQ(deals.size(), 3u);
        ASSERT_EQ(sales.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(deals[k]->Data(), sales[k]);
            EXPECT_EQ(deals[k]->gameObject().Name(), sales[k]->AssetName);
            EXPECT_FALSE(deals[k]->IsComingSoon());
            EXPECT_EQ(deals[k]->txtPrice->GetText(), std::to_string(sales[k]->RealPrice()));
            EXPECT_EQ(deals[k]->txtSaleRatio->GetText(),
                      std::to_string(static_cast<int>(sales[k]->SaleStatus.SalePercentage)) + "%");
        }
        EXPECT_TRUE(Shown(&panel.btnResetDeal->gameObject()));
    }
    // The cats over the catalogue's cards are cut to the row's viewport like the cards; the deals'
    // are not in a scroll view.
    OpenTab("tab_cat");
    harness->Seconds(0.5);
    auto& cats = Panel(SkinType::Cat);
    auto viewport =
        engine::Canvas::MaskClipOf(*cats.unlockScroll->Content()->gameObject().Parent()->Children()[0]);
    ASSERT_TRUE(viewport.has_value());
    for (auto* card : cats.Cards()) {
        if (!card->gameObject().ActiveSelf()) continue;
        const auto& clip = card->catView->Clip;
        ASSERT_TRUE(clip.has_value()) << card->Data()->AssetName;
        EXPECT_EQ(clip->x, viewport->x);
        EXPECT_EQ(clip->w, viewport->w);
    }
    for (auto* deal : cats.Deals()) EXPECT_FALSE(deal->catView->Clip.has_value());

    auto deals = ShellState()["shop"]["deals"];
    EXPECT_EQ(deals["branch"][1], player->SaleBranches[1]->AssetName);
    EXPECT_EQ(deals["cat"][2], player->SaleCats[2]->AssetName);
}

TEST_F(ShopTest, LockedCardsSayWhichLevelUnlocksThem) {
    struct Case {
        SkinType type;
        const char* asset;
        const char* text;  // the level whose win unlocks the skin's set
    };
    // Four sets are unlocked; cats follow the unlock order, branches and themes the catalogue
    // after the default.
    const Case cases[] = {{SkinType::Cat, "cat_c5b", "等级30解锁"},
                          {SkinType::Cat, "cat_c1c", "等级55解锁"},
                          {SkinType::Cat, "cat_c9c", "等级95解锁"},
                          {SkinType::Branch, "branch_5", "等级30解锁"},
                          {SkinType::Theme, "theme_18", "等级95解锁"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        OpenTab(TabOf(c.type));
        ShopItem* card = nullptr;
        for (auto* k : Panel(c.type).Cards())
            if (k->Data()->AssetName == c.asset) card = k;
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->txtLevelUnlock->GetText(), c.text);
        EXPECT_TRUE(Shown(card->panelLocked));
        EXPECT_FALSE(card->btnBuy->gameObject().ActiveSelf());
        EXPECT_FALSE(Press(c.asset, "btnBuy").Ok());
    }
    // Unlocked by the next win, the card is for sale the next time the shop opens.
    auto* next = player->NextUnlockBranch();
    ++player->UnlockedIndex;
    player->UnlockCurrentSkins();
    ASSERT_TRUE(Press("btnCloseShop").Ok());
    OpenTab("tab_branch");
    auto* card = CardOf(SkinType::Branch, next);
    EXPECT_FALSE(Shown(card->panelLocked));
    EXPECT_TRUE(card->btnBuy->IsInteractable());
    EXPECT_TRUE(Shown(card->icoNew));
}

// Every unlocked skin owned: nothing to redraw, and the next draw leaves all three slots empty.
TEST_F(ShopTest, AllUnlockedSkinsOwnedHidesTheRedrawAndTheNextDrawComesSoon) {
    for (SkinType type : KINDS)
        for (auto* s : CatalogueOf(*player, type))
            if (s->Status.IsUnlocked) s->Status.IsOwned = true;
    for (SkinType type : KINDS) {
        SCOPED_TRACE(static_cast<int>(type));
        OpenTab(TabOf(type));
        EXPECT_FALSE(Panel(type).btnResetDeal->gameObject().ActiveSelf());
    }
    player->ResetSaleSkins();
    harness->Frames(1);
    for (SkinType type : KINDS) {
        SCOPED_TRACE(static_cast<int>(type));
        OpenTab(TabOf(type));
        for (auto* deal : Panel(type).Deals()) {
            EXPECT_TRUE(deal->IsComingSoon());
            EXPECT_TRUE(Shown(deal->panelComingSoon));
            EXPECT_FALSE(Shown(deal->panelItem));
        }
        // Every card of the catalogue shows again, the owned ones last.
        for (auto* card : Panel(type).Cards()) EXPECT_TRUE(card->gameObject().ActiveSelf());
    }
    EXPECT_EQ(ShellState()["shop"]["deals"]["theme"], Json::parse("[null,null,null]"));
}

TEST_F(ShopTest, ASkinBoughtFromADealStaysThereOwnedAndItsCatalogueCardStaysHidden) {
    OpenTab("tab_branch");
    auto* skin = player->SaleBranches[1];
    int price = skin->RealPrice();
    ASSERT_LT(price, skin->Price);
    player->CurrentCoin = price + 7;
    ASSERT_TRUE(Press(skin->AssetName, "btnBuy").Ok());
    EXPECT_EQ(player->CurrentCoin, 7);
    EXPECT_TRUE(skin->Status.IsOwned);
    EXPECT_EQ(player->EquippedBranchSkin(), skin);
    auto spent = analytics->Last("spend_virtual_currency");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(std::get<std::string>(*spent->Value("item_type")), "branch");
    EXPECT_EQ(std::get<std::string>(*spent->Value("item_id")), skin->AssetName);

    auto* deal = Panel(SkinType::Branch).Deals()[1];
    EXPECT_EQ(deal->Data(), skin);
    EXPECT_TRUE(Shown(deal->icoOwned));
    EXPECT_FALSE(deal->btnBuy->IsInteractable());
    EXPECT_FALSE(Press(skin->AssetName, "btnBuy").Ok());  // no second purchase
    for (int reopen = 0; reopen < 2; ++reopen) {
        EXPECT_FALSE(CardOf(SkinType::Branch, skin)->gameObject().ActiveSelf());
        EXPECT_EQ(Panel(SkinType::Branch).Deals()[1]->Data(), skin);
        ASSERT_TRUE(Press("btnCloseShop").Ok());
        OpenTab("tab_branch");
    }
    // Tapping the owned card asks for the owned skins.
    int opened = 0;
    auto s = ShopItem::OnInventoryOpened.Subscribe([&] { ++opened; });
    EXPECT_EQ(ShellState()["shop"]["view"], "shop");
    ASSERT_TRUE(Press(skin->AssetName).Ok());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ShellState()["shop"]["view"], "inventory");
}

TEST_F(ShopTest, BuyingWithExactlyTheRealPriceOrOneCoinShort) {
    struct Case {
        bool deal;
        int shortBy;
    };
    for (const Case c : {Case{false, 1}, Case{false, 0}, Case{true, 1}, Case{true, 0}}) {
        SCOPED_TRACE(std::string(c.deal ? "deal" : "catalogue") + " short by " + std::to_string(c.shortBy));
        OpenTab("tab_cat");
        Velloran::CatSkinSO* skin = nullptr;
        if (c.deal) {
            skin = player->SaleCats[0]->Status.IsOwned ? player->SaleCats[2] : player->SaleCats[0];
        } else {
            for (auto& s : player->CatInventory->inventory)
                if (s->Status.IsSaleable() && !s->SaleStatus.IsOnSale) skin = s.get();
        }
        ASSERT_NE(skin, nullptr);
        player->CurrentCoin = skin->RealPrice() - c.shortBy;
        int notices = Count("notice", "text", "鱼币不足！");
        auto equipped = player->GetEquippingCatSkin(static_cast<int>(skin->CatIndex));
        ASSERT_TRUE(Press(skin->AssetName, "btnBuy").Ok());
        if (c.shortBy > 0) {
            EXPECT_EQ(Count("notice", "text", "鱼币不足！"), notices + 1);
            EXPECT_EQ(player->CurrentCoin, skin->RealPrice() - 1);
            EXPECT_FALSE(skin->Status.IsOwned);
            EXPECT_EQ(player->GetEquippingCatSkin(static_cast<int>(skin->CatIndex)), equipped);
            EXPECT_TRUE(Press(skin->AssetName, "btnBuy").Ok());  // still for sale
            player->CurrentCoin = 0;
            ASSERT_TRUE(Press("btnCloseShop").Ok());
        } else {
            EXPECT_EQ(Count("notice", "text", "鱼币不足！"), notices);
            EXPECT_EQ(player->CurrentCoin, 0);
            EXPECT_TRUE(skin->Status.IsOwned);
            EXPECT_EQ(player->GetEquippingCatSkin(static_cast<int>(skin->CatIndex)), skin->Name);
            ASSERT_TRUE(Press("btnCloseShop").Ok());
        }
    }
}

TEST_F(ShopTest, TheDealTimerRunsToLocalMidnightWhenTheDealsAreDrawnAgain) {
    engine::DateSource::SetFixed(engine::DateTime::FromParts(2026, 3, 2, 23, 59, 58));  // a Monday
    harness->Frames(1);
    OpenTab("tab_theme");
    auto& panel = Panel(SkinType::Theme);
    EXPECT_EQ(panel.txtDealTime->GetText(), "00:00:02");
    engine::DateSource::SetFixed(engine::DateTime::FromParts(2026, 3, 2, 23, 59, 59));
    harness->Frames(1);
    EXPECT_EQ(panel.txtDealTime->GetText(), "00:00:01");

    // Midnight: the daily reset draws new deals and the timer starts a whole day again.
    int draws = 0;
    auto s = Velloran::PlayerDataSO::OnDailyResetSkins.Subscribe([&] { ++draws; });
    engine::DateSource::SetFixed(engine::DateTime::FromParts(2026, 3, 3, 0, 0, 0));
    harness->Frames(1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(panel.txtDealTime->GetText(), "24:00:00");
    auto sales = Sales(SkinType::Theme);
    auto deals = panel.Deals();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(deals[k]->Data(), sales[k]);
    for (auto* card : panel.Cards())
        EXPECT_EQ(card->gameObject().ActiveSelf(), !card->Data()->SaleStatus.IsOnSale)
            << card->Data()->AssetName;

    // A later day as the driver's advance_days moves it: drawn again, the timer unchanged.
    engine::DateSource::AdvanceDays(1);
    harness->Frames(1);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(panel.txtDealTime->GetText(), "24:00:00");
    sales = Sales(SkinType::Theme);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(deals[k]->Data(), sales[k]);
}

TEST_F(ShopTest, TheRedrawNeedsAReadyVideoAndPaysAFreshDrawOfItsOwnKind) {
    OpenTab("tab_cat");
    auto& panel = Panel(SkinType::Cat);
    auto before = Sales(SkinType::Cat);
    auto branches = Sales(SkinType::Branch);
    ASSERT_TRUE(Press("btnResetDeal").Ok());  // no video yet: only the notice
    EXPECT_EQ(NoVideoNotices(), 1);
    EXPECT_EQ(Sales(SkinType::Cat), before);
    EXPECT_TRUE(analytics->Named("show_claim_progress").empty());

    MakeVideoReady();
    ASSERT_TRUE(Press("btnResetDeal").Ok());
    EXPECT_EQ(NoVideoNotices(), 1);
    Watch();
    EXPECT_EQ(RewardedPlacements(), std::vector<std::string>{"get_deal"});
    const auto* video = analytics->Last("video_rewarded");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Value("reward_shop"), Korvex::Clients::ParamValue(std::string("reset_cat")));
    auto after = Sales(SkinType::Cat);
    ASSERT_EQ(after.size(), 3u);
    // Only today's three are on sale; the old deals that were not drawn again lost theirs.
    for (auto& s : player->CatInventory->inventory)
        EXPECT_EQ(s->SaleStatus.IsOnSale, std::find(after.begin(), after.end(), s.get()) != after.end())
            << s->AssetName;
    auto deals = panel.Deals();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(deals[k]->Data(), after[k]);
    EXPECT_EQ(Sales(SkinType::Branch), branches);
    EXPECT_GE(Count("game", "event", "SaveGame"), 1);

    // A reward meant for another kind changes nothing here.
    panel.ReceiveReward(Velloran::Reward{"reset_theme", 0});
    EXPECT_EQ(Sales(SkinType::Cat), after);
}

TEST_F(ShopTest, APartlyVisibleCardNeverClearsItsNewMarker) {
    // The set about to unlock is new; its cards sit in the row of the catalogue.
    auto* skin = player->NextUnlockBranch();
    ++player->UnlockedIndex;
    player->UnlockCurrentSkins();
    player->NextSkin();
    OpenTab("tab_branch");
    auto* card = CardOf(SkinType::Branch, skin);
    ASSERT_TRUE(card->gameObject().ActiveSelf());
    auto& panel = Panel(SkinType::Branch);
    auto* scroll = panel.unlockScroll.Get();
    auto* rect = card->gameObject().GetComponent<engine::RectTransform>();
    float left = rect->AnchoredPosition().x - panel.cardWidth * 0.5f;
    // Half the card past the viewport's left edge, though that part of the screen is still in view.
    scroll->SetScrollOffset(left + panel.cardWidth * 0.5f);
    harness->Seconds(3);
    EXPECT_TRUE(skin->Status.IsJustUnlocked);
    EXPECT_TRUE(Shown(card->icoNew));
    EXPECT_EQ(card->NewMarkerTime(), 0);

    scroll->SetScrollOffset(left);
    harness->Seconds(0.5);
    EXPECT_TRUE(skin->Status.IsJustUnlocked);
    scroll->SetScrollOffset(left + 40);  // scrolled away again before the second: the count starts over
    harness->Seconds(0.2);
    EXPECT_EQ(card->NewMarkerTime(), 0);
    scroll->SetScrollOffset(left);
    harness->Seconds(1.1);
    EXPECT_FALSE(skin->Status.IsJustUnlocked);
    EXPECT_FALSE(Shown(card->icoNew));
}

}  // namespace
}  // namespace shop_test
