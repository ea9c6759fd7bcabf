// The save record: round trips, tolerant reading of old or foreign files, strict rejection of bad ones.
#include <climits>
#include <functional>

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
    // Each mode gets a different stock, 10, 11 and so on, so that two swapped entries would show
    // up in a comparison.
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
    // This overload, chosen by the cat's own type, also leaves IsJustOwned set; the save and load
    // test relies on finding the flag.
    p->EquipSkin(cat);
    auto* saleCat = p->CatInventory->At(7);
    saleCat->Unlock();
    saleCat->SaleOff(true, 0.9f);  // 50 %
    // SaleOff marks only the skin itself. The sale list is kept apart and holds pointers to the
    // inventory's skins, so both have to be set.
    p->SaleCats = {saleCat};
    branch->SaleOff(true, 0.1f);  // 30 %
    p->SaleBranches = {branch};
    return p;
}

// LoadData copies progress into a record and UnloadData copies a record into progress. The test
// goes through text first and then through a second progress object, comparing records after each
// trip.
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
    // A member that LoadData left out would be equal in both records, so some values are also
    // checked on the progress object itself.
    EXPECT_TRUE(after->BranchInventory->At(3)->Status.IsJustUnlocked);
    EXPECT_TRUE(after->CatInventory->At(4)->Status.IsJustOwned);
    EXPECT_EQ(after->EquippedCatSkin(1), after->CatInventory->At(4));
    EXPECT_EQ(after->EquippedThemeSkin(), after->ThemeInventory->At(2));
    ASSERT_EQ(after->SaleCats.size(), 1u);
    EXPECT_EQ(after->SaleCats[0]->SaleStatus.SalePercentage, 50.0f);
    // UnloadData has to set the shown coin count too; without that it would lag behind until a
    // MatchCoin and some ticks.
    EXPECT_EQ(after->DisplayCoin(), 1234);
}

TEST_F(ProgressTest, RecordIsCompactJsonInTheRecordsOrder) {
    auto p = BusyProgress();
    PlayerData d;
    d.LoadData(*p);
    std::string text = Velloran::ToJsonText(d);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    // The ordered type keeps the keys as they stand in the text. The plain json type sorts them by
    // name, which would hide a change of order.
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
    // The percentage is written as a floating-point number, so 30 appears with its decimal part.
    EXPECT_NE(text.find("\"Percentage\":30.0"), std::string::npos) << text;
    // Statuses are stored for the whole catalogue, not just for changed skins, because an entry is
    // matched to its skin by position alone.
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
    // IsSaleable is written to the file but has no effect when read: the entry equals a status in
    // which only IsOwned is set.
    expected.CatInventory = {Velloran::SkinStatus{false, false, true, false, false}};
    EXPECT_EQ(d, expected);
    EXPECT_EQ(d.BoosterItemUsages, std::vector<int>(5, 0));
}

TEST_F(ProgressTest, StoredArraysOfOtherLengthsAndStaleIndicesFitTheContent) {
    auto p = ShippedProgress();
    p->InitData();
    PlayerData d;
    d.BranchInventory = {Velloran::SkinStatus{true, false, true, false, true}};          // shorter
    // The catalogue has 19 themes. The surplus entries are dropped on unloading, and a record
    // taken afterwards holds 19 again.
    d.ThemeInventory.assign(40, Velloran::SkinStatus{true, false, true, false, false});  // longer
    d.ThemeInventory[0].IsUsing = true;
    d.ChallengeRewardIndex = 99;        // more than the reward table holds
    d.SkinUnlockingIndex = 2147483647;  // more skin sets than the unlock order has
    d.UnloadData(*p);
    // The two oversized indices are treated differently. A reward index outside the table goes
    // back to 0, while the unlock index stops at the end of the order, which means that all sets
    // are unlocked.
    EXPECT_EQ(p->ChallengeRewardIndex, 0);
    EXPECT_EQ(p->UnlockedIndex, static_cast<int>(p->CatUnlockOrder->Size()));
    EXPECT_TRUE(p->IsUnlockedAll());
    EXPECT_EQ(p->NextUnlockBranch(), p->BranchInventory->At(p->CatUnlockOrder->Size() + 1));
    EXPECT_TRUE(p->BranchInventory->At(0)->Status.IsUsing);
    // The stored array had a single entry, so branches beyond it take an empty status rather than
    // keeping whatever they had before.
    EXPECT_EQ(p->BranchInventory->At(5)->Status, Velloran::SkinStatus{});
    EXPECT_TRUE(p->ThemeInventory->At(18)->Status.IsOwned);
    PlayerData back;
    back.LoadData(*p);
    EXPECT_EQ(back.ThemeInventory.size(), 19u);
}

TEST_F(ProgressTest, WhatIsNotARecordIsRejected) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"null", "null"},       {"[1,2]", "array"}, {"{\"Coin\":", "not valid JSON"},
        {"\"Coin\"", "string"}, {"17", "number"},   {"", "not valid JSON"},
    };
    for (auto& c : cases) {
        PlayerData d;
        // A value other than the default makes a partial write visible: the text has to be judged
        // before the target is touched.
        d.Coin = 3;
        try {
            Velloran::FromJsonText(c.text, d);
            // Reaching this line means nothing was thrown. The exception is caught by hand because
            // its message must name what was found; any other exception type escapes the handler
            // and fails the test.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Velloran::SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.text << " -> " << e.what();
        }
        EXPECT_EQ(d.Coin, 3) << "a rejected record must not change the target: " << c.text;
    }
}

// One bad member takes its default or the nearest valid value and is named; the rest is kept.
TEST_F(ProgressTest, BadMembersAreRepairedAndTheRestIsKept) {
    constexpr int TOP = PlayerDataSO::MAX_LEVEL;
    using Velloran::SkinStatus;
    const SkinStatus owned{false, false, true, false, false};
    struct Case {
        const char* member;  // the bad member, as the text after "AdWatched":4,
        const char* mentions;
        std::function<void(PlayerData&)> expect;  // changes a default record into the repaired one
    };
    // For whole numbers, a wrong type or a fraction gives the default, and an integer that is too
    // large gives the upper limit. So 99999999999 coins become INT_MAX, but 1e40, which is read as
    // floating point, becomes 0. The largest unsigned 64-bit value is included because a signed
    // conversion would turn it into -1.
    const Case cases[] = {
        {R"("Coin":-5)", "Coin", [](PlayerData&) {}},
        {R"("Coin":"many")", "Coin", [](PlayerData&) {}},
        {R"("Coin":12.5)", "Coin", [](PlayerData&) {}},
        {R"("Coin":1e40)", "Coin", [](PlayerData&) {}},
        {R"("Coin":99999999999)", "Coin", [](PlayerData& d) { d.Coin = INT_MAX; }},
        {R"("Coin":18446744073709551615)", "Coin", [](PlayerData& d) { d.Coin = INT_MAX; }},
        {R"("CurrentLevel":2147483647)", "CurrentLevel", [=](PlayerData& d) { d.CurrentLevel = TOP; }},
        {R"("CurrentLevel":-3)", "CurrentLevel", [](PlayerData&) {}},
        {R"("ChallengeLevel":4294967296)", "ChallengeLevel", [=](PlayerData& d) { d.ChallengeLevel = TOP; }},
        {R"("UnlockedLevel":-2)", "UnlockedLevel", [](PlayerData& d) { d.UnlockedLevel = -1; }},
        {R"("UnlockedLevel":2147483647)", "UnlockedLevel", [=](PlayerData& d) { d.UnlockedLevel = TOP; }},
        {R"("CurrentDay":7)", "CurrentDay", [](PlayerData& d) { d.CurrentDay = -1; }},
        {R"("CurrentDay":-1)", "CurrentDay", [](PlayerData& d) { d.CurrentDay = -1; }},
        {R"("CurrentDay":"Monday")", "CurrentDay", [](PlayerData& d) { d.CurrentDay = -1; }},
        {R"("BoosterUndoUsage":-1)", "BoosterUndoUsage", [](PlayerData&) {}},
        {R"("BoosterSkipUsage":true)", "BoosterSkipUsage", [](PlayerData&) {}},
        {R"("BoosterItemUsages":[1,2,3,4])", "BoosterItemUsages",
         [](PlayerData& d) {
             // The stock list has five places, one for each mode. A short list is filled up with
             // zeros and a long one is cut, and both count as repairs.
             d.BoosterItemUsages = {1, 2, 3, 4, 0};
         }},
        {R"("BoosterItemUsages":[1,2,3,4,5,6])", "BoosterItemUsages",
         [](PlayerData& d) {
             d.BoosterItemUsages = {1, 2, 3, 4, 5};
         }},
        {R"("BoosterItemUsages":[7,0,0,0,-2])", "BoosterItemUsages[4]",
         [](PlayerData& d) {
             d.BoosterItemUsages = {7, 0, 0, 0, 0};
         }},
        {R"("BoosterItemUsages":[7,"x",0,0,0])", "BoosterItemUsages[1]",
         [](PlayerData& d) {
             d.BoosterItemUsages = {7, 0, 0, 0, 0};
         }},
        {R"("BoosterItemUsages":{})", "BoosterItemUsages", [](PlayerData&) {}},
        {R"("CatInventory":[{"IsOwned":1},{"IsOwned":true,"IsUsing":0}])", "CatInventory[0].IsOwned",
         [=](PlayerData& d) {
             // A number is accepted for a flag, 1 as true and 0 as false, but is still reported.
             // Text such as "yes" is not converted and leaves the flag at false.
             d.CatInventory = {owned, owned};
         }},
        {R"("CatInventory":[{"IsOwned":"yes","IsUsing":true}])", "CatInventory[0].IsOwned",
         [](PlayerData& d) {
             d.CatInventory = {SkinStatus{false, false, false, false, true}};
         }},
        // A status keeps its place: the position is the skin's place in the catalogue.
        {R"("CatInventory":[true,{"IsOwned":true}])", "CatInventory[0]",
         [=](PlayerData& d) {
             d.CatInventory = {SkinStatus{}, owned};
         }},
        {R"("BranchInventory":5)", "BranchInventory", [](PlayerData&) {}},
        {R"("SaleCats":[{"Name":5,"Percentage":30},{"Name":"c1b","Percentage":50}])", "SaleCats[0].Name",
         [](PlayerData& d) {
             // A sale entry that cannot be used is removed altogether. Unlike a status it carries
             // its skin's name, so the entries after it keep their meaning when they move up.
             d.SaleCats = {{"c1b", 50}};
         }},
        {R"("SaleCats":[{"Name":"c1b","Percentage":"half"}])", "SaleCats[0].Percentage", [](PlayerData&) {}},
        {R"("SaleCats":[{"Name":"c1b","Percentage":1e300}])", "SaleCats[0].Percentage",
         [](PlayerData& d) {
             // A percentage is limited to 100 even if it is written as a huge floating-point
             // number, unlike the coins, which fall back to the default.
             d.SaleCats = {{"c1b", 100}};
         }},
        {R"("SaleThemes":[7,{"Name":"t2","Percentage":30}])", "SaleThemes[0]",
         [](PlayerData& d) {
             d.SaleThemes = {{"t2", 30}};
         }},
    };
    for (auto& c : cases) {
        // AdWatched stands before the bad member in each text and is expected to come through as
        // 4, which shows that a repair does not cost the other members.
        std::string text = std::string(R"({"AdWatched":4,)") + c.member + "}";
        PlayerData got;
        std::vector<std::string> repairs;
        ASSERT_NO_THROW(Velloran::FromJsonText(text, got, &repairs)) << text;
        PlayerData expected;
        expected.AdWatched = 4;
        c.expect(expected);
        EXPECT_EQ(got, expected) << text;
        ASSERT_FALSE(repairs.empty()) << text;
        // Repairs are listed in the order they are met. Where a text holds two faults, as with the
        // numeric flags, the first entry names the first of them.
        EXPECT_NE(repairs[0].find(c.mentions), std::string::npos) << text << " -> " << repairs[0];
    }
}

TEST_F(ProgressTest, AWrittenRecordReadsBackWithoutRepairs) {
    auto p = BusyProgress();
    // MAX_LEVEL is itself a valid level. A check that also refused the limit would report a repair
    // for every player who has reached it.
    p->CurrentLevel = PlayerDataSO::MAX_LEVEL;
    p->UnlockedLevel = PlayerDataSO::MAX_LEVEL;
    PlayerData d;
    d.LoadData(*p);
    std::vector<std::string> repairs;
    PlayerData back;
    Velloran::FromJsonText(Velloran::ToJsonText(d), back, &repairs);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    EXPECT_EQ(back, d);
}

}  // namespace
}  // namespace progress_test
