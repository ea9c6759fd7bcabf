#include "data/PlayerData.h"

#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"

namespace Velloran {
namespace {

using Json = nlohmann::ordered_json;

template <class Inv>
std::vector<SkinStatus> Statuses(const Inv& inv) {
    std::vector<SkinStatus> out;
    out.reserve(inv.Size());
    for (auto& s : inv.inventory) out.push_back(s ? s->Status : SkinStatus{});
    return out;
}

template <class T>
std::vector<PlayerData::SaleSkin> Sales(const std::vector<T*>& list) {
    std::vector<PlayerData::SaleSkin> out;
    for (auto* s : list)
        if (s) out.push_back({s->AssetName, s->SaleStatus.SalePercentage});
    return out;
}

template <class Inv>
void ApplyStatuses(Inv& inv, const std::vector<SkinStatus>& stored) {
    for (std::size_t i = 0; i < inv.Size(); ++i) {
        auto* s = inv.At(i);
        if (!s) continue;
        s->SaleStatus.ResetData();
        s->Status = i < stored.size() ? stored[i] : SkinStatus{};
    }
}

template <class Inv, class T>
void ApplySales(Inv& inv, std::vector<T*>& list, const std::vector<PlayerData::SaleSkin>& stored) {
    list.clear();
    for (std::size_t i = 0; i < stored.size() && i < 3; ++i) {
        T* skin = inv.FindByAssetName(stored[i].Name);
        if (!skin) continue;
        list.push_back(skin);
        skin->SaleOff(true);
        skin->SaleStatus.SalePercentage = stored[i].Percentage;
    }
}

Json StatusJson(const SkinStatus& s) {
    return Json{{"IsUnlocked", s.IsUnlocked}, {"IsJustUnlocked", s.IsJustUnlocked},
                {"IsOwned", s.IsOwned},       {"IsJustOwned", s.IsJustOwned},
                {"IsUsing", s.IsUsing},       {"IsSaleable", s.IsSaleable()}};
}

Json StatusArray(const std::vector<SkinStatus>& list) {
    Json a = Json::array();
    for (auto& s : list) a.push_back(StatusJson(s));
    return a;
}

Json SaleArray(const std::vector<PlayerData::SaleSkin>& list) {
    Json a = Json::array();
    for (auto& s : list) a.push_back(Json{{"Name", s.Name}, {"Percentage", s.Percentage}});
    return a;
}

[[noreturn]] void Fail(const std::string& what) {
    throw SaveFormatError(what);
}

const char* TypeName(const Json& j) {
    return j.type_name();
}

int ReadInt(const Json& j, const std::string& where, long long min, long long max = INT_MAX) {
    if (!j.is_number_integer()) Fail(fmt::format("\"{}\" should be an integer, not {}", where, TypeName(j)));
    long long v;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX))
            Fail(fmt::format("\"{}\" is {}, which is too large", where, u));
        v = static_cast<long long>(u);
    } else {
        v = j.get<std::int64_t>();
    }
    if (v < min || v > max) Fail(fmt::format("\"{}\" is {}, outside {} ... {}", where, v, min, max));
    return static_cast<int>(v);
}

void ReadMember(const Json& root, const char* name, int& out, long long min, long long max = INT_MAX) {
    auto it = root.find(name);
    if (it != root.end()) out = ReadInt(*it, name, min, max);
}

bool ReadBool(const Json& obj, const char* name, const std::string& where, bool fallback) {
    auto it = obj.find(name);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean())
        Fail(fmt::format("\"{}.{}\" should be true or false, not {}", where, name, TypeName(*it)));
    return it->get<bool>();
}

const Json* ArrayMember(const Json& root, const char* name) {
    auto it = root.find(name);
    if (it == root.end()) return nullptr;
    if (!it->is_array()) Fail(fmt::format("\"{}\" should be an array, not {}", name, TypeName(*it)));
    return &*it;
}

void ReadStatuses(const Json& root, const char* name, std::vector<SkinStatus>& out) {
    const Json* a = ArrayMember(root, name);
    if (!a) return;
    out.clear();
    out.reserve(a->size());
    for (std::size_t i = 0; i < a->size(); ++i) {
        const Json& e = (*a)[i];
        std::string where = fmt::format("{}[{}]", name, i);
        if (!e.is_object()) Fail(fmt::format("\"{}\" should be an object, not {}", where, TypeName(e)));
        SkinStatus s;
        s.IsUnlocked = ReadBool(e, "IsUnlocked", where, s.IsUnlocked);
        s.IsJustUnlocked = ReadBool(e, "IsJustUnlocked", where, s.IsJustUnlocked);
        s.IsOwned = ReadBool(e, "IsOwned", where, s.IsOwned);
        s.IsJustOwned = ReadBool(e, "IsJustOwned", where, s.IsJustOwned);
        s.IsUsing = ReadBool(e, "IsUsing", where, s.IsUsing);
        out.push_back(s);
    }
}

void ReadSales(const Json& root, const char* name, std::vector<PlayerData::SaleSkin>& out) {
    const Json* a = ArrayMember(root, name);
    if (!a) return;
    out.clear();
    for (std::size_t i = 0; i < a->size(); ++i) {
        const Json& e = (*a)[i];
        std::string where = fmt::format("{}[{}]", name, i);
        if (!e.is_object()) Fail(fmt::format("\"{}\" should be an object, not {}", where, TypeName(e)));
        PlayerData::SaleSkin s;
        if (auto it = e.find("Name"); it != e.end()) {
            if (!it->is_string())
                Fail(fmt::format("\"{}.Name\" should be a string, not {}", where, TypeName(*it)));
            s.Name = it->get<std::string>();
        }
        if (auto it = e.find("Percentage"); it != e.end()) {
            if (!it->is_number())
                Fail(fmt::format("\"{}.Percentage\" should be a number, not {}", where, TypeName(*it)));
            double p = it->get<double>();
            if (!(p >= 0 && p <= 100))
                Fail(fmt::format("\"{}.Percentage\" is {}, outside 0 ... 100", where, p));
            s.Percentage = static_cast<float>(p);
        }
        out.push_back(std::move(s));
    }
}

}  // namespace

void PlayerData::LoadData(const PlayerDataSO& p) {
    Coin = p.CurrentCoin;
    CurrentLevel = p.CurrentLevel;
    ChallengeLevel = p.ChallengeLevel;
    ChallengeRewardIndex = p.ChallengeRewardIndex;
    UnlockedLevel = p.UnlockedLevel;
    SkinUnlockingIndex = p.UnlockedIndex;
    CurrentDay = p.CurrentDay;
    AdWatched = p.AdWatched;
    BoosterItemUsages.assign(p.BoosterItemDatas.size(), 0);
    for (std::size_t i = 0; i < p.BoosterItemDatas.size(); ++i)
        BoosterItemUsages[i] = p.BoosterItemDatas[i]->UsageNumber;
    BoosterBranchUsage = p.BoosterBranchData->UsageNumber;
    BoosterUndoUsage = p.BoosterUndoData->UsageNumber;
    BoosterSkipUsage = p.BoosterSkipData->UsageNumber;
    BranchInventory = Statuses(*p.BranchInventory);
    CatInventory = Statuses(*p.CatInventory);
    ThemeInventory = Statuses(*p.ThemeInventory);
    SaleBranches = Sales(p.SaleBranches);
    SaleCats = Sales(p.SaleCats);
    SaleThemes = Sales(p.SaleThemes);
}

void PlayerData::UnloadData(PlayerDataSO& p) const {
    p.CurrentCoin = Coin;
    p.CurrentLevel = CurrentLevel;
    p.ChallengeLevel = ChallengeLevel;
    p.ChallengeRewardIndex = ChallengeRewardIndex;
    auto packages = static_cast<long long>(p.ChallengeRewards->RewardPackages.size());
    if (packages > 0 && (ChallengeRewardIndex < 0 || ChallengeRewardIndex >= packages)) {
        // The reward popup indexes the table with it; a stale index starts the bar on package 0.
        engine::Log::Error("Stored ChallengeRewardIndex {} names no reward package (there are {}); using 0",
                           ChallengeRewardIndex, packages);
        p.ChallengeRewardIndex = 0;
    }
    p.UnlockedLevel = UnlockedLevel;
    p.UnlockedIndex = SkinUnlockingIndex;
    p.CurrentDay = CurrentDay;
    p.AdWatched = AdWatched;
    // A shorter list (never written by this game) leaves the remaining boosters empty.
    for (std::size_t i = 0; i < p.BoosterItemDatas.size(); ++i)
        p.BoosterItemDatas[i]->UsageNumber = i < BoosterItemUsages.size() ? BoosterItemUsages[i] : 0;
    p.BoosterBranchData->UsageNumber = BoosterBranchUsage;
    p.BoosterUndoData->UsageNumber = BoosterUndoUsage;
    p.BoosterSkipData->UsageNumber = BoosterSkipUsage;
    ApplyStatuses(*p.BranchInventory, BranchInventory);
    ApplyStatuses(*p.ThemeInventory, ThemeInventory);
    ApplyStatuses(*p.CatInventory, CatInventory);
    p.UpdateData();
    ApplySales(*p.BranchInventory, p.SaleBranches, SaleBranches);
    ApplySales(*p.CatInventory, p.SaleCats, SaleCats);
    ApplySales(*p.ThemeInventory, p.SaleThemes, SaleThemes);
}

void PlayerData::LogSaleSkins(const PlayerDataSO& p) const {
    for (auto* s : p.SaleCats) engine::Log::Info("Sale skin check: {}", s->AssetName);
    for (auto* s : p.SaleBranches) engine::Log::Info("Sale skin check: {}", s->AssetName);
    for (auto* s : p.SaleThemes) engine::Log::Info("Sale skin check: {}", s->AssetName);
}

std::string ToJsonText(const PlayerData& d) {
    Json j;
    j["Coin"] = d.Coin;
    j["CurrentLevel"] = d.CurrentLevel;
    j["ChallengeLevel"] = d.ChallengeLevel;
    j["ChallengeRewardIndex"] = d.ChallengeRewardIndex;
    j["UnlockedLevel"] = d.UnlockedLevel;
    j["SkinUnlockingIndex"] = d.SkinUnlockingIndex;
    j["CurrentDay"] = d.CurrentDay;
    j["AdWatched"] = d.AdWatched;
    j["BoosterItemUsages"] = d.BoosterItemUsages;
    j["BoosterBranchUsage"] = d.BoosterBranchUsage;
    j["BoosterUndoUsage"] = d.BoosterUndoUsage;
    j["BoosterSkipUsage"] = d.BoosterSkipUsage;
    j["BranchInventory"] = StatusArray(d.BranchInventory);
    j["CatInventory"] = StatusArray(d.CatInventory);
    j["ThemeInventory"] = StatusArray(d.ThemeInventory);
    j["SaleBranches"] = SaleArray(d.SaleBranches);
    j["SaleCats"] = SaleArray(d.SaleCats);
    j["SaleThemes"] = SaleArray(d.SaleThemes);
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void FromJsonText(std::string_view text, PlayerData& out) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        Fail(fmt::format("not valid JSON ({})", e.what()));
    }
    if (root.is_null()) Fail("the file holds null, not a record");
    if (!root.is_object()) Fail(fmt::format("the file holds {}, not a record", TypeName(root)));

    PlayerData d;
    ReadMember(root, "Coin", d.Coin, 0);
    ReadMember(root, "CurrentLevel", d.CurrentLevel, 0);
    ReadMember(root, "ChallengeLevel", d.ChallengeLevel, 0);
    ReadMember(root, "ChallengeRewardIndex", d.ChallengeRewardIndex, -1);
    ReadMember(root, "UnlockedLevel", d.UnlockedLevel, -1);
    ReadMember(root, "SkinUnlockingIndex", d.SkinUnlockingIndex, 0);
    ReadMember(root, "CurrentDay", d.CurrentDay, -1, 6);
    ReadMember(root, "AdWatched", d.AdWatched, 0);
    if (const Json* a = ArrayMember(root, "BoosterItemUsages")) {
        if (a->size() != static_cast<std::size_t>(GAME_MODE_COUNT))
            Fail(fmt::format("\"BoosterItemUsages\" has {} entries; it needs one per obstacle mode ({})",
                             a->size(), GAME_MODE_COUNT));
        for (std::size_t i = 0; i < a->size(); ++i)
            d.BoosterItemUsages[i] = ReadInt((*a)[i], fmt::format("BoosterItemUsages[{}]", i), 0);
    }
    ReadMember(root, "BoosterBranchUsage", d.BoosterBranchUsage, 0);
    ReadMember(root, "BoosterUndoUsage", d.BoosterUndoUsage, 0);
    ReadMember(root, "BoosterSkipUsage", d.BoosterSkipUsage, 0);
    ReadStatuses(root, "BranchInventory", d.BranchInventory);
    ReadStatuses(root, "CatInventory", d.CatInventory);
    ReadStatuses(root, "ThemeInventory", d.ThemeInventory);
    ReadSales(root, "SaleBranches", d.SaleBranches);
    ReadSales(root, "SaleCats", d.SaleCats);
    ReadSales(root, "SaleThemes", d.SaleThemes);
    out = std::move(d);
}

}  // namespace Velloran
