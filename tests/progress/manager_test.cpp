// The data manager: first run, loading, keeping unusable files aside, saving.
#include "data/DataMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Velloran::DataMgr;

class ManagerTest : public ProgressTest {
protected:
    DataMgr* MakeManager() {
        auto* go = engine::GameObject::Create("DataManager", nullptr, false);
        auto* mgr = go->AddComponent<DataMgr>();
        auto status =
            Velloran::LoadContent(*mgr->playerData, ShippedText("skins.json"), ShippedText("boosters.json"),
                                  ShippedText("challenge_rewards.json"));
        EXPECT_TRUE(status.Ok()) << status.Error();
        go->SetActive(true);
        return mgr;
    }
    std::filesystem::path SaveFile() const { return Folder / "user.data"; }
};

TEST_F(ManagerTest, FirstRunCreatesAndSavesANewPlayer) {
    auto* mgr = MakeManager();
    int resets = 0;
    auto sub = Velloran::PlayerDataSO::OnDailyResetSkins.Subscribe([&] { ++resets; });
    mgr->LoadPlayerData();
    int missing =
        IndexOf("Cannot load file at " + (Folder.string() + "/user.data") + ". File does not exist!");
    int creating = IndexOf("Could not read file! Creating new file!");
    ASSERT_GE(missing, 0);
    EXPECT_EQ(creating, missing + 1);
    Settle();
    EXPECT_GT(IndexOf("Save successfully!"), creating);
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    Velloran::PlayerData saved;
    Velloran::FromJsonText(ReadAll(SaveFile()), saved);
    EXPECT_EQ(saved.UnlockedLevel, -1);
    EXPECT_EQ(saved.BoosterUndoUsage, 2);
    EXPECT_EQ(saved.CurrentDay, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(mgr->KeptAsidePath().empty());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.data"});
}

TEST_F(ManagerTest, ASavedGameLoadsBack) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    mgr->playerData->CurrentCoin = 321;
    mgr->playerData->NextLevel();
    mgr->SaveGame();
    Settle();
    RestartWorld();

    auto* again = MakeManager();
    Lines.clear();
    again->LoadPlayerData();
    EXPECT_EQ(IndexOf("Load successfully!"), 0);
    EXPECT_EQ(again->playerData->CurrentCoin, 321);
    EXPECT_EQ(again->playerData->CurrentLevel, 1);
    EXPECT_EQ(again->playerData->DisplayCoin(), 321);
}

TEST_F(ManagerTest, AFileFromAnotherDayResetsTheDailyCountersAtOnce) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    mgr->playerData->AdWatched = 5;
    mgr->SaveGame();
    Settle();
    RestartWorld();
    engine::DateSource::AdvanceDays(2);

    auto* again = MakeManager();
    Lines.clear();
    again->LoadPlayerData();
    EXPECT_EQ(again->playerData->AdWatched, 0);
    EXPECT_EQ(again->playerData->CurrentDay, 3);
    Settle();
    EXPECT_EQ(CountOf("Save successfully!"), 1);
}

TEST_F(ManagerTest, UnusableFilesAreKeptAsideBeforeANewPlayerIsSaved) {
    const char* bad[] = {"null",
                         "{\"Coin\":\"lots\"}",
                         "{\"Coin\":1e40}",
                         "{\"BoosterUndoUsage\":-3}",
                         "{\"BoosterItemUsages\":[1]}",
                         "\x01\x02garbage",
                         ""};
    for (const char* content : bad) {
        RestartWorld();
        for (auto& e : std::filesystem::directory_iterator(Folder)) std::filesystem::remove(e.path());
        WriteAll(SaveFile(), content);
        Lines.clear();
        auto* mgr = MakeManager();
        mgr->LoadPlayerData();
        EXPECT_EQ(CountOf("File does not exist!"), 0) << content;
        EXPECT_GE(IndexOf("Failed to load data due to: "), 0) << content;
        int kept = IndexOf("The unreadable save file was kept as ");
        EXPECT_GE(kept, 0) << content;
        EXPECT_GT(IndexOf("Could not read file! Creating new file!"), kept) << content;
        ASSERT_FALSE(mgr->KeptAsidePath().empty());
        EXPECT_EQ(ReadAll(mgr->KeptAsidePath()), content) << "the old file is kept byte for byte";
        EXPECT_NE(mgr->KeptAsidePath().find("user.data.unreadable-20240506-120000"), std::string::npos);
        Settle();
        Velloran::PlayerData fresh;
        EXPECT_NO_THROW(Velloran::FromJsonText(ReadAll(SaveFile()), fresh)) << content;
        EXPECT_EQ(fresh.BoosterUndoUsage, 2);
        EXPECT_EQ(FolderNames().size(), 2u) << content;
    }
}

TEST_F(ManagerTest, ASecondUnusableFileOnTheSameSecondGetsItsOwnName) {
    WriteAll(SaveFile(), "[]");
    MakeManager()->LoadPlayerData();
    Settle();
    RestartWorld();
    WriteAll(SaveFile(), "[[]]");
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    EXPECT_EQ(ReadAll(mgr->KeptAsidePath()), "[[]]");
    Settle();
    EXPECT_EQ(FolderNames().size(), 3u);
}

TEST_F(ManagerTest, BuyingASkinSavesAndTheNewestSaveWins) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    Settle();
    int finished = 0;
    auto sub = DataMgr::OnSaveDataFinished.Subscribe([&] { ++finished; });
    auto* skin = mgr->playerData->BranchInventory->At(1);
    skin->Unlock();
    skin->Buy();
    for (int i = 1; i <= 20; ++i) {
        mgr->playerData->CurrentCoin = i;
        mgr->SaveGame();
    }
    Settle();
    EXPECT_EQ(finished, 21);
    Velloran::PlayerData saved;
    Velloran::FromJsonText(ReadAll(SaveFile()), saved);
    EXPECT_EQ(saved.Coin, 20);
    EXPECT_TRUE(saved.BranchInventory[1].IsOwned);
}

TEST_F(ManagerTest, UnusableCataloguesNeverSaveOverThePlayersSkins) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    auto* skin = mgr->playerData->BranchInventory->At(1);
    skin->Unlock();
    skin->Buy();
    Settle();
    const std::string saved = ReadAll(SaveFile());
    ASSERT_NE(saved.find("\"IsOwned\":true"), std::string::npos);
    RestartWorld();

    // The next start finds a cat skin whose name is a number.
    const auto assets = Folder / "assets";
    std::filesystem::create_directories(assets / "data");
    std::string skins = ShippedText("skins.json");
    const std::string name = "\"name\": \"c1a\"";
    ASSERT_NE(skins.find(name), std::string::npos);
    WriteAll(assets / "data/skins.json", skins.replace(skins.find(name), name.size(), "\"name\": 1"));
    WriteAll(assets / "data/boosters.json", ShippedText("boosters.json"));
    WriteAll(assets / "data/challenge_rewards.json", ShippedText("challenge_rewards.json"));
    engine::Resources::SetAssetRoot(assets);
    Velloran::RegisterDataManagerTemplate();
    auto* broken = DataMgr::Instance();
    EXPECT_NE(broken->ContentError().find("skins.json: cats[0]: \"name\""), std::string::npos)
        << broken->ContentError();
    EXPECT_FALSE(broken->CanSave());

    broken->LoadPlayerData();
    broken->SaveGame();
    broken->playerData->SaveRequested();
    Settle();
    EXPECT_EQ(ReadAll(SaveFile()), saved) << "the record still owns its skins";
    EXPECT_GE(IndexOf("Unable to save data due to: the catalogues are unusable"), 0);
    engine::Resources::SetAssetRoot({});
}

TEST_F(ManagerTest, TimeStampLinesOnlyWhenAskedFor) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    Settle();
    Lines.clear();
    mgr->SaveGame();
    Settle();
    EXPECT_EQ(CountOf("SaveGameAsync"), 0);
    mgr->SetLogTimeStamp(true);
    mgr->SaveGame();
    Settle();
    EXPECT_EQ(CountOf("SaveGameAsync Start: "), 1);
    EXPECT_EQ(CountOf("SaveGameAsync End: "), 1);
}

TEST_F(ManagerTest, AsyncPlayerLoadMatchesTheBlockingOne) {
    auto* mgr = MakeManager();
    auto op = mgr->LoadPlayerDataAsync();
    Settle();
    EXPECT_TRUE(op->Done);
    EXPECT_EQ(mgr->playerData->CurrentDay, 1);
    EXPECT_GE(IndexOf("Could not read file! Creating new file!"), 0);
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

}  // namespace
}  // namespace progress_test
