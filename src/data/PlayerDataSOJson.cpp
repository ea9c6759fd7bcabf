// The JSON-facing parts of the progress object: remote booster prices and the tools' dump.
#include <array>
#include <climits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/PlayerData.h"
#include "data/PlayerDataSO.h"

namespace Velloran {
namespace {

using PlainJson = nlohmann::json;

// Follows "a.b.c" through nested objects.
const PlainJson* AtPath(const PlainJson& root, std::string_view path) {
    // Takes one key per turn: "x1_branch.coin" looks up "x1_branch" in the root, then "coin" in
    // what it found. A step into a non-object or an absent key gives null, and an empty path gives
    // the root itself. The result points into `root`, so it is valid only while that document
    // lives.
    const PlainJson* node = &root;
    while (!path.empty()) {
        auto dot = path.find('.');
        std::string_view key = path.substr(0, dot);
        if (!node->is_object()) return nullptr;
        auto it = node->find(std::string(key));
        if (it == node->end()) return nullptr;
        node = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return node;
}

// One booster's name as the remote keys spell it, with the object its values are written to; the
// progress object keeps ownership.
struct PriceRow {
    const char* key;
    BoosterPackSO* booster;
};

}  // namespace

int PlayerDataSO::ApplyBoosterPrices(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
    };
    // With exceptions switched off, malformed text comes back as a discarded value, so bad remote
    // data ends in an error text instead of a throw.
    PlainJson root = PlainJson::parse(text, nullptr, false);
    if (root.is_discarded()) {
        fail("\"booster_prices\" is not valid JSON");
        return 0;
    }
    if (!root.is_object()) {
        fail(fmt::format("\"booster_prices\" holds {}, not an object", root.type_name()));
        return 0;
    }
    auto item = [&](GameMode m) { return BoosterItemDatas[static_cast<std::size_t>(m)].get(); };
    // Row order, then field order, decides what is kept when a value is bad: if "x3_undo.coin" is
    // missing, the three branch values and the undo single price are already written and the
    // result is 4. The "hammer" prices go to the booster stored under Ice.
    const std::array<PriceRow, 8> rows{{{"branch", BoosterBranchData.get()},
                                        {"undo", BoosterUndoData.get()},
                                        {"skip", BoosterSkipData.get()},
                                        {"bomb", item(GameMode::Boom)},
                                        {"cage", item(GameMode::Cage)},
                                        {"clock", item(GameMode::Clock)},
                                        {"hammer", item(GameMode::Ice)},
                                        {"prison", item(GameMode::Prison)}}};
    int applied = 0;
    for (auto& row : rows) {
        const std::array<std::pair<std::string, int*>, 3> fields{{
            {fmt::format("x1_{}.coin", row.key), &row.booster->PriceSingle},
            {fmt::format("x3_{}.coin", row.key), &row.booster->PricePack},
            {fmt::format("x1_{}.ad_num", row.key), &row.booster->AdMax},
        }};
        for (auto& [path, target] : fields) {
            const PlainJson* v = AtPath(root, path);
            if (!v) {
                fail(fmt::format("\"{}\" is missing", path));
                return applied;
            }
            // A negative price would pay the player for buying, so it counts as a bad value too.
            bool ok =
                v->is_number_integer() &&
                (v->is_number_unsigned() ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                         : v->get<std::int64_t>() >= 0 && v->get<std::int64_t>() <= INT_MAX);
            // Unsigned values are compared as 64-bit unsigned, since one above the signed range
            // would turn negative when read as signed. 2147483647 passes; 2147483648, 5.0 and "5"
            // stop the run here.
            if (!ok) {
                fail(fmt::format("\"{}\" is {}, not a non-negative integer", path, v->dump()));
                return applied;
            }
            *target = static_cast<int>(v->get<std::int64_t>());
            ++applied;
        }
    }
    return applied;
}

std::string PlayerDataSO::ToJson() const {
    PlayerData record;
    record.LoadData(*this);
    // The save record's text is parsed back with its member order kept, so the runtime block can
    // be appended to it.
    auto j = nlohmann::ordered_json::parse(ToJsonText(record));
    nlohmann::ordered_json runtime;
    runtime["MaxAd"] = MaxAd;
    runtime["DisplayCoin"] = DisplayCoin();
    runtime["CurUnlockedIndex"] = _curUnlockedIndex;
    runtime["EquippedBranch"] = _branchSkin ? _branchSkin->AssetName : "";
    runtime["EquippedTheme"] = _themeSkin ? _themeSkin->AssetName : "";
    auto cats = nlohmann::ordered_json::array();
    // An empty name stands for an unequipped cat, so an entry's position stays its cat index.
    for (auto* c : _catSkins) cats.push_back(c ? c->AssetName : "");
    runtime["EquippedCats"] = cats;
    auto boosters = nlohmann::ordered_json::object();
    auto put = [&](const std::string& key, const BoosterPackSO& b) {
        boosters[key] = {{"UsageNumber", b.UsageNumber},
                         {"PriceSingle", b.PriceSingle},
                         {"PricePack", b.PricePack},
                         {"AdWatched", b.AdWatched},
                         {"AdMax", b.AdMax}};
    };
    put("branch", *BoosterBranchData);
    put("undo", *BoosterUndoData);
    put("skip", *BoosterSkipData);
    for (int m = 0; m < GAME_MODE_COUNT; ++m)
        put(std::string(ToString(static_cast<GameMode>(m))), *BoosterItemDatas[static_cast<std::size_t>(m)]);
    runtime["Boosters"] = boosters;
    j["Runtime"] = runtime;
    // Compact, single-line output; bytes that are not valid UTF-8 are replaced, where the default
    // handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Velloran
