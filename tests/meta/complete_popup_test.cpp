#include "tests/meta/LevelEndFixture.h"

#include <optional>

#include "data/BaseSkinSO.h"
#include "meta/Reward.h"
#include "shell/IngameNotify.h"

namespace meta_test {
namespace {

class CompletePopupTest : public LevelEndTest {
protected:
    // Wins the tenth level and waits for the completion popup.
    void OpenCompletion() {
        WinLevel(9, 9);
        harness->Seconds(3.0);
        ASSERT_EQ(Shell()["popup"], "PopupComplete");
        popup = PopupComplete::Current();
        ASSERT_NE(popup, nullptr);
    }
    Velloran::ItemUnlockPanel* Panel(const char* name) {
        return engine::FindObject(name)->GetComponent<Velloran::ItemUnlockPanel>();
    }

    PopupComplete* popup = nullptr;
};

TEST_F(CompletePopupTest, ItPresentsTheSetJustUnlocked) {
    auto* cat = player->NextUnlockCat();
    auto* branch = player->NextUnlockBranch();
    auto* theme = player->NextUnlockTheme();
    OpenCompletion();
    EXPECT_EQ(Panel("shopCat")->Skin(), cat);
    EXPECT_EQ(Panel("shopBranch")->Skin(), branch);
    EXPECT_EQ(Panel("shopTheme")->Skin(), theme);
    for (auto* skin : {static_cast<Velloran::BaseSkinSO*>(cat), static_cast<Velloran::BaseSkinSO*>(branch),
                       static_cast<Velloran::BaseSkinSO*>(theme)})
        EXPECT_TRUE(skin->Status.IsUnlocked) << skin->AssetName;
    EXPECT_EQ(Screens().back(), "PopupComplete");
}

// Collect without the video bursts the set's 5 coins; with it, 10 coins burst at the reward and
// collect bursts none. Either way the panels fly to the shop, the shop sparkles after 1 s, the
// popup closes at 1.5 s with a save, the next set comes up and the next level is built.
TEST_F(CompletePopupTest, CollectPaysFiftyOrAHundredInAllAndStartsTheNextLevel) {
    std::optional<engine::Vec2> cardAt;
    for (bool video : {false, true}) {
        SCOPED_TRACE(video);
        int setIndex = player->CurUnlockedIndex();
        OpenCompletion();
        // The cards flew off last time; they are back in their places.
        harness->Frames(1);
        auto* card = Panel("shopCat")->gameObject().GetComponent<engine::RectTransform>();
        if (!cardAt) cardAt = card->AnchoredPosition();
        EXPECT_EQ(card->AnchoredPosition().x, cardAt->x);
        EXPECT_EQ(card->AnchoredPosition().y, cardAt->y);
        EXPECT_FLOAT_EQ(card->transform().LocalScale().x, 1);
        if (video) {
            popup->ReceiveReward({"win", 60});  // the win popup's reward
            EXPECT_TRUE(Bursts("complete").empty());
            popup->ReceiveReward({"complete", PopupComplete::COMPLETE_REWARD});
            EXPECT_EQ(Bursts("complete"), std::vector<int>{10});
            auto earned = analytics->Named("earn_virtual_currency");
            ASSERT_FALSE(earned.empty());
            const auto* x2 = earned[earned.size() - 2];
            EXPECT_EQ(std::get<std::string>(*x2->Value("item_id")), "x2_coin");
            EXPECT_EQ(std::get<std::string>(*x2->Value("placement")), "complete");
        }
        PressWhenShown("btnNext");
        EXPECT_FALSE(popup->coinPanel->ActiveSelf());
        EXPECT_EQ(Bursts("complete"), video ? std::vector<int>{10} : std::vector<int>{5});
        harness->Seconds(0.95);
        EXPECT_EQ(Count("skin_unlocked_in_shop"), 0);
        harness->Seconds(0.1);
        EXPECT_EQ(Count("skin_unlocked_in_shop"), 1);
        EXPECT_EQ(Count("sound", "id", "SFX_CLEAR_ITEM"), 1);
        EXPECT_FLOAT_EQ(Panel("shopCat")->transform().LocalScale().x, 0);
        int saves = Count("game", "event", "SaveGame");
        harness->Seconds(0.5);
        EXPECT_TRUE(Shell()["popup"].is_null());
        EXPECT_EQ(Count("game", "event", "SaveGame"), saves + 1);
        EXPECT_EQ(player->CurUnlockedIndex(), setIndex + 1);
        harness->Seconds(2.0);
        EXPECT_EQ(player->CurrentCoin - coinsBeforePopup, video ? 100 : 50);
        EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
        EXPECT_EQ(player->CurrentLevel, 10);
        // Back to the first set for the second round.
        player->UnlockedIndex = 0;
        player->NextSkin();
        events.clear();
    }
}

// A skin bought on the spot is paid, owned, equipped and ticked, and the purchase popup shows it;
// a short balance raises the notice and changes nothing.
TEST_F(CompletePopupTest, ASkinIsBuyableOnTheSpot) {
    int notices = 0;
    Velloran::IngameNotify::OnThrowNotEnoughCoin = [&notices] { ++notices; };
    OpenCompletion();
    auto* panel = Panel("shopBranch");
    auto* skin = panel->Skin();
    player->CurrentCoin = skin->Price - 1;
    ASSERT_TRUE(panel->btnBuy->Press().Ok());
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(skin->Status.IsOwned);
    EXPECT_EQ(player->CurrentCoin, skin->Price - 1);

    player->CurrentCoin = skin->Price + 7;
    ASSERT_TRUE(panel->btnBuy->Press().Ok());
    EXPECT_TRUE(skin->Status.IsOwned);
    EXPECT_EQ(player->EquippedBranchSkin(), skin);
    EXPECT_EQ(player->CurrentCoin, 7);
    EXPECT_TRUE(panel->icoTicked->ActiveSelf());
    EXPECT_FALSE(panel->btnBuy->Interactable());
    auto spent = analytics->Last("spend_virtual_currency");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(std::get<std::string>(*spent->Value("item_id")), skin->AssetName);

    EXPECT_EQ(Shell()["popup"], "PopupCongrats");
    harness->Seconds(1.1);
    ASSERT_TRUE(engine::Input::PressButton("btnOK").Ok());
    EXPECT_EQ(Shell()["popup"], "PopupComplete");
    Velloran::IngameNotify::OnThrowNotEnoughCoin = nullptr;
}

// A cat bought on the spot cheers in the purchase popup with the flare behind it; the card's own
// cat stands still meanwhile and cheers once the popup is closed.
TEST_F(CompletePopupTest, ABoughtCatCheersInThePurchasePopupWhileItsCardWaits) {
    OpenCompletion();
    auto* panel = Panel("shopCat");
    player->CurrentCoin = panel->Skin()->Price;
    ASSERT_TRUE(panel->btnBuy->Press().Ok());
    auto* congrats = Velloran::PopupCongrats::Instance();
    ASSERT_TRUE(congrats && congrats->IsOpen());
    EXPECT_TRUE(congrats->vfxFlare->gameObject().ActiveSelf());
    auto* cheer = congrats->catView->State().GetCurrent(0);
    ASSERT_NE(cheer, nullptr);
    EXPECT_EQ(cheer->AnimationName(), "cheer");
    EXPECT_EQ(panel->catView->State().GetCurrent(0), nullptr);
    harness->Seconds(1.1);
    ASSERT_TRUE(engine::Input::PressButton("btnOK").Ok());
    auto* card = panel->catView->State().GetCurrent(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->AnimationName(), "cheer");
    EXPECT_EQ(
        player->EquippedCatSkin(static_cast<int>(static_cast<Velloran::CatSkinSO*>(panel->Skin())->CatIndex)),
        panel->Skin());
}

}  // namespace
}  // namespace meta_test
