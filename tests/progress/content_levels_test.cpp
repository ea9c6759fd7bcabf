// The shipped catalogues, their checks, and the level lists loaded through the data manager.
#include "data/DataMgr.h"
#include "data/LevelData.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/io/Resources.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

// Pins the order and naming of the shipped catalogues. Skins are addressed by position and by
// asset name, so reordering or renaming an entry in the JSON files shows up here first.
TEST_F(ProgressTest, ShippedCataloguesHaveTheLayoutTheProgressReliesOn) {
    auto p = ShippedProgress();
    ASSERT_EQ(p->CatInventory->Size(), 27u);
    ASSERT_EQ(p->CatUnlockOrder->Size(), 18u);
    EXPECT_EQ(p->BranchInventory->Size(), 19u);
    EXPECT_EQ(p->ThemeInventory->Size(), 19u);
    // Nine colours with three skins each. Index 14, for example, gives 14 / 3 = 4 and 14 % 3 = 2:
    // CatIndex 4, asset "cat_c5c", name "3", skeleton "cat_5".
    for (std::size_t i = 0; i < 27; ++i) {
        auto* s = p->CatInventory->At(i);
        EXPECT_EQ(static_cast<std::size_t>(s->CatIndex), i / 3);
        EXPECT_EQ(s->AssetName, "cat_c" + std::to_string(i / 3 + 1) + "abc"[i % 3])
            << "the save refers to it";
        EXPECT_EQ(s->Name, std::to_string(i % 3 + 1));
        EXPECT_EQ(s->Skin, "cat_" + std::to_string(i / 3 + 1));
    }
    // The 27 cat skins less the nine defaults, which are named "1", leave the 18 that have to be
    // unlocked.
    for (std::size_t i = 0; i < 18; ++i) EXPECT_NE(p->CatUnlockOrder->At(i)->Name, "1");
    // Compares pointers, not contents: a state change made through one list has to be visible
    // through the other. Entry 0 is the first colour's second skin, since its default is left out.
    EXPECT_EQ(p->CatUnlockOrder->At(0), p->CatInventory->At(1))
        << "the unlock order shares the catalogue's skins";
    EXPECT_EQ(p->BranchInventory->At(18)->Skin, "branch/branch_18");
    EXPECT_EQ(p->ThemeInventory->At(7)->Type, Velloran::SkinType::Theme);
    EXPECT_EQ(p->BoosterItemDatas[static_cast<int>(Velloran::GameMode::Ice)]->ShopName, "Hammer");
    EXPECT_EQ(p->BoosterBranchData->LogName(), "extra_branch");
    EXPECT_GE(p->ChallengeRewards->RewardPackages.size(), 3u);
}

// The board sparkles skins named "3" (and "4"); the shop marks skins premium from the catalogue. The
// two must agree, and every cat skin must be a skin of the skeleton it names.
TEST_F(ProgressTest, CatSkinsArePremiumExactlyWhenNamedSoInTheirSkeleton) {
    auto p = ShippedProgress();
    // Switches the asset root for this test only. The member initialiser stores the old root
    // before the constructor body replaces it, and the destructor restores it even when an ASSERT
    // leaves the test early. Clearing the cache there keeps the shipped skeletons from reaching
    // later tests.
    struct AssetRoot {
        std::filesystem::path before = engine::Resources::AssetRoot();
        AssetRoot() { engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets"); }
        ~AssetRoot() {
            engine::Resources::SetAssetRoot(before);
            engine::SkeletonData::ClearCache();
        }
    } shipped;
    // A skeleton cached under another asset root would otherwise be checked in place of the
    // shipped one.
    engine::SkeletonData::ClearCache();
    for (std::size_t i = 0; i < p->CatInventory->Size(); ++i) {
        const auto* s = p->CatInventory->At(i);
        SCOPED_TRACE(s->AssetName);
        bool named =
            s->Name == Velloran::CatSkinSO::PREMIUM_SKIN || s->Name == Velloran::CatSkinSO::PREMIUM2_SKIN;
        // Equality checks both directions: a premium name without the flag fails, and so does the
        // flag without a premium name.
        EXPECT_EQ(s->IsPremium, named);
        auto skeleton = engine::SkeletonData::Load(s->Skin);
        // Has to stop the test on failure, because the next check goes through the skeleton
        // pointer.
        ASSERT_TRUE(engine::SkeletonData::IsLoaded(s->Skin)) << engine::SkeletonData::LoadError(s->Skin);
        EXPECT_NE(skeleton->FindSkin(s->Name), nullptr) << s->Skin << " has no skin \"" << s->Name << "\"";
        EXPECT_EQ(s->Skin, Velloran::CatSkinSO::SkeletonOf(static_cast<int>(s->CatIndex)));
    }
    for (int c = 0; c < Velloran::CAT_TYPE_COUNT; ++c)
        EXPECT_EQ(p->CatInventory->At(static_cast<std::size_t>(3 * c))->Name,
                  Velloran::CatSkinSO::DEFAULT_SKIN)
            << "the colour's default";
}

// Feeds LoadContent one damaged catalogue at a time beside two intact ones. The error must mention
// the damaged entry or value, and the progress object must keep the catalogue it had.
TEST_F(ProgressTest, BrokenCataloguesAreRefusedAndChangeNothing) {
    std::string skins = ShippedText("skins.json"), boosters = ShippedText("boosters.json"),
                rewards = ShippedText("challenge_rewards.json");
    // Changes the first match only, in its own copy of the text. The check on the position catches
    // a shipped file whose wording has moved on, which would leave the case with nothing to break.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string skins, boosters, rewards, mentions;
    };
    // In the first case the first "cat": 1 belongs to entry 3, the start of the second colour (3 /
    // 3 = 1), so the error names cats[3]. The price_pack case writes a whole number as 1e9, which
    // is still refused because it is not written as an integer.
    const Case cases[] = {
        {replaced(skins, "\"cat\": 1,", "\"cat\": 2,"), boosters, rewards, "cats[3]"},
        {replaced(skins, "\"cat_c9c\"]", "\"cat_c9x\"]"), boosters, rewards, "cat_c9x"},
        {replaced(skins, "\"asset\": \"theme_3\"", "\"asset\": \"branch_3\""), boosters, rewards, "twice"},
        {replaced(skins, "\"theme/theme_18_thumb\", \"price\": 1250",
                  "\"theme/theme_18_thumb\", \"price\": -1"),
         boosters, rewards, "themes[18]: \"price\""},
        // A price the shop's single-precision sums cannot hold.
        {replaced(skins, "\"theme/theme_18_thumb\", \"price\": 1250",
                  "\"theme/theme_18_thumb\", \"price\": 2147483647"),
         boosters, rewards, "themes[18]: \"price\" is 2147483647, outside 0 ... 1000000"},
        {replaced(skins, "\"cat\": 1, \"price\": 0,", "\"cat\": 1, \"price\": 1000001,"), boosters, rewards,
         "cats[3]: \"price\" is 1000001"},
        {skins, replaced(boosters, "\"price_single\": 100", "\"price_single\": 2147483647"), rewards,
         "boosters[0]: \"price_single\""},
        {skins, replaced(boosters, "\"price_pack\": 250", "\"price_pack\": 1e9"), rewards,
         "boosters[0]: \"price_pack\" should be an integer"},
        {skins, replaced(boosters, "\"key\": \"clock\"", "\"key\": \"clocks\""), rewards, "clocks"},
        {skins, boosters, replaced(rewards, "\"type\": \"Coin\"", "\"type\": \"Gold\""), "Gold"},
        {skins, boosters, "{\"packages\":[]}", "weight"},
        {"[]", boosters, rewards, "skins.json"},
    };
    for (auto& c : cases) {
        Velloran::PlayerDataSO p;
        auto before = p.CatInventory;
        auto status = Velloran::LoadContent(p, c.skins, c.boosters, c.rewards);
        ASSERT_FALSE(status.Ok()) << c.mentions;
        EXPECT_NE(status.Error().find(c.mentions), std::string::npos) << status.Error();
        EXPECT_EQ(p.CatInventory, before);
    }
}

TEST_F(ProgressTest, LevelListsLoadOnWorkersAndLandOnTheMainThread) {
    engine::Resources::SetAssetRoot(std::filesystem::path(VELLORAN_TEST_DATA_DIR) / "progress");
    auto* go = engine::GameObject::Create("DataManager");
    auto* mgr = go->AddComponent<Velloran::DataMgr>();
    mgr->SetLogTimeStamp(true);
    auto normal = mgr->LoadDataAsync();
    auto challenge = mgr->LoadChallengeDataAsync();
    // No frame has run since the two calls, so even a worker that has already finished must not
    // have changed the list.
    EXPECT_TRUE(mgr->GameLevels().maps.empty());
    // The limit of 200 rounds turns a load that never finishes into a failed assertion instead of
    // a test that hangs.
    for (int i = 0; i < 200 && !(normal->Done && challenge->Done); ++i) Settle(1);
    ASSERT_TRUE(normal->Done && challenge->Done);
    EXPECT_FALSE(normal->Faulted) << normal->Error;
    EXPECT_EQ(mgr->GameLevels().maps.size(), 2u);
    ASSERT_EQ(mgr->ChallengeLevels().maps.size(), 1u);
    EXPECT_EQ(mgr->ChallengeLevels().maps[0].time, 60.0f);
    // The texts do not contain one another: "LoadDataAsync End: " is not part of
    // "LoadLevelDataAsync End: ", so each count covers one kind of line.
    for (const char* line :
         {"LoadDataAsync Start: ", "LoadLevelDataAsync Start: ", "LoadLevelDataAsync End: ",
          "LoadDataAsync End: ", "LoadChallengeLevelDataAsync End: "})
        EXPECT_EQ(CountOf(line), 1) << line;
    // The level load runs inside the whole load, so its end has to be logged first.
    EXPECT_LT(IndexOf("LoadLevelDataAsync End: "), IndexOf("LoadDataAsync End: "));

    engine::Resources::SetAssetRoot(Folder);  // no level files here
    auto missing = mgr->LoadDataAsync();
    for (int i = 0; i < 200 && !missing->Done; ++i) Settle(1);
    // A failed load still becomes Done, with Faulted set; a caller waiting on Done alone would
    // take it for a success.
    EXPECT_TRUE(missing->Faulted);
    EXPECT_EQ(mgr->GameLevels().maps.size(), 2u) << "a failed load keeps the previous list";
}

}  // namespace
}  // namespace progress_test
