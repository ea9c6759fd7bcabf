/*
 * Carries a player's progress between the live PlayerDataSO, the flat PlayerData record and JSON
 * text. A save runs LoadData and then ToJsonText; a load runs FromJsonText and then UnloadData.
 * Checking is split too: FromJsonText repairs wrong types and fixed ranges, while UnloadData
 * repairs the indexes whose limit depends on the reward table or the unlock order. Skin statuses
 * are matched to skins by position and sales by asset name, so reordering an inventory moves
 * stored flags to other skins but leaves sales right.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"

namespace Velloran {
namespace {

using Json = nlohmann::ordered_json;

// An empty slot still yields a default status, because ApplyStatuses pairs statuses with skins by
// index; skipping it would shift the flags of the skins behind it.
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

// Skins past the end of `stored` are written as well: with 5 skins and 3 stored statuses, skins 3
// and 4 get default flags. Sale state is wiped too, so ApplySales has to run afterwards.
template <class Inv>
void ApplyStatuses(Inv& inv, const std::vector<SkinStatus>& stored) {
    for (std::size_t i = 0; i < inv.Size(); ++i) {
        auto* s = inv.At(i);
        if (!s) continue;
        s->SaleStatus.ResetData();
        s->Status = i < stored.size() ? stored[i] : SkinStatus{};
    }
}

// Only the first three stored entries are looked at, and a name the inventory lacks uses up its
// place: of four entries whose first is unknown, the second and third go on sale and the fourth is
// not tried.
template <class Inv, class T>
void ApplySales(Inv& inv, std::vector<T*>& list, const std::vector<PlayerData::SaleSkin>& stored) {
    list.clear();
    for (std::size_t i = 0; i < stored.size() && i < 3; ++i) {
        T* skin = inv.FindByAssetName(stored[i].Name);
        if (!skin) continue;
        list.push_back(skin);
        skin->SaleOff(true);
        // Written after SaleOff so that the stored discount is the one that stays, whatever that
        // call sets.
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

// Reads the members of one record. A member that is out of range takes the nearest valid value,
// one of the wrong type its default; either way the member is named in `repairs`.
class MemberReader {
public:
    explicit MemberReader(std::vector<std::string>* repairs) : _repairs(repairs) {}

    void Repaired(std::string line) {
        if (_repairs) _repairs->push_back(std::move(line));
    }

    // Wrong type and wrong range end differently: with a minimum of 0 and a fallback of 7, "x" and
    // 12.0 give 7, while -5 gives 0. `min` and `max` must fit an int, since the result is cast to
    // one. The comparison runs in long long, so with a maximum of INT_MAX 3000000000 is clamped to
    // 2147483647 rather than wrapped.
    int Int(const Json& j, const std::string& where, long long min, long long max, int fallback) {
        if (!j.is_number_integer()) {
            Repaired(fmt::format("\"{}\" is {}, not an integer; using {}", where, Shown(j), fallback));
            return fallback;
        }
        // Unsigned values beyond the signed range are simply too large.
        long long v = j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(LLONG_MAX)
                          ? LLONG_MAX
                          : j.get<std::int64_t>();
        if (v >= min && v <= max) return static_cast<int>(v);
        long long nearest = std::clamp(v, min, max);
        Repaired(
            fmt::format("\"{}\" is {}, outside {} ... {}; using {}", where, Shown(j), min, max, nearest));
        return static_cast<int>(nearest);
    }

    // `out` is both the target and the fallback, so it has to hold the default beforehand. A
    // missing member leaves it untouched and is not reported.
    void Member(const Json& root, const char* name, int& out, long long min, long long max = INT_MAX) {
        auto it = root.find(name);
        if (it != root.end()) out = Int(*it, name, min, max, out);
    }

    // A flag written as 1 means true; any other value that is not true or false means false.
    bool Flag(const Json& obj, const char* name, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) return false;
        if (it->is_boolean()) return it->get<bool>();
        // Compared as a double so that 1 and 1.0 both count as true; 0, 2 and "true" give false.
        bool value = it->is_number() && it->get<double>() == 1;
        Repaired(fmt::format("\"{}.{}\" is {}, not true or false; using {}", where, name, Shown(*it), value));
        return value;
    }

    // The array member `name`; null when it is missing or (reported) not an array, so that the
    // member keeps its default.
    const Json* Array(const Json& root, const char* name) {
        auto it = root.find(name);
        if (it == root.end()) return nullptr;
        if (it->is_array()) return &*it;
        Repaired(fmt::format("\"{}\" is {}, not an array; using the default", name, Shown(*it)));
        return nullptr;
    }

    // The CurrentDay member; a value that is no weekday (0 = Sunday ... 6) gives -1.
    void Day(const Json& root, int& out) {
        auto it = root.find("CurrentDay");
        if (it == root.end()) return;
        if (it->is_number_integer() && *it >= 0 && *it <= 6) {
            out = it->get<int>();
            return;
        }
        Repaired(
            fmt::format("\"CurrentDay\" is {}, not a weekday 0 ... 6; counted as another day", Shown(*it)));
        out = -1;
    }

private:
    // The value as the file has it, cut short: enough to find it, never a whole subtree.
    static std::string Shown(const Json& j) {
        if (j.is_structured()) return j.is_array() ? "an array" : "an object";
        std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        return text.size() > 40 ? text.substr(0, 40) + "..." : text;
    }

    std::vector<std::string>* _repairs;
};

// `out` is cleared only once an array has been found, so a missing or mistyped member keeps the
// default list. An empty array is accepted and leaves no statuses; ApplyStatuses then gives the
// skins default flags.
void ReadStatuses(MemberReader& in, const Json& root, const char* name, std::vector<SkinStatus>& out) {
    const Json* a = in.Array(root, name);
    if (!a) return;
    out.clear();
    out.reserve(a->size());
    for (std::size_t i = 0; i < a->size(); ++i) {
        const Json& e = (*a)[i];
        std::string where = fmt::format("{}[{}]", name, i);
        SkinStatus s;
        // A status keeps its place even when unusable: the position names the skin.
        if (!e.is_object()) {
            in.Repaired(fmt::format("\"{}\" is not an object; the skin gets no flags", where));
        } else {
            s.IsUnlocked = in.Flag(e, "IsUnlocked", where);
            s.IsJustUnlocked = in.Flag(e, "IsJustUnlocked", where);
            s.IsOwned = in.Flag(e, "IsOwned", where);
            s.IsJustOwned = in.Flag(e, "IsJustOwned", where);
            s.IsUsing = in.Flag(e, "IsUsing", where);
        }
        out.push_back(s);
    }
}

// Unlike a status, an entry can be dropped without disturbing the rest, because each carries its
// skin's name. A missing Name stays empty and a missing Percentage stays 0, both without a report.
// The list length is not limited here; ApplySales looks at the first three.
void ReadSales(MemberReader& in, const Json& root, const char* name, std::vector<PlayerData::SaleSkin>& out) {
    const Json* a = in.Array(root, name);
    if (!a) return;
    out.clear();
    for (std::size_t i = 0; i < a->size(); ++i) {
        const Json& e = (*a)[i];
        std::string where = fmt::format("{}[{}]", name, i);
        // An unusable entry is dropped: that skin is just not on sale today.
        if (!e.is_object()) {
            in.Repaired(fmt::format("\"{}\" is not an object; dropped", where));
            continue;
        }
        PlayerData::SaleSkin s;
        if (auto it = e.find("Name"); it != e.end()) {
            if (!it->is_string()) {
                in.Repaired(fmt::format("\"{}.Name\" is not a string; the entry is dropped", where));
                continue;
            }
            s.Name = it->get<std::string>();
        }
        if (auto it = e.find("Percentage"); it != e.end()) {
            if (!it->is_number()) {
                in.Repaired(fmt::format("\"{}.Percentage\" is not a number; the entry is dropped", where));
                continue;
            }
            double p = it->get<double>();
            // The negated form also catches a NaN, which fails both comparisons and ends as 0.
            // Otherwise 150 becomes 100 and -5 becomes 0.
            if (!(p >= 0 && p <= 100)) {
                p = p > 100 ? 100 : 0;
                in.Repaired(fmt::format("\"{}.Percentage\" is outside 0 ... 100; using {}", where, p));
            }
            s.Percentage = static_cast<float>(p);
        }
        out.push_back(std::move(s));
    }
}

}  // namespace

// Uses the progress's shared objects without null tests, so boosters and inventories must be in
// place, as the PlayerDataSO constructor leaves them. The coins taken are CurrentCoin, not the
// count still running on screen, so a save during the animation records the real balance.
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

// Order matters in the second half: statuses first, then UpdateData, which equips by their IsUsing
// flags, then the sales, which ApplyStatuses would otherwise wipe. The record itself stays as
// read; corrected indexes go into `p` only.
void PlayerData::UnloadData(PlayerDataSO& p) const {
    p.CurrentCoin = Coin;
    p.CurrentLevel = CurrentLevel;
    p.ChallengeLevel = ChallengeLevel;
    p.ChallengeRewardIndex = ChallengeRewardIndex;
    auto packages = static_cast<long long>(p.ChallengeRewards->RewardPackages.size());
    // FromJsonText lets -1 and large indexes through, as it does not know the table. With 5
    // packages 4 is kept, while 5 and -1 become 0. An empty table has no valid index, so the
    // stored one stays.
    if (packages > 0 && (ChallengeRewardIndex < 0 || ChallengeRewardIndex >= packages)) {
        // The reward popup indexes the table with it; a stale index starts the bar on package 0.
        engine::Log::Error("Stored ChallengeRewardIndex {} names no reward package (there are {}); using 0",
                           ChallengeRewardIndex, packages);
        p.ChallengeRewardIndex = 0;
    }
    p.UnlockedLevel = UnlockedLevel;
    p.UnlockedIndex = SkinUnlockingIndex;
    auto sets = static_cast<long long>(p.CatUnlockOrder->Size());
    // An index equal to `sets` is valid and means that all are unlocked, as IsUnlockedAll tests.
    // With 10 sets, 10 stays and 12 becomes 10.
    if (sets > 0 && SkinUnlockingIndex > sets) {
        // No more sets than the unlock order has: the next-unlock getters count on that.
        engine::Log::Error("Stored SkinUnlockingIndex {} is more than the {} skin sets there are; using {}",
                           SkinUnlockingIndex, sets, sets);
        p.UnlockedIndex = static_cast<int>(sets);
    }
    // A stored day that is no weekday (saves made before the progress was loaded wrote -1) counts
    // as another day, so the daily reset runs instead of never again.
    p.CurrentDay = CurrentDay >= 0 && CurrentDay <= 6 ? CurrentDay : PlayerDataSO::UNKNOWN_DAY;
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
    // Copies coins and unlock index into the shown values and equips the stored skins; it reads
    // CurrentCoin, UnlockedIndex and the statuses, so all of these are set above.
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

// Members come out in the order of the assignments, because ordered_json keeps insertion order.
// The keys must match those FromJsonText asks for: a key renamed only here would be ignored on
// reading and its member would fall back to the default.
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
    // Without the replace handler a skin name that is not valid UTF-8 would make dump throw, and
    // no text would be produced.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads into the local `d` and moves it to `out` at the very end, so a text that is refused leaves
// the caller's record as it was. The refusals come before the first member is read, hence they add
// no repair lines.
void FromJsonText(std::string_view text, PlayerData& out, std::vector<std::string>* repairs) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        Fail(fmt::format("not valid JSON ({})", e.what()));
    }
    if (root.is_null()) Fail("the file holds null, not a record");
    if (!root.is_object()) Fail(fmt::format("the file holds {}, not a record", root.type_name()));

    MemberReader in(repairs);
    constexpr int TOP = PlayerDataSO::MAX_LEVEL;
    PlayerData d;
    in.Member(root, "Coin", d.Coin, 0);
    in.Member(root, "CurrentLevel", d.CurrentLevel, 0, TOP);
    in.Member(root, "ChallengeLevel", d.ChallengeLevel, 0, TOP);
    in.Member(root, "ChallengeRewardIndex", d.ChallengeRewardIndex, -1);
    // A new game starts with -1 (see InitData), so that value must not be repaired to 0.
    in.Member(root, "UnlockedLevel", d.UnlockedLevel, -1, TOP);
    // Only the lower bound is fixed here; the upper one is the size of the unlock order, which
    // UnloadData checks.
    in.Member(root, "SkinUnlockingIndex", d.SkinUnlockingIndex, 0);
    in.Day(root, d.CurrentDay);
    in.Member(root, "AdWatched", d.AdWatched, 0);
    if (const Json* a = in.Array(root, "BoosterItemUsages")) {
        if (a->size() != d.BoosterItemUsages.size())
            in.Repaired(
                fmt::format("\"BoosterItemUsages\" has {} entries, not one per obstacle mode ({}); "
                            "missing ones are 0, extra ones dropped",
                            a->size(), d.BoosterItemUsages.size()));
        // A bad entry costs only itself: [3, "x", 2] reads as 3, 0, 2. Places the loop does not
        // reach keep their 0.
        for (std::size_t i = 0; i < a->size() && i < d.BoosterItemUsages.size(); ++i)
            d.BoosterItemUsages[i] = in.Int((*a)[i], fmt::format("BoosterItemUsages[{}]", i), 0, INT_MAX, 0);
    }
    in.Member(root, "BoosterBranchUsage", d.BoosterBranchUsage, 0);
    in.Member(root, "BoosterUndoUsage", d.BoosterUndoUsage, 0);
    in.Member(root, "BoosterSkipUsage", d.BoosterSkipUsage, 0);
    ReadStatuses(in, root, "BranchInventory", d.BranchInventory);
    ReadStatuses(in, root, "CatInventory", d.CatInventory);
    ReadStatuses(in, root, "ThemeInventory", d.ThemeInventory);
    ReadSales(in, root, "SaleBranches", d.SaleBranches);
    ReadSales(in, root, "SaleCats", d.SaleCats);
    ReadSales(in, root, "SaleThemes", d.SaleThemes);
    out = std::move(d);
}

// Reads into a local pair, so when the call throws, neither the record nor the repairs in `out`
// have changed.
void FromJsonText(std::string_view text, StoredPlayerData& out) {
    StoredPlayerData read;
    FromJsonText(text, read.Record, &read.Repairs);
    out = std::move(read);
}

}  // namespace Velloran
