#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/Singleton.h"
#include "data/JsonDataService.h"
#include "data/PlayerData.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Event.h"
#include "engine/io/Tasks.h"

namespace Velloran {

struct MapData;
// Level list text into records, for DeserializeAsync; throws std::runtime_error naming the fault.
void FromJsonText(std::string_view text, MapData& out);

// Holder of one loaded level list. A new holder carries an empty list.
class NewGameLevel {
public:
    NewGameLevel();
    std::shared_ptr<const MapData> Data;
};

// An asynchronous load the caller can wait for: `co_await WaitUntil([op] { return op->Done; })`.
struct LoadOperation {
    bool Done = false;
    bool Faulted = false;
    std::string Error;
};

// Owns the game's data for the life of the app: both level lists, the player's progress and the
// file store. Loads at start-up, saves on request (the newest save always lands last), runs the
// daily-reset check every frame and saves every skin purchase at the end of its frame.
class DataMgr : public Singleton<DataMgr> {
public:
    static constexpr const char* SAVE_PATH = "/user.data";
    static constexpr const char* SAVE_FILE = SAVE_PATH + 1;  // its name in the data folder
    static constexpr const char* LEVELS_RESOURCE = "data/levels";
    static constexpr const char* CHALLENGE_LEVELS_RESOURCE = "data/challenge_levels";

    DataMgr();
    ~DataMgr() override;

    // The live manager; made from the "DataManager" template when there is none (a bare manager
    // without catalogues when no template is registered).
    static DataMgr* Instance();

    std::shared_ptr<PlayerDataSO> playerData;  // never null

    static inline engine::Event<> OnSaveDataStarted;
    static inline engine::Event<> OnSaveDataFinished;

    const MapData& GameLevels() const;
    const MapData& ChallengeLevels() const;
    PlayerDataSO& PlayerData() const { return *playerData; }

    // Blocking load of the progress. A file that is no record gives a new player, who is saved at
    // once; a record with bad members is repaired and saved at once. Either way the file is first
    // kept aside (see KeptAsidePath).
    void LoadPlayerData();
    std::shared_ptr<const LoadOperation> LoadPlayerDataAsync();
    // Level lists: the text is read by the engine, parsed on a worker and assigned here on the
    // main thread. On failure the holder keeps its previous list.
    std::shared_ptr<const LoadOperation> LoadDataAsync();
    std::shared_ptr<const LoadOperation> LoadChallengeDataAsync();
    std::shared_ptr<const LoadOperation> LoadLevelDataAsync();
    std::shared_ptr<const LoadOperation> LoadChallengeLevelDataAsync();
    // Parses JSON text into a new T on a worker (T read by FromJsonText).
    template <class T>
    static engine::Task<T> DeserializeAsync(std::string json);
    // Blocking: the level list, then the progress. Throws when the level list cannot be read.
    void LoadData();
    void LoadGameData();

    // Starts a save and returns at once. Until the progress has been loaded or created there is
    // nothing to save: the request waits and runs once that is done.
    void SaveGame() { SaveGameAsync(); }
    void SaveGameAsync();
    // True once the progress has been loaded or created, so that saves run.
    bool IsPlayerDataReady() const { return _playerDataReady; }
    // Saves a skin purchase made since the last call; the end of every frame calls it.
    void SavePendingPurchase();

    JsonDataService& DataService() { return _dataSystem; }
    void SetLogTimeStamp(bool on) { _logTimeStamp = on; }
    // Where the last unusable or repaired save file was kept; empty when none was.
    const std::string& KeptAsidePath() const { return _keptAside; }
    // False once an unusable or repaired save file could not be kept aside, or while the catalogues
    // are unusable: saving then stays off for the run rather than overwrite the player's record.
    bool CanSave() const { return !_saveBlocked && _contentError.empty(); }
    // Why the catalogues the progress needs could not be read (one line naming the file and the
    // fault); empty when they were. A record written without them would erase every skin owned.
    void SetContentError(std::string error) { _contentError = std::move(error); }
    const std::string& ContentError() const { return _contentError; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    enum class AsideKind { Unreadable, Repaired };
    void ApplyLoadedRecord(const StoredPlayerData& stored);
    void OnPlayerLoadFailed(std::exception_ptr error);
    void AfterPlayerLoad();
    void KeepAside(AsideKind kind);
    std::shared_ptr<const LoadOperation> LoadLevels(NewGameLevel& holder, const char* resource,
                                                    std::string outer, std::string inner);
    void LogTime(std::string_view what) const;

    NewGameLevel _gameLevels;
    NewGameLevel _challengeLevels;
    ::Velloran::PlayerData _savedData;
    JsonDataService _dataSystem;
    bool _logTimeStamp = false;
    bool _saveBlocked = false;
    bool _playerDataReady = false;
    bool _saveDeferred = false;
    bool _purchasePending = false;
    std::string _keptAside;
    std::string _contentError;
    engine::Subscription _onJustBought;
};

template <class T>
engine::Task<T> DataMgr::DeserializeAsync(std::string json) {
    return engine::Tasks::Run([json = std::move(json)] {
        T out;
        FromJsonText(json, out);
        return out;
    });
}

}  // namespace Velloran
