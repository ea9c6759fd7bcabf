// The save record: round trips, tolerant reading of old or foreign files, strict rejection of bad ones.
#include <nlohmann/json.hpp>

#include "data/PlayerData.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Velloran::PlayerData;
using Velloran::PlayerDataSO;

// Progress in which every member of the record differs from a new player's.
std::shared_ptr<PlayerDataSO> BusyProgress() {
    auto p = ShippedProgress();
    p->InitData();
    p->CurrentCoin = 1234;
    p->CurrentLevel = 57;
    p->ChallengeLevel = 12;
    p->ChallengeRewardIndex = 3;
    p->UnlockedLevel = 56;
    p->UnlockedIndex = 4;
    p->CurrentDay = 1;
    p->AdWatched = 7;
    for (int m = 0; m < Velloran::GAME_MODE_COUNT; ++m) p->BoosterItemDatas[m]->UsageNumber = 10 + m;
    p->BoosterBranchData->UsageNumber = 5;
    p->BoosterUndoData->UsageNumber = 6;
    p->BoosterSkipData->UsageNumber = 8;
    auto* branch = p->BranchInventory->At(3);
    branch->Unlock();  // IsJustUnlocked set
    auto* theme = p->ThemeInventory->At(2);
    theme->Status.IsUnlocked = theme->Status.IsOwned = theme->Status.IsJustOwned = true;
    p->EquipSkin(static_cast<Velloran::SpriteSkinSO*>(theme));
    theme->Status.IsJustOwned = true;  // equipping through the sprite form keeps the flag
    auto* cat = p->CatInventory->At(4);
    cat->Status.IsUnlocked = cat->Status.IsOwned = true;
    cat->Status.IsJustOwned = true;
    p->EquipSkin(cat);
    auto* saleCat = p->CatInventory->At(7);
    saleCat->Unlock();
    saleCat->SaleOff(true, 0.9f);  // 50 %
    p->SaleCats = {saleCat};
    branch->SaleOff(true, 0.1f);  // 30 %
    p->SaleBranches = {branch};
    return p;
}

TEST_F(ProgressTest, EveryRecordMemberSurvivesSaveAndLoad) {
    auto before = BusyProgress();
    PlayerData saved;
    saved.LoadData(*before);
    std::string text = Velloran::ToJsonText(saved);

    PlayerData loaded;
    Velloran::FromJsonText(text, loaded);
    EXPECT_EQ(loaded, saved);

    auto after = ShippedProgress();
    loaded.UnloadData(*after);
    PlayerData again;
    again.LoadData(*after);
    EXPECT_EQ(again, saved);
    EXPECT_TRUE(after->BranchInventory->At(3)->Status.IsJustUnlocked);
    EXPECT_TRUE(after->CatInventory->At(4)->Status.IsJustOwned);
    EXPECT_EQ(after->GetEquippingCatSkin(1), "c2b");
    EXPECT_EQ(after->EquippedThemeSkin(), after->ThemeInventory->At(2));
    ASSERT_EQ(after->SaleCats.size(), 1u);
    EXPECT_EQ(after->SaleCats[0]->SaleStatus.SalePercentage, 50.0f);
    EXPECT_EQ(after->DisplayCoin(), 1234);
}

TEST_F(ProgressTest, RecordIsCompactJsonInTheRecordsOrder) {
    auto p = BusyProgress();
    PlayerData d;
    d.LoadData(*p);
    std::string text = Velloran::ToJsonText(d);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "Coin", "CurrentLevel", "ChallengeLevel", "ChallengeRewardIndex", "UnlockedLevel",
                        "SkinUnlockingIndex", "CurrentDay", "AdWatched", "BoosterItemUsages",
                        "BoosterBranchUsage", "BoosterUndoUsage", "BoosterSkipUsage", "BranchInventory",
                        "CatInventory", "ThemeInventory", "SaleBranches", "SaleCats", "SaleThemes"}));
    std::vector<std::string> statusKeys;
    for (auto& [k, v] : j["BranchInventory"][0].items()) statusKeys.push_back(k);
    EXPECT_EQ(statusKeys, (std::vector<std::string>{"IsUnlocked", "IsJustUnlocked", "IsOwned", "IsJustOwned",
                                                    "IsUsing", "IsSaleable"}));
    EXPECT_NE(text.find("\"Percentage\":30.0"), std::string::npos) << text;
    EXPECT_EQ(j["BranchInventory"].size(), 19u);
    EXPECT_EQ(j["CatInventory"].size(), 27u);
}

TEST_F(ProgressTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    PlayerData d;
    Velloran::FromJsonText(
        R"({"Coin":77,"Mystery":{"a":[1,2]},"CatInventory":[{"IsOwned":true,"IsSaleable":true,"Extra":1}]})",
        d);
    PlayerData expected;
    expected.Coin = 77;
    expected.CatInventory = {Velloran::SkinStatus{false, false, true, false, false}};
    EXPECT_EQ(d, expected);
    EXPECT_EQ(d.BoosterItemUsages, std::vector<int>(5, 0));
}

TEST_F(ProgressTest, StoredArraysOfOtherLengthsAndStaleIndicesFitTheContent) {
    auto p = ShippedProgress();
    p->InitData();
    PlayerData d;
    d.BranchInventory = {Velloran::SkinStatus{true, false, true, false, true}};          // shorter
    d.ThemeInventory.assign(40, Velloran::SkinStatus{true, false, true, false, false});  // longer
    d.ThemeInventory[0].IsUsing = true;
    d.ChallengeRewardIndex = 99;  // more than the reward table holds
    d.UnloadData(*p);
    EXPECT_EQ(p->ChallengeRewardIndex, 0);
    EXPECT_TRUE(p->BranchInventory->At(0)->Status.IsUsing);
    EXPECT_EQ(p->BranchInventory->At(5)->Status, Velloran::SkinStatus{});
    EXPECT_TRUE(p->ThemeInventory->At(18)->Status.IsOwned);
    PlayerData back;
    back.LoadData(*p);
    EXPECT_EQ(back.ThemeInventory.size(), 19u);
}

TEST_F(ProgressTest, BadRecordsAreRejectedWithTheMemberNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"null", "null"},
        {"[1,2]", "array"},
        {"{\"Coin\":", "not valid JSON"},
        {"{\"Coin\":\"many\"}", "Coin"},
        {"{\"Coin\":12.5}", "Coin"},
        {"{\"Coin\":99999999999}", "Coin"},
        {"{\"Coin\":18446744073709551615}", "Coin"},
        {"{\"Coin\":-5}", "Coin"},
        {"{\"BoosterUndoUsage\":-1}", "BoosterUndoUsage"},
        {"{\"BoosterItemUsages\":[1,2,3]}", "BoosterItemUsages"},
        {"{\"BoosterItemUsages\":[0,0,0,0,-2]}", "BoosterItemUsages[4]"},
        {"{\"BoosterItemUsages\":{}}", "BoosterItemUsages"},
        {"{\"CurrentDay\":7}", "CurrentDay"},
        {"{\"UnlockedLevel\":-2}", "UnlockedLevel"},
        {"{\"CatInventory\":[{\"IsOwned\":1}]}", "CatInventory[0].IsOwned"},
        {"{\"CatInventory\":[true]}", "CatInventory[0]"},
        {"{\"SaleCats\":[{\"Name\":5}]}", "SaleCats[0].Name"},
        {"{\"SaleCats\":[{\"Name\":\"x\",\"Percentage\":1e300}]}", "Percentage"},
    };
    for (auto& c : cases) {
        PlayerData d;
        d.Coin = 3;
        try {
            Velloran::FromJsonText(c.text, d);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Velloran::SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.text << " -> " << e.what();
        }
        EXPECT_EQ(d.Coin, 3) << "a rejected record must not change the target: " << c.text;
    }
}

}  // namespace
}  // namespace progress_test
