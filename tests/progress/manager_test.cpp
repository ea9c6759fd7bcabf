// The data manager: first run, loading, keeping unusable files aside, saving.
#include "data/DataCommands.h"
#include "data/DataMgr.h"
#include "data/Inventory.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Velloran::DataMgr;

// Adds a data manager filled with the shipped catalogues, and helpers that write and read the save
// file. Tests play one or more starts of the game: make a manager, load, change something, save,
// settle, then restart the world before making the next manager. What passes from one start to the
// next does so through the folder.
class ManagerTest : public ProgressTest {
protected:
    DataMgr* MakeManager() {
        // The object starts inactive so that the catalogues are already filled when
        // SetActive(true) below activates the manager.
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

    // A saved game with coins, a level and a booster stock that a new player would not have.
    void SaveProgress(int coins) {
        auto* mgr = MakeManager();
        mgr->LoadPlayerData();
        mgr->playerData->CurrentCoin = coins;
        mgr->playerData->NextLevel();
        mgr->playerData->BoosterSkipData->UsageNumber = 4;
        mgr->SaveGame();
        // The save has to be on disk before the world is thrown away. Clearing Lines afterwards
        // lets a test count only what its own start logs.
        Settle();
        RestartWorld();
        Lines.clear();
    }
    // Reads the file on disk, not the manager's memory, so it shows only what a save has really
    // written.
    Velloran::PlayerData SavedRecord() const {
        Velloran::PlayerData saved;
        Velloran::FromJsonText(ReadAll(SaveFile()), saved);
        return saved;
    }
};

// A missing file is the normal first start, not a damaged one: the two log lines follow each other
// directly, a new record is saved without a SaveGame call, and nothing is kept aside.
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
    // The values of a new player. Day 1 is the Monday the fixture fixes, so the record already
    // belongs to today and no daily reset is raised.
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

    // A second manager in a fresh world can know the coins and the level only from the file.
    auto* again = MakeManager();
    Lines.clear();
    again->LoadPlayerData();
    EXPECT_EQ(IndexOf("Load successfully!"), 0);
    EXPECT_EQ(again->playerData->CurrentCoin, 321);
    EXPECT_EQ(again->playerData->CurrentLevel, 1);
    EXPECT_EQ(again->playerData->DisplayCoin(), 321);
}

// The daily counters are reset during the load itself, before any frame runs, and the result is
// saved without a call to SaveGame.
TEST_F(ManagerTest, AFileFromAnotherDayResetsTheDailyCountersAtOnce) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    mgr->playerData->AdWatched = 5;
    mgr->SaveGame();
    Settle();
    RestartWorld();
    // Has to come after RestartWorld, which fixes the date to Monday again. Two days on is
    // Wednesday, day 3.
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
    // What is no record at all; a record with bad members is repaired instead (below).
    const char* bad[] = {"null", "[1]", "\"text\"", "{\"Coin\":", "\x01\x02garbage", ""};
    for (const char* content : bad) {
        // Waits for the previous round's workers before the folder is emptied, so that no late
        // save can put a file back.
        RestartWorld();
        for (auto& e : std::filesystem::directory_iterator(Folder)) std::filesystem::remove(e.path());
        WriteAll(SaveFile(), content);
        Lines.clear();
        auto* mgr = MakeManager();
        mgr->LoadPlayerData();
        // Even an empty file counts as present but unreadable; taking it for a missing one would
        // skip the copy kept aside.
        EXPECT_EQ(CountOf("File does not exist!"), 0) << content;
        EXPECT_GE(IndexOf("Failed to load data due to: "), 0) << content;
        int kept = IndexOf("The unreadable save file was kept as ");
        EXPECT_GE(kept, 0) << content;
        // The order matters: the old file must be kept before a new player is created, because
        // saving that player replaces it.
        EXPECT_GT(IndexOf("Could not read file! Creating new file!"), kept) << content;
        ASSERT_FALSE(mgr->KeptAsidePath().empty());
        EXPECT_EQ(ReadAll(mgr->KeptAsidePath()), content) << "the old file is kept byte for byte";
        // The suffix is the fixed date and time, 6 May 2024 at 12:00:00. Searching for it, not
        // comparing whole names, leaves room for an addition that makes the name unique.
        EXPECT_NE(mgr->KeptAsidePath().find("user.data.unreadable-20240506-120000"), std::string::npos);
        Settle();
        Velloran::PlayerData fresh;
        EXPECT_NO_THROW(Velloran::FromJsonText(ReadAll(SaveFile()), fresh)) << content;
        EXPECT_EQ(fresh.BoosterUndoUsage, 2);
        EXPECT_EQ(FolderNames().size(), 2u) << content;
    }
}

// RestartWorld fixes the clock to the same second, so both files would get the same time stamp.
// Three files must remain: the two kept originals and the new record.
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
    // Lets the first run's own save finish before the subscription below, so that it is not
    // counted.
    Settle();
    int finished = 0;
    auto sub = DataMgr::OnSaveDataFinished.Subscribe([&] { ++finished; });
    auto* skin = mgr->playerData->BranchInventory->At(1);
    skin->Unlock();
    skin->Buy();
    // All 20 saves are asked for without a frame in between, so they pile up behind one another.
    // The file must end with the coins of the last one, not of whichever write finished last.
    for (int i = 1; i <= 20; ++i) {
        mgr->playerData->CurrentCoin = i;
        mgr->SaveGame();
    }
    Settle();
    // The 20 calls in the loop and the one save that the purchase brings about.
    EXPECT_EQ(finished, 21);
    Velloran::PlayerData saved;
    Velloran::FromJsonText(ReadAll(SaveFile()), saved);
    EXPECT_EQ(saved.Coin, 20);
    EXPECT_TRUE(saved.BranchInventory[1].IsOwned);
}

// With unusable catalogues there are no skins to match the record against, so saving would wipe
// what the player owns. The test buys a skin, restarts with a damaged catalogue and expects the
// file to stay the same byte for byte.
TEST_F(ManagerTest, UnusableCataloguesNeverSaveOverThePlayersSkins) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    auto* skin = mgr->playerData->BranchInventory->At(1);
    skin->Unlock();
    skin->Buy();
    Settle();
    const std::string saved = ReadAll(SaveFile());
    // Makes sure the purchase reached the file; otherwise the comparisons below would prove
    // nothing about owned skins.
    ASSERT_NE(saved.find("\"IsOwned\":true"), std::string::npos);
    RestartWorld();

    // The next start finds a cat skin whose name is a number.
    const auto assets = Folder / "assets";
    // Placed inside the test's folder, so the fixture's cleanup removes it too.
    std::filesystem::create_directories(assets / "data");
    std::string skins = ShippedText("skins.json");
    const std::string name = "\"name\": \"1\"";
    ASSERT_NE(skins.find(name), std::string::npos);
    // Only the first match is changed, the first cat skin, which is why the error names cats[0].
    WriteAll(assets / "data/skins.json", skins.replace(skins.find(name), name.size(), "\"name\": 1"));
    WriteAll(assets / "data/boosters.json", ShippedText("boosters.json"));
    WriteAll(assets / "data/challenge_rewards.json", ShippedText("challenge_rewards.json"));
    engine::Resources::SetAssetRoot(assets);
    // MakeManager would fill in intact catalogues. Here the manager comes from the registered
    // template and reads them from the asset root set above.
    Velloran::RegisterDataManagerTemplate();
    auto* broken = DataMgr::Instance();
    EXPECT_NE(broken->ContentError().find("skins.json: cats[0]: \"name\""), std::string::npos)
        << broken->ContentError();
    EXPECT_FALSE(broken->CanSave());

    broken->LoadPlayerData();
    // Asks in two ways, directly and through the progress object's request; both must be refused.
    broken->SaveGame();
    broken->playerData->SaveRequested();
    Settle();
    EXPECT_EQ(ReadAll(SaveFile()), saved) << "the record still owns its skins";
    EXPECT_GE(IndexOf("Unable to save data due to: the catalogues are unusable"), 0);
    // The automation's save says why instead of waiting for a save that never comes.
    Velloran::RegisterDataCommands();
    try {
        (*engine::automation::Find("save"))(engine::automation::Json{{"cmd", "save"}});
        ADD_FAILURE() << "the save command reported success";
    } catch (const engine::automation::CommandError& e) {
        EXPECT_NE(std::string(e.what()).find("the catalogues are unusable (skins.json"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadAll(SaveFile()), saved);
    engine::Resources::SetAssetRoot({});
}

TEST_F(ManagerTest, TimeStampLinesOnlyWhenAskedFor) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    Settle();
    // Drops the lines of the first run, whose own save could otherwise be counted.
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

// Before the record is loaded the progress object is a blank; saving it would overwrite the
// player's progress with an empty record whose day turns the daily reset off.
TEST_F(ManagerTest, ASaveAskedForBeforeTheLoadWaitsForTheRecord) {
    Velloran::RegisterDataCommands();
    // The save can be asked for by a direct call, by the automation command, or while an
    // asynchronous load is still under way.
    enum class Ask { Call, Command, DuringAsyncLoad };
    for (Ask ask : {Ask::Call, Ask::Command, Ask::DuringAsyncLoad}) {
        // Makes SaveProgress start from a new player in every round; in the first there is no file
        // yet, which remove accepts.
        std::filesystem::remove(SaveFile());
        SaveProgress(321);
        auto* mgr = MakeManager();
        int started = 0;
        auto sub = DataMgr::OnSaveDataStarted.Subscribe([&] { ++started; });
        if (ask == Ask::Command) {
            auto reply = (*engine::automation::Find("save"))(engine::automation::Json{{"cmd", "save"}});
            EXPECT_EQ(reply["saved"], false);
            EXPECT_EQ(reply["deferred"], true);
        } else if (ask == Ask::Call) {
            mgr->SaveGame();
        }
        std::shared_ptr<const Velloran::LoadOperation> op;
        if (ask == Ask::DuringAsyncLoad) {
            op = mgr->LoadPlayerDataAsync();
            mgr->SaveGame();
        }
        // Finishes the workers without running a frame. A save that had wrongly started already
        // would reach the disk here and replace the 321 coins with the blank object's.
        engine::Tasks::WaitAll();
        EXPECT_EQ(SavedRecord().Coin, 321) << "the save ran before the load";
        if (ask != Ask::DuringAsyncLoad) mgr->LoadPlayerData();
        Settle();
        // There is an operation to check only in the asynchronous round; op is null in the other
        // two.
        EXPECT_TRUE(!op || op->Done);
        EXPECT_EQ(mgr->playerData->CurrentCoin, 321);
        EXPECT_EQ(started, 1) << "the deferred save runs once, after the load";
        auto saved = SavedRecord();
        EXPECT_EQ(saved.Coin, 321);
        EXPECT_EQ(saved.CurrentLevel, 1);
        EXPECT_EQ(saved.CurrentDay, 1);
        RestartWorld();
    }
}

// The automation driver's equip: by asset name, granting a skin not owned yet, raising the equip
// events the board listens to; an unknown name changes nothing.
TEST_F(ManagerTest, TheEquipCommandDressesTheBoardByAssetName) {
    Velloran::RegisterDataCommands();
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    auto equip = [](const std::string& name) {
        return (*engine::automation::Find("equip"))(
            engine::automation::Json{{"cmd", "equip"}, {"skin", name}});
    };
    std::vector<std::string> themes;
    std::vector<std::pair<int, std::string>> cats;
    auto onTheme =
        Velloran::PlayerDataSO::OnThemeEquipped.Subscribe([&](const std::string& s) { themes.push_back(s); });
    auto onCat = Velloran::PlayerDataSO::OnSkinEquipped.Subscribe(
        [&](int c, const std::string& n) { cats.emplace_back(c, n); });

    auto reply = equip("theme_7");
    EXPECT_EQ(reply["granted"], true);
    // The event carries the skin's path "theme/theme_7", while the command takes the asset name
    // "theme_7".
    EXPECT_EQ(themes, std::vector<std::string>{"theme/theme_7"});
    EXPECT_TRUE(mgr->playerData->ThemeInventory->At(7)->Status.IsOwned);
    EXPECT_EQ(mgr->playerData->EquippedThemeSkin(), mgr->playerData->ThemeInventory->At(7));

    EXPECT_EQ(equip("cat_c4c")["granted"], true);
    EXPECT_EQ(equip("cat_c4a")["granted"], false) << "a colour's default is owned from the start";
    // Listeners get the colour's index from 0 and the skin's name within its skeleton: "cat_c4c"
    // arrives as 3 and "3", "cat_c4a" as 3 and "1".
    EXPECT_EQ(cats, (std::vector<std::pair<int, std::string>>{{3, "3"}, {3, "1"}}));

    EXPECT_THROW(equip("theme_99"), engine::automation::CommandError);
    EXPECT_EQ(mgr->playerData->EquippedThemeSkin(), mgr->playerData->ThemeInventory->At(7));
}

TEST_F(ManagerTest, AStoredDayThatIsNoWeekdayCountsAsAnotherDay) {
    // The values just below and just above the weekdays 0 to 6, and one far outside.
    for (int day : {-1, 7, 1000}) {
        std::filesystem::remove(SaveFile());
        SaveProgress(50);
        auto text = ReadAll(SaveFile());
        auto at = text.find("\"CurrentDay\":1");
        ASSERT_NE(at, std::string::npos);
        // 14 is the length of the text searched for above, quotes and colon included, so exactly
        // the old member is replaced and the comma after it stays.
        text.replace(at, 14, "\"CurrentDay\":" + std::to_string(day) + ",\"AdWatched\":6,\"Unused\":0");
        WriteAll(SaveFile(), text);
        auto* mgr = MakeManager();
        int resets = 0;
        auto sub = Velloran::PlayerDataSO::OnDailyResetSkins.Subscribe([&] { ++resets; });
        mgr->LoadPlayerData();
        Settle();
        EXPECT_EQ(resets, 1) << day;
        EXPECT_EQ(mgr->playerData->CurrentDay, 1) << day;
        EXPECT_EQ(mgr->playerData->AdWatched, 0) << day;
        // Only the daily state is reset; the coins must come through unchanged.
        EXPECT_EQ(mgr->playerData->CurrentCoin, 50) << day;
        EXPECT_EQ(SavedRecord().CurrentDay, 1) << day;
        RestartWorld();
        for (auto& e : std::filesystem::directory_iterator(Folder))
            if (e.path() != SaveFile()) std::filesystem::remove(e.path());
    }
}

// Damage inside a readable record must not cost the player the rest of it: the bad member is
// repaired, the original file is kept, and the repaired record is saved without being asked for.
TEST_F(ManagerTest, ARecordWithBadMembersIsKeptAsideRepairedAndSaved) {
    // In turn: a negative count, a list one entry short, a day past 6, a number in place of a
    // boolean, and a level far out of range.
    const std::pair<const char*, const char*> cases[] = {
        {"\"BoosterSkipUsage\":4", "\"BoosterSkipUsage\":-3"},
        {"\"BoosterItemUsages\":[0,0,0,0,0]", "\"BoosterItemUsages\":[0,0,0,0]"},
        {"\"CurrentDay\":1", "\"CurrentDay\":7"},
        {"\"IsUnlocked\":true", "\"IsUnlocked\":1"},
        {"\"CurrentLevel\":1", "\"CurrentLevel\":2147483647"},
    };
    for (auto [good, bad] : cases) {
        // Removes the previous round's files, so that the count of two at the end covers this
        // round alone.
        for (auto& e : std::filesystem::directory_iterator(Folder)) std::filesystem::remove(e.path());
        SaveProgress(77);
        auto text = ReadAll(SaveFile());
        auto at = text.find(good);
        ASSERT_NE(at, std::string::npos) << good;
        text.replace(at, std::string(good).size(), bad);
        WriteAll(SaveFile(), text);

        auto* mgr = MakeManager();
        mgr->LoadPlayerData();
        EXPECT_EQ(CountOf("Could not read file!"), 0) << bad;
        // Cuts the member's name out of the damaged text: for "BoosterSkipUsage" the closing quote
        // is at index 17, so 16 characters are taken from index 1.
        std::string member = std::string(bad).substr(1, std::string(bad).find('"', 1) - 1);
        // Both texts must be on the same line, which IndexOf cannot check because it looks for a
        // single text.
        int named = -1;
        for (std::size_t i = 0; i < Lines.size() && named < 0; ++i)
            if (Lines[i].second.find("Repaired the save file: ") != std::string::npos &&
                Lines[i].second.find(member) != std::string::npos)
                named = static_cast<int>(i);
        EXPECT_GE(named, 0) << bad;
        EXPECT_GT(IndexOf("was kept as "), named) << bad;
        ASSERT_FALSE(mgr->KeptAsidePath().empty()) << bad;
        EXPECT_EQ(ReadAll(mgr->KeptAsidePath()), text) << "the original is kept byte for byte";
        EXPECT_EQ(mgr->playerData->CurrentCoin, 77) << bad;
        EXPECT_EQ(mgr->playerData->BoosterUndoData->UsageNumber, 2) << bad;
        EXPECT_TRUE(mgr->playerData->BranchInventory->At(0)->Status.IsOwned) << bad;
        Settle();
        std::vector<std::string> repairs;
        Velloran::PlayerData saved;
        // Parsing the new file with a list for repairs shows whether the disk holds the repaired
        // values; the manager's memory alone would not prove that.
        Velloran::FromJsonText(ReadAll(SaveFile()), saved, &repairs);
        EXPECT_TRUE(repairs.empty()) << bad << ": the repaired record is saved at once";
        EXPECT_EQ(saved.Coin, 77);
        EXPECT_EQ(FolderNames().size(), 2u) << bad;  // user.data and the kept original
        RestartWorld();
    }
}

// The shop takes the coins after Buy() returns; a save inside Buy() would keep both the skin and
// the coins if the game died before the next save.
TEST_F(ManagerTest, APurchaseIsSavedOnceAfterTheCallerTookTheCoins) {
    auto* mgr = MakeManager();
    mgr->LoadPlayerData();
    mgr->playerData->CurrentCoin = 5000;
    // Lets the save of the new player finish, so that started counts only the purchase's save.
    Settle();
    int started = 0;
    auto sub = DataMgr::OnSaveDataStarted.Subscribe([&] { ++started; });
    auto* skin = mgr->playerData->BranchInventory->At(1);
    ASSERT_GT(skin->Price, 0);
    skin->Unlock();
    skin->Buy();
    mgr->playerData->AddCoinImmediately(-skin->Price);
    // Waits for the workers but runs no frame. The purchase's save is put off to the next frame,
    // so nothing may have started yet.
    engine::Tasks::WaitAll();
    EXPECT_EQ(started, 0) << "no save while the purchase is under way";
    World.Frames(1);
    engine::Tasks::WaitAll();
    Settle();
    EXPECT_EQ(started, 1);
    // The skin and its price must land in the same record: owned, and 5000 less the price.
    auto saved = SavedRecord();
    EXPECT_TRUE(saved.BranchInventory[1].IsOwned);
    EXPECT_EQ(saved.Coin, 5000 - skin->Price);
}

}  // namespace
}  // namespace progress_test
