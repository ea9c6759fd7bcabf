/*
 * Carries the player's progress between the save file and playerData. The progress starts blank,
 * and _playerDataReady stays false until a load has filled it or a failed load has made a new
 * player; saves asked for before that are only remembered in _saveDeferred and run at the end of
 * the load. A file that is repaired or unreadable is kept aside before anything is written over
 * it, and if that fails _saveBlocked stops all saving for the run. Purchases only raise a flag,
 * which the end-of-frame system turns into a single save.
 */
#include "data/DataMgr.h"

#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Velloran {
namespace {

// The shop takes the coins after Buy() returns, so a purchase is saved at the end of its frame,
// once every part of it is done.
void InstallPurchaseSave() {
    // The flag outlives any one manager, so a later manager does not add a second system. The
    // system looks the manager up each frame instead of holding a pointer to one.
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    engine::World::Get().AddSystem(engine::World::Phase::EndOfFrame, [] {
        // HasInstance is asked first because Instance() would build a manager from the template.
        if (DataMgr::HasInstance()) DataMgr::Instance()->SavePendingPurchase();
    });
}

}  // namespace

DataMgr::DataMgr() : playerData(std::make_shared<PlayerDataSO>()) {}
DataMgr::~DataMgr() = default;

DataMgr* DataMgr::Instance() {
    if (!HasInstance() && engine::Templates::Has("DataManager"))
        engine::Templates::Instantiate("DataManager");
    return Singleton<DataMgr>::Instance();
}

void DataMgr::Awake() {
    Singleton<DataMgr>::Awake();
    // A duplicate stops before hooking up, so its own blank progress never asks for a save and
    // purchases are not counted twice.
    if (IsDuplicate()) return;
    // Hooked up before OnEnable, so a save requested from there reaches the manager; with no
    // progress loaded yet it is deferred.
    playerData->SaveRequested = [this] { SaveGame(); };
    _onJustBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO*) { _purchasePending = true; });
    InstallPurchaseSave();
    playerData->OnEnable();
}

void DataMgr::OnDestroy() {
    // The callback holds a bare `this`, and playerData is shared and may outlive the manager.
    if (!IsDuplicate() && playerData) playerData->SaveRequested = nullptr;
    Singleton<DataMgr>::OnDestroy();
}

void DataMgr::OnApplicationQuit() {
    // Covers a purchase whose end-of-frame save has not run yet.
    SavePendingPurchase();
}

void DataMgr::SavePendingPurchase() {
    // The flag is cleared before saving, so several purchases in one frame make one save.
    if (std::exchange(_purchasePending, false)) SaveGameAsync();
}

void DataMgr::Update() {
    if (!playerData) return;
    playerData->CheckDailyReset();
    playerData->TickCoin(engine::Time::DeltaTime());
}

void DataMgr::LogTime(std::string_view what) const {
    if (_logTimeStamp) engine::Log::Info("{}{}", what, engine::Time::RealtimeSinceStartup());
}

void DataMgr::LoadPlayerData() {
    try {
        auto stored = _dataSystem.LoadData<StoredPlayerData>(SAVE_PATH, false);
        // Inside the try, so a record that fails while being applied is treated like a file that
        // could not be read.
        ApplyLoadedRecord(stored);
    } catch (...) {
        OnPlayerLoadFailed(std::current_exception());
    }
    AfterPlayerLoad();
}

std::shared_ptr<const LoadOperation> DataMgr::LoadPlayerDataAsync() {
    auto op = std::make_shared<LoadOperation>();
    LogTime("LoadPlayerDataAsync Start: ");
    auto finish = [this, op] {
        AfterPlayerLoad();
        LogTime("LoadPlayerDataAsync End: ");
        // Set last, so whoever waits on Done finds the progress complete. A failed load also ends
        // here, with a new player and Faulted still false.
        op->Done = true;
    };
    _dataSystem.LoadDataAsync<StoredPlayerData>(SAVE_PATH, false)
        .Then(
            *this,
            [this, finish](StoredPlayerData& stored) {
                ApplyLoadedRecord(stored);
                finish();
            },
            [this, finish](std::exception_ptr e) {
                OnPlayerLoadFailed(e);
                finish();
            });
    return op;
}

void DataMgr::ApplyLoadedRecord(const StoredPlayerData& stored) {
    for (auto& line : stored.Repairs) engine::Log::Error("Repaired the save file: {}", line);
    if (!stored.Repairs.empty()) {
        KeepAside(AsideKind::Repaired);
        // The file still holds the bad members: the repaired record replaces it once loaded.
        _saveDeferred = true;
    }
    stored.Record.UnloadData(*playerData);
    // Raised only after the record is in place; a save requested during UnloadData is therefore
    // deferred until AfterPlayerLoad.
    _playerDataReady = true;
    engine::Log::Info("Load successfully!");
}

void DataMgr::OnPlayerLoadFailed(std::exception_ptr error) {
    bool missing = false;
    try {
        // Rethrown to learn its type: a missing file is a first start with nothing to keep aside,
        // any other failure means a file may be there to preserve.
        std::rethrow_exception(error);
    } catch (const FileNotFoundError&) {
        missing = true;
    } catch (...) {
    }
    if (!missing) KeepAside(AsideKind::Unreadable);
    engine::Log::Error("Could not read file! Creating new file!");
    playerData->InitData();
    playerData->UpdateData();
    _playerDataReady = true;
    // Also clears _saveDeferred, so AfterPlayerLoad does not repeat a request made while the new
    // player was set up.
    SaveGameAsync();
}

void DataMgr::AfterPlayerLoad() {
    playerData->CheckDailyReset();
    playerData->RecheckSaleSkins();
    // Runs last so that the saved record includes what the daily reset and the sale check changed.
    if (_saveDeferred) SaveGameAsync();
}

void DataMgr::KeepAside(AsideKind kind) {
    namespace fs = std::filesystem;
    std::string path = _dataSystem.FullPath(SAVE_PATH);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    bool repaired = kind == AsideKind::Repaired;
    auto now = engine::DateSource::Now();
    std::string base =
        fmt::format("{}.{}-{:04}{:02}{:02}-{:02}{:02}{:02}", path, repaired ? "before-repair" : "unreadable",
                    now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
    std::string target = base;
    // An earlier copy is never overwritten: if "user.data.unreadable-20300131-090507" is taken,
    // the next tries end in "-2", then "-3".
    for (int n = 2; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
    // A repaired file stays in place until the repaired record replaces it in one step; an
    // unreadable one makes way for the new player's.
    if (repaired)
        fs::copy_file(path, target, fs::copy_options::none, ec);
    else
        fs::rename(path, target, ec);
    if (ec) {
        _saveBlocked = true;
        engine::Log::Error(
            "Could not keep the save file {} aside as {} ({}); saving is off for this run so that it is "
            "not overwritten",
            path, target, ec.message());
        return;
    }
    _keptAside = target;
    if (repaired)
        engine::Log::Error("The save file needed repairs; the original was kept as {}", target);
    else
        engine::Log::Error("The unreadable save file was kept as {}", target);
}

void DataMgr::SaveGameAsync() {
    if (!_playerDataReady) {
        // The progress is still the blank it starts as; writing it would replace the player's.
        _saveDeferred = true;
        return;
    }
    _saveDeferred = false;
    // Raised even when the save is refused below, whereas OnSaveDataFinished follows only a
    // successful write.
    OnSaveDataStarted.Invoke();
    LogTime("SaveGameAsync Start: ");
    if (_saveBlocked) {
        engine::Log::Error("Unable to save data due to: the save file could not be kept aside");
        return;
    }
    if (!_contentError.empty()) {
        engine::Log::Error("Unable to save data due to: the catalogues are unusable ({})", _contentError);
        return;
    }
    _savedData.LoadData(*playerData);
    _dataSystem.SaveDataAsync(SAVE_PATH, _savedData, false).Then(*this, [this](bool ok) {
        if (!ok) return;
        OnSaveDataFinished.Invoke();
        engine::Log::Info("Save successfully!");
        LogTime("SaveGameAsync End: ");
    });
}

}  // namespace Velloran
