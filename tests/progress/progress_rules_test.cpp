// The progress object's rules: new player, unlocks, daily reset, sales, coins, remote prices.
#include <climits>
#include <set>

#include <fmt/format.h>

#include "data/ChallengeReward.h"
#include "engine/core/GameObject.h"
#include "meta/ButtonBooster.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Velloran::PlayerDataSO;

// InitData fills in the data silently, and UpdateData is the step that announces the equipped
// skins. The list is checked between the two calls, so the nine names counted at the end all come
// from UpdateData.
TEST_F(ProgressTest, NewPlayerStartsWithTheDefaults) {
    auto p = ShippedProgress();
    std::vector<std::string> equipped;
    auto sub =
        PlayerDataSO::OnSkinEquipped.Subscribe([&](int, const std::string& n) { equipped.push_back(n); });
    p->InitData();
    EXPECT_TRUE(equipped.empty()) << "a new player raises no event";
    p->UpdateData();
    EXPECT_EQ(p->CurrentCoin, 0);
    // -1 is the lowest value this level may take; a record that holds less is raised to it when
    // read.
    EXPECT_EQ(p->UnlockedLevel, -1);
    EXPECT_EQ(p->CurrentDay, 1);  // Monday
    EXPECT_EQ(p->BoosterBranchData->UsageNumber, 1);
    EXPECT_EQ(p->BoosterUndoData->UsageNumber, 2);
    EXPECT_EQ(p->BoosterSkipData->UsageNumber, 0);
    EXPECT_TRUE(p->BranchInventory->At(0)->Status.IsUsing);
    EXPECT_FALSE(p->BranchInventory->At(1)->Status.IsUnlocked);
    EXPECT_EQ(p->EquipingBranchSkin(), "branch/branch_0");
    // CatInventory is one flat list with three skins to a cat type, so skin k of type c sits at 3
    // * c + k. Type 1 starts at index 3, and index 4 is its second skin, which a new player does
    // not own.
    for (int c = 0; c < Velloran::CAT_TYPE_COUNT; ++c) {
        EXPECT_EQ(p->GetEquippingCatSkin(c), "1");
        EXPECT_TRUE(p->CatInventory->At(3 * c)->Status.IsOwned);
        EXPECT_FALSE(p->CatInventory->At(3 * c + 1)->Status.IsOwned);
    }
    EXPECT_EQ(equipped.size(), 9u);
    EXPECT_TRUE(p->SaleCats.empty() && p->SaleBranches.empty() && p->SaleThemes.empty());
}

// NextLevel raises UnlockedLevel by one and the new value decides. Going from 9 to 10 or from 14
// to 15 unlocks a set, while arriving at 9, 11 or 14 gives nothing.
TEST_F(ProgressTest, SkinsUnlockOnlyWhenTheLevelWonMakesUnlockedLevelTen) {
    struct Case {
        int unlockedBefore;
        bool unlocks;
    };
    for (auto c : {Case{8, false}, Case{9, true}, Case{10, false}, Case{13, false}, Case{14, true}}) {
        // A fresh object for each case starts with UnlockedIndex at 0, so each case is about the
        // first set of the unlock order.
        auto p = ShippedProgress();
        p->InitData();
        p->UpdateData();
        p->UnlockedLevel = c.unlockedBefore;
        int raised = 0;
        auto sub = PlayerDataSO::OnSkinUnlocked.Subscribe([&] { ++raised; });
        // Both pointers are taken before the win, while the getters name what is due next, so that
        // the checks can follow the same two skins through NextLevel.
        auto* branch = p->NextUnlockBranch();
        auto* cat = p->NextUnlockCat();
        p->NextLevel();
        EXPECT_EQ(p->UnlockedLevel, c.unlockedBefore + 1);
        EXPECT_EQ(raised, c.unlocks ? 1 : 0) << "UnlockedLevel " << p->UnlockedLevel;
        EXPECT_EQ(p->UnlockedIndex, c.unlocks ? 1 : 0);
        EXPECT_EQ(branch->Status.IsUnlocked, c.unlocks);
        EXPECT_EQ(branch->Status.IsJustUnlocked, c.unlocks);
        EXPECT_EQ(cat->Status.IsUnlocked, c.unlocks);
        // Index 0 is the branch a new player already uses, so the first one to unlock is at index
        // 1.
        EXPECT_EQ(branch, p->BranchInventory->At(1));
        EXPECT_EQ(cat->AssetName, "cat_c1b");
        // The getters keep naming the set just unlocked until the completion popup moves on.
        EXPECT_EQ(p->NextUnlockBranch(), branch);
        p->NextSkin();
        // After an unlock UnlockedIndex is 1 and the next branch is at index 2. Without one it is
        // still 0, and NextSkin must not skip the branch at index 1.
        EXPECT_EQ(p->NextUnlockBranch(), p->BranchInventory->At(c.unlocks ? 2 : 1));
    }
}

TEST_F(ProgressTest, NothingUnlocksOnceEverySkinIsUnlocked) {
    auto p = ShippedProgress();
    p->InitData();
    p->UnlockAllSkins();
    EXPECT_TRUE(p->IsUnlockedAll());
    // The index counts unlocked sets: 19 branches less the one owned from the start make 18.
    EXPECT_EQ(p->UnlockedIndex, 18);
    // Winning from 9 would unlock a set for another player, so silence here can only mean that
    // none is left.
    p->UnlockedLevel = 9;
    int raised = 0;
    auto sub = PlayerDataSO::OnSkinUnlocked.Subscribe([&] { ++raised; });
    p->NextLevel();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(p->UnlockedIndex, 18);
}

// A level or counter at the top of its range (a crafted file, a jump by automation) stays there
// instead of wrapping round to a negative level.
TEST_F(ProgressTest, LevelsAndCountersStopAtTheTopOfTheirRange) {
    constexpr int TOP = PlayerDataSO::MAX_LEVEL;
    // The starts lie just under the limit, on it and above it. TOP - 1 reaches the limit with the
    // first NextLevel and presses against it with the second; INT_MAX has to be pulled down to
    // TOP.
    for (int start : {TOP - 1, TOP, INT_MAX}) {
        auto p = ShippedProgress();
        p->InitData();
        p->UpdateData();
        p->CurrentLevel = p->UnlockedLevel = p->ChallengeLevel = start;
        p->AdWatched = start;
        p->NextLevel();
        p->NextLevel();
        p->NextChallenge();
        p->WatchAdReward();
        EXPECT_EQ(p->CurrentLevel, TOP) << start;
        EXPECT_EQ(p->UnlockedLevel, TOP) << start;
        EXPECT_EQ(p->ChallengeLevel, TOP) << start;
        // AdWatched is not bound by MAX_LEVEL, so TOP becomes TOP + 1. Only INT_MAX stays put,
        // because adding one to it would overflow a signed int.
        EXPECT_EQ(p->AdWatched, start == INT_MAX ? INT_MAX : start + 1) << start;
    }
}

TEST_F(ProgressTest, SpendingABoosterNeverTakesTheStockBelowZero) {
    auto* go = engine::GameObject::Create("btnBooster");
    auto* button = go->AddComponent<Velloran::ButtonBooster>();
    button->boosterData = std::make_shared<Velloran::BoosterPackSO>();
    button->boosterData->UsageNumber = 1;
    button->DepleteOne();
    // The first call took the stock from 1 to 0; this one finds nothing left and must not make it
    // -1.
    button->DepleteOne();
    EXPECT_EQ(button->boosterData->UsageNumber, 0);
}

// CheckDailyReset compares weekdays, not dates. When today's differs from CurrentDay it clears
// AdWatched, stores the new day, draws sales, raises one event and asks for one save.
TEST_F(ProgressTest, DailyResetRunsOnlyOnAnotherWeekday) {
    auto p = ShippedProgress();
    p->InitData();
    p->UpdateData();
    // Sales are drawn from skins that are unlocked but not owned. With exactly one such branch and
    // one such cat the outcome is known in spite of the random draw, and themes have no candidate.
    p->BranchInventory->At(1)->Status.IsUnlocked = true;
    p->CatInventory->At(1)->Status.IsUnlocked = true;
    int saves = 0, draws = 0;
    p->SaveRequested = [&] { ++saves; };
    auto sub = PlayerDataSO::OnDailyResetSkins.Subscribe([&] { ++draws; });
    p->AdWatched = 4;

    p->CheckDailyReset();  // same Monday
    EXPECT_EQ(p->AdWatched, 4);
    EXPECT_EQ(saves, 0);

    engine::DateSource::AdvanceDays(7);  // next Monday: same weekday, no reset
    p->CheckDailyReset();
    EXPECT_EQ(saves, 0);

    engine::DateSource::AdvanceDays(1);  // Tuesday
    p->CheckDailyReset();
    EXPECT_EQ(p->AdWatched, 0);
    EXPECT_EQ(p->CurrentDay, 2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(p->SaleBranches.size(), 1u);
    EXPECT_EQ(p->SaleBranches[0], p->BranchInventory->At(1));
    EXPECT_TRUE(p->SaleBranches[0]->SaleStatus.IsOnSale);
    EXPECT_EQ(p->SaleCats.size(), 1u);
    EXPECT_TRUE(p->SaleThemes.empty());
    // CurrentDay is already 2, so a second check on the same Tuesday must not draw or save again.
    p->CheckDailyReset();
    EXPECT_EQ(saves, 1);

    PlayerDataSO fresh;  // never initialised: CurrentDay -1
    fresh.SaveRequested = [&] { ++saves; };
    // -1 differs from today's weekday as well, yet no save may follow: it would ask to store an
    // object that was never filled.
    fresh.CheckDailyReset();
    EXPECT_EQ(saves, 1);
}

TEST_F(ProgressTest, SaleOfThreeFromTwoCandidatesTakesBoth) {
    auto p = ShippedProgress();
    p->InitData();
    auto& themes = *p->ThemeInventory;
    themes.At(4)->Status.IsUnlocked = true;
    themes.At(9)->Status.IsUnlocked = true;
    themes.At(2)->Status.IsUnlocked = themes.At(2)->Status.IsOwned = true;  // owned: not saleable
    auto sale = themes.SaleSkins(3);
    ASSERT_EQ(sale.size(), 2u);
    // The draw may return the skins in either order, so they are compared as a set. Two entries in
    // the list and two in the set also show that no skin was drawn twice.
    std::set<Velloran::SpriteSkinSO*> got(sale.begin(), sale.end());
    EXPECT_EQ(got, (std::set<Velloran::SpriteSkinSO*>{themes.At(4), themes.At(9)}));
    for (auto* s : sale) {
        EXPECT_TRUE(s->SaleStatus.IsOnSale);
        // Each skin gets its own random percentage, so the test can only ask for one of the two
        // possible values.
        EXPECT_TRUE(s->SaleStatus.SalePercentage == 30.0f || s->SaleStatus.SalePercentage == 50.0f);
    }
}

TEST_F(ProgressTest, RecheckDropsSalesOfSkinsNoLongerUnlocked) {
    auto p = ShippedProgress();
    p->InitData();
    auto* kept = p->BranchInventory->At(1);
    auto* dropped = p->BranchInventory->At(2);
    kept->Status.IsUnlocked = kept->Status.IsOwned = true;  // owned but unlocked: stays
    kept->SaleOff(true, 0.f);
    dropped->SaleOff(true, 0.f);
    p->SaleBranches = {kept, dropped};
    // The recheck looks at IsUnlocked alone. The kept skin stays on the list although it is owned,
    // and the other goes because it was never unlocked.
    p->RecheckSaleSkins();
    EXPECT_EQ(p->SaleBranches, (std::vector<Velloran::SpriteSkinSO*>{kept}));
}

TEST_F(ProgressTest, RealPriceTruncatesTheDiscountedPrice) {
    Velloran::SpriteSkinSO skin;
    skin.Price = 500;
    // The second argument stands for the random draw: below 0.7 the sale is 30 percent, from 0.7
    // on it is 50. A price of 500 thus becomes 350 or 250.
    skin.SaleOff(true, 0.69f);
    EXPECT_EQ(skin.SaleStatus.SalePercentage, 30.0f);
    EXPECT_EQ(skin.RealPrice(), 350);
    skin.SaleOff(true, 0.7f);
    EXPECT_EQ(skin.SaleStatus.SalePercentage, 50.0f);
    EXPECT_EQ(skin.RealPrice(), 250);
    skin.Price = 333;  // 233.1 -> 233
    skin.SaleOff(true, 0.f);
    EXPECT_EQ(skin.RealPrice(), 233);
    skin.SaleOff(false);
    EXPECT_EQ(skin.RealPrice(), 333);
}

TEST_F(ProgressTest, CoinsNeverGoBelowZeroAndTheShownCountFollows) {
    PlayerDataSO p;
    p.CurrentCoin = 40;
    p.AddCoinImmediately(-100);
    EXPECT_EQ(p.CurrentCoin, 0);
    p.AddCoinImmediately(2147483000);
    // The two additions come to 4294966000, beyond what an int can hold, so the sum stops at
    // 2147483647 instead of turning negative.
    p.AddCoinImmediately(2147483000);
    EXPECT_EQ(p.CurrentCoin, 2147483647);

    PlayerDataSO q;
    q.CurrentCoin = 100;
    // MatchCoin starts the shown count moving towards CurrentCoin and TickCoin advances it by the
    // elapsed time. At half time the curve gives 1 - 0.5 * 0.5 = 0.75, hence 75 of 100 coins.
    q.MatchCoin();
    q.TickCoin(0.5f);
    EXPECT_EQ(q.DisplayCoin(), 75);  // out-quad at half time
    // The total is now 1.1, past the end. The time has to be capped, since the curve bends back
    // after 1 and would show 99.
    q.TickCoin(0.6f);
    EXPECT_EQ(q.DisplayCoin(), 100);
}

TEST_F(ProgressTest, RemoteBoosterPricesStopAtTheFirstBadPath) {
    auto p = ShippedProgress();
    std::string error;
    int applied = p->ApplyBoosterPrices(
        R"({"x1_branch":{"coin":11,"ad_num":4},"x3_branch":{"coin":22},
            "x1_undo":{"coin":33,"ad_num":5},"x3_undo":{"coin":"cheap"},
            "x1_skip":{"coin":99}})",
        &error);
    // For each booster the order is single price, pack price, then ad count. Three branch values
    // and the single undo price make four; the bad undo pack price then stops the run, so neither
    // the undo ad count nor the skip price is applied.
    EXPECT_EQ(applied, 4);
    EXPECT_NE(error.find("x3_undo.coin"), std::string::npos) << error;
    EXPECT_EQ(p->BoosterBranchData->PriceSingle, 11);
    EXPECT_EQ(p->BoosterBranchData->PricePack, 22);
    EXPECT_EQ(p->BoosterBranchData->AdMax, 4);
    EXPECT_EQ(p->BoosterUndoData->PriceSingle, 33);
    EXPECT_EQ(p->BoosterUndoData->PricePack, 150);  // the shipped value stays
    EXPECT_EQ(p->BoosterSkipData->PriceSingle, 200);

    // The item rows go bomb, cage, clock, hammer (ice), prison.
    std::string full = "{";
    const char* keys[] = {"branch", "undo", "skip", "bomb", "cage", "clock", "hammer", "prison"};
    // Each pass adds one booster with values that tell it apart: i = 0 gives a coin price of 100,
    // an ad count of 1 and a pack price of 200 for the branch.
    for (int i = 0; i < 8; ++i)
        full += fmt::format(R"({}"x1_{}":{{"coin":{},"ad_num":{}}},"x3_{}":{{"coin":{}}})", i ? "," : "",
                            keys[i], 100 + i, i + 1, keys[i], 200 + i);
    full += "}";
    EXPECT_EQ(p->ApplyBoosterPrices(full, &error), 24);
    // The items are stored by GameMode, whose order differs from that of the keys. The expected
    // numbers follow the key's place: hammer is 6 and gives 106, clock is 5 and gives 205, prison
    // is 7 and gives 8 ads.
    EXPECT_EQ(p->BoosterItemDatas[static_cast<int>(Velloran::GameMode::Ice)]->PriceSingle, 106);
    EXPECT_EQ(p->BoosterItemDatas[static_cast<int>(Velloran::GameMode::Clock)]->PricePack, 205);
    EXPECT_EQ(p->BoosterItemDatas[static_cast<int>(Velloran::GameMode::Prison)]->AdMax, 8);

    for (const char* bad :
         {"not json", "[1]", R"({"x1_branch":{"coin":1.5}})", R"({"x1_branch":{"coin":-1}})"}) {
        auto q = ShippedProgress();
        // A fraction or a negative price is refused just like text that is no object. Nothing was
        // applied before the failure, so the shipped price of 100 remains.
        EXPECT_EQ(q->ApplyBoosterPrices(bad, &error), 0) << bad;
        EXPECT_EQ(q->BoosterBranchData->PriceSingle, 100) << bad;
    }
}

TEST_F(ProgressTest, WeightedDrawWalksTheRunningSum) {
    Velloran::ChallengeRewardSO table;
    table.RewardPackages.resize(3);
    table.RewardPackages[2].RatioWeight = 2;
    // The weights are 1, 1 and 2, so the running sums are 1, 2 and 4. A draw takes the first row
    // whose sum reaches it: 3 passes over the first two rows and lands on index 2, as does 4.
    EXPECT_EQ(table.IndexForDraw(1), 0);
    EXPECT_EQ(table.IndexForDraw(2), 1);
    EXPECT_EQ(table.IndexForDraw(3), 2);
    EXPECT_EQ(table.IndexForDraw(4), 2);
    for (int i = 0; i < 50; ++i) {
        int k = table.RandomNextRewardIndex();
        EXPECT_TRUE(k >= 0 && k <= 2);
    }
    Velloran::ChallengeRewardSO empty;
    // With no rows there is no valid index, so a caller has to test for -1 before using the
    // result.
    EXPECT_EQ(empty.RandomNextRewardIndex(), -1);
}

TEST_F(ProgressTest, EquipMovesTheInUseFlagAndAnnouncesIt) {
    auto p = ShippedProgress();
    p->InitData();
    p->UpdateData();
    std::string sprite;
    auto sub = PlayerDataSO::OnBranchEquipped.Subscribe([&](const std::string& s) { sprite = s; });
    auto* b = p->BranchInventory->At(5);
    b->Status.IsJustOwned = true;
    // EquipSkin is overloaded, and the cast selects the form for the base type. That form clears
    // IsJustOwned, whereas the sprite form leaves it set.
    p->EquipSkin(static_cast<Velloran::BaseSkinSO*>(b));
    EXPECT_EQ(sprite, "branch/branch_5");
    EXPECT_TRUE(b->Status.IsUsing);
    EXPECT_FALSE(b->Status.IsJustOwned);
    EXPECT_FALSE(p->BranchInventory->At(0)->Status.IsUsing);
    auto* cat = p->CatInventory->At(5);  // colour 2's third skin
    p->EquipSkin(static_cast<Velloran::BaseSkinSO*>(cat));
    // Index 5 is 3 * 1 + 2, the third skin of type 1. Equipping it takes the in-use flag from that
    // type's first skin at index 3.
    EXPECT_EQ(p->GetEquippingCatSkin(1), "3");
    EXPECT_FALSE(p->CatInventory->At(3)->Status.IsUsing);
}

}  // namespace
}  // namespace progress_test
