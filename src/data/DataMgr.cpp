#include "data/DataMgr.h"

#include <system_error>

#include <fmt/format.h>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Velloran {

DataMgr::DataMgr() : playerData(std::make_shared<PlayerDataSO>()) {}
DataMgr::~DataMgr() = default;

DataMgr* DataMgr::Instance() {
    if (!HasInstance() && engine::Templates::Has("DataManager"))
        engine::Templates::Instantiate("DataManager");
    return Singleton<DataMgr>::Instance();
}

void DataMgr::Awake() {
    Singleton<DataMgr>::Awake();
    if (IsDuplicate()) return;
    playerData->SaveRequested = [this] { SaveGame(); };
    _onJustBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO*) { SaveGameAsync(); });
    playerData->OnEnable();
}

void DataMgr::OnDestroy() {
    if (!IsDuplicate() && playerData) playerData->SaveRequested = nullptr;
    Singleton<DataMgr>::OnDestroy();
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
        auto record = _dataSystem.LoadData<::Velloran::PlayerData>(SAVE_PATH, false);
        ApplyLoadedRecord(record);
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
        op->Done = true;
    };
    _dataSystem.LoadDataAsync<::Velloran::PlayerData>(SAVE_PATH, false)
        .Then(
            *this,
            [this, finish](::Velloran::PlayerData& record) {
                ApplyLoadedRecord(record);
                finish();
            },
            [this, finish](std::exception_ptr e) {
                OnPlayerLoadFailed(e);
                finish();
            });
    return op;
}

void DataMgr::ApplyLoadedRecord(const ::Velloran::PlayerData& record) {
    record.UnloadData(*playerData);
    engine::Log::Info("Load successfully!");
}

void DataMgr::OnPlayerLoadFailed(std::exception_ptr error) {
    bool missing = false;
    try {
        std::rethrow_exception(error);
    } catch (const FileNotFoundError&) {
        missing = true;
    } catch (...) {
    }
    if (!missing) KeepAside();
    engine::Log::Error("Could not read file! Creating new file!");
    playerData->InitData();
    playerData->UpdateData();
    SaveGameAsync();
}

void DataMgr::AfterPlayerLoad() {
    playerData->CheckDailyReset();
    playerData->RecheckSaleSkins();
}

void DataMgr::KeepAside() {
    namespace fs = std::filesystem;
    std::string path = _dataSystem.FullPath(SAVE_PATH);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    auto now = engine::DateSource::Now();
    std::string base = fmt::format("{}.unreadable-{:04}{:02}{:02}-{:02}{:02}{:02}", path, now.Year, now.Month,
                                   now.Day, now.Hour, now.Minute, now.Second);
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
    fs::rename(path, target, ec);
    if (ec) {
        _saveBlocked = true;
        engine::Log::Error(
            "Could not keep the unreadable save file {} aside as {} ({}); saving is off for this run "
            "so that it is not overwritten",
            path, target, ec.message());
        return;
    }
    _keptAside = target;
    engine::Log::Error("The unreadable save file was kept as {}", target);
}

void DataMgr::SaveGameAsync() {
    OnSaveDataStarted.Invoke();
    LogTime("SaveGameAsync Start: ");
    if (_saveBlocked) {
        engine::Log::Error("Unable to save data due to: the unreadable save file could not be kept aside");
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
