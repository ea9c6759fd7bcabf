/*
 * Turns three JSON texts (skins, boosters, challenge rewards) into the catalogues a PlayerDataSO
 * holds. Small typed readers check each field and throw through Fail, and LoadContent catches the
 * exception and returns it as a failed status. Everything is built in local objects first and
 * handed to the progress at the end, so content that fails a check leaves the old catalogues in
 * place. LoadContentFromResources feeds it from the resource files, and the DataManager template
 * runs that before it activates its object.
 */
#include "data/Content.h"

#include <climits>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DataMgr.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace Velloran {
namespace {

using PlainJson = nlohmann::json;

// Prices go through single-precision sums (sale prices); a million coins keeps them exact.
constexpr int MAX_PRICE = 1'000'000;

// Derives from std::runtime_error so that the std::exception handler in LoadContent catches it
// along with the JSON library's own errors.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws with the file name in front, giving messages like: skins.json: cats[3]: "price" should be
// an integer. Being noreturn, it lets callers use an iterator right after the check and lets
// RewardType end without a return.
[[noreturn]] void Fail(std::string_view file, const std::string& what) {
    throw ContentError(fmt::format("{}: {}", file, what));
}

PlainJson Parse(std::string_view file, std::string_view text) {
    // The last argument turns the parser's exceptions off, so bad syntax comes back as a discarded
    // value and can be reported with the file name.
    PlainJson j = PlainJson::parse(text, nullptr, false);
    if (j.is_discarded()) Fail(file, "not valid JSON");
    if (!j.is_object()) Fail(file, "the top level should be an object");
    return j;
}

// Returns a reference into obj, so the parsed document must outlive it; LoadContent keeps each
// root in a named local for that reason. An empty array passes, and callers that need entries
// check for them.
const PlainJson& Array(std::string_view file, const PlainJson& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_array()) Fail(file, fmt::format("\"{}\" should be an array", name));
    return *it;
}

// The fallback applies only when the field is absent and not required. A field that is present
// with another type, null included, fails even when it is optional. An empty string is accepted.
std::string Str(std::string_view file, const PlainJson& e, const char* name, const std::string& where,
                std::string fallback = {}, bool required = true) {
    auto it = e.find(name);
    if (it == e.end()) {
        if (required) Fail(file, fmt::format("{}: \"{}\" is missing", where, name));
        return fallback;
    }
    if (!it->is_string()) Fail(file, fmt::format("{}: \"{}\" should be a string", where, name));
    return it->get<std::string>();
}

// An absent field yields the fallback as it is, without the range check; a present one must lie in
// min ... max, both inclusive. Since max defaults to INT_MAX, the final cast to int keeps the
// value.
int Int(std::string_view file, const PlainJson& e, const char* name, const std::string& where, int fallback,
        long long min = 0, long long max = INT_MAX) {
    auto it = e.find(name);
    if (it == e.end()) return fallback;
    // A number written with a fraction, such as 5.0, is stored as floating point and is refused
    // here.
    if (!it->is_number_integer()) Fail(file, fmt::format("{}: \"{}\" should be an integer", where, name));
    // Unsigned values above LLONG_MAX are capped before the cast. Otherwise a huge number could
    // turn negative, and the error message would show a value that is not in the file.
    long long v = it->is_number_unsigned()
                      ? static_cast<long long>(std::min<std::uint64_t>(it->get<std::uint64_t>(), LLONG_MAX))
                      : it->get<std::int64_t>();
    if (v < min || v > max)
        Fail(file, fmt::format("{}: \"{}\" is {}, outside {} ... {}", where, name, v, min, max));
    return static_cast<int>(v);
}

bool Bool(std::string_view file, const PlainJson& e, const char* name, const std::string& where) {
    auto it = e.find(name);
    if (it == e.end()) return false;
    if (!it->is_boolean()) Fail(file, fmt::format("{}: \"{}\" should be true or false", where, name));
    return it->get<bool>();
}

// Builds the branch or the theme catalogue, keeping the entries in file order. The assets set is
// shared with the cats and the other sprite catalogue, so an asset name is unique across all
// skins, which the save file's sale lists rely on.
std::shared_ptr<InventorySO> SpriteCatalogue(std::string_view file, const PlainJson& root, const char* name,
                                             SkinType type, std::set<std::string>& assets) {
    auto inv = std::make_shared<InventorySO>();
    const PlainJson& list = Array(file, root, name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string where = fmt::format("{}[{}]", name, i);
        const PlainJson& e = list[i];
        if (!e.is_object()) Fail(file, where + " should be an object");
        auto s = std::make_shared<SpriteSkinSO>();
        s->Type = type;
        s->AssetName = Str(file, e, "asset", where);
        if (!assets.insert(s->AssetName).second)
            Fail(file, fmt::format("{}: asset \"{}\" appears twice", where, s->AssetName));
        s->Skin = Str(file, e, "sprite", where);
        // Without a thumbnail of its own the skin shows its sprite, so Skin has to be read before
        // this line.
        s->Thumbnail = Str(file, e, "thumbnail", where, s->Skin, false);
        s->Price = Int(file, e, "price", where, 0, 0, MAX_PRICE);
        s->IsPremium = Bool(file, e, "premium", where);
        inv->inventory.push_back(std::move(s));
    }
    if (inv->inventory.empty()) Fail(file, fmt::format("\"{}\" needs at least its default skin", name));
    return inv;
}

ChallengeRewardType RewardType(std::string_view file, const std::string& text, const std::string& where) {
    // The position in this table is the enum's value, so it must keep the order of
    // ChallengeRewardType. Matching is case-sensitive: "Coin" is known, "coin" is not.
    static const char* NAMES[] = {"Coin", "Branch", "Undo", "Skip", "Bomb", "Cage", "Prison", "Ice", "Clock"};
    for (int i = 0; i < 9; ++i)
        if (text == NAMES[i]) return static_cast<ChallengeRewardType>(i);
    Fail(file, fmt::format("{}: unknown reward type \"{}\"", where, text));
}

}  // namespace

engine::Status LoadContent(PlayerDataSO& p, std::string_view skinsJson, std::string_view boostersJson,
                           std::string_view rewardsJson) {
    try {
        constexpr std::string_view SKINS = "skins.json";
        PlainJson skins = Parse(SKINS, skinsJson);
        std::set<std::string> assets;

        auto cats = std::make_shared<CatInventorySO>();
        const PlainJson& catList = Array(SKINS, skins, "cats");
        // The loop below derives an entry's colour from its index divided by three, so the list
        // must hold exactly three skins per colour.
        if (catList.size() != static_cast<std::size_t>(3 * CAT_TYPE_COUNT))
            Fail(SKINS, fmt::format("\"cats\" holds {} skins; it needs three per cat colour ({})",
                                    catList.size(), 3 * CAT_TYPE_COUNT));
        for (std::size_t i = 0; i < catList.size(); ++i) {
            std::string where = fmt::format("cats[{}]", i);
            const PlainJson& e = catList[i];
            if (!e.is_object()) Fail(SKINS, where + " should be an object");
            auto s = std::make_shared<CatSkinSO>();
            s->AssetName = Str(SKINS, e, "asset", where);
            if (!assets.insert(s->AssetName).second)
                Fail(SKINS, fmt::format("{}: asset \"{}\" appears twice", where, s->AssetName));
            s->Name = Str(SKINS, e, "name", where);
            // A missing "cat" becomes -1, which equals no index group and therefore fails the next
            // check.
            int colour = Int(SKINS, e, "cat", where, -1, -1, CAT_TYPE_COUNT - 1);
            // Skins must be grouped by colour in ascending order. Entry 7 gives 7 / 3 = 2, so it
            // has to dress colour 2, as do entries 6 and 8.
            if (colour != static_cast<int>(i / 3))
                Fail(SKINS, fmt::format("{}: dresses colour {} but entries {} ... {} belong to colour {}",
                                        where, colour, i / 3 * 3, i / 3 * 3 + 2, i / 3));
            s->CatIndex = static_cast<CatType>(colour);
            // The default skeleton follows from the colour: colour 2 gives "cat_3".
            s->Skin = Str(SKINS, e, "skeleton", where, CatSkinSO::SkeletonOf(colour), false);
            s->Price = Int(SKINS, e, "price", where, 0, 0, MAX_PRICE);
            s->IsPremium = Bool(SKINS, e, "premium", where);
            if (auto it = e.find("size_ratio"); it != e.end()) {
                if (!it->is_number() || !(it->get<double>() > 0))
                    Fail(SKINS, where + ": \"size_ratio\" should be a positive number");
                s->SizeRatio = it->get<float>();
            }
            s->CompleteAnimName = Str(SKINS, e, "complete_anim", where, "", false);
            cats->inventory.push_back(std::move(s));
        }

        auto order = std::make_shared<CatInventorySO>();
        const PlainJson& orderList = Array(SKINS, skins, "unlock_order");
        // Names already placed in the order. A cat skin may be left out of the order, but it may
        // not appear in it twice.
        std::set<std::string> ordered;
        for (std::size_t i = 0; i < orderList.size(); ++i) {
            std::string where = fmt::format("unlock_order[{}]", i);
            if (!orderList[i].is_string()) Fail(SKINS, where + " should be a cat skin's asset name");
            std::string name = orderList[i].get<std::string>();
            CatSkinSO* skin = cats->FindByAssetName(name);
            if (!skin) Fail(SKINS, fmt::format("{}: \"{}\" is not a cat skin", where, name));
            if (!ordered.insert(name).second)
                Fail(SKINS, fmt::format("{}: \"{}\" appears twice", where, name));
            // Looks up the shared_ptr behind the raw pointer, so that the order and the catalogue
            // own the same skin object and a status change made through one shows in the other.
            for (auto& c : cats->inventory)
                if (c.get() == skin) order->inventory.push_back(c);
        }

        auto branches = SpriteCatalogue(SKINS, skins, "branches", SkinType::Branch, assets);
        auto themes = SpriteCatalogue(SKINS, skins, "themes", SkinType::Theme, assets);
        // An unlock order of seven skins needs at least eight branches and eight themes. Extra
        // entries are accepted.
        for (auto* inv : {branches.get(), themes.get()})
            if (inv->Size() < order->Size() + 1)
                Fail(SKINS,
                     fmt::format("the branch and theme catalogues need one entry more than the unlock order "
                                 "({}), found {}",
                                 order->Size() + 1, inv->Size()));

        constexpr std::string_view BOOSTERS = "boosters.json";
        PlainJson boosters = Parse(BOOSTERS, boostersJson);
        const PlainJson& boosterList = Array(BOOSTERS, boosters, "boosters");
        // A key's position here is its slot in packs, whatever order the file uses. The
        // assignments at the end depend on it: slots 0 to 2 are branch, undo and skip, and the
        // item boosters start at slot 3.
        static const char* KEYS[] = {"branch", "undo", "skip", "bomb", "cage", "prison", "ice", "clock"};
        std::array<std::shared_ptr<BoosterPackSO>, 8> packs;
        for (std::size_t i = 0; i < boosterList.size(); ++i) {
            std::string where = fmt::format("boosters[{}]", i);
            const PlainJson& e = boosterList[i];
            if (!e.is_object()) Fail(BOOSTERS, where + " should be an object");
            std::string key = Str(BOOSTERS, e, "key", where);
            // Slot 8 means no key matched. The bound is tested first so that KEYS is never read
            // past its end.
            std::size_t slot = 0;
            while (slot < 8 && key != KEYS[slot]) ++slot;
            if (slot == 8) Fail(BOOSTERS, fmt::format("{}: unknown booster \"{}\"", where, key));
            if (packs[slot]) Fail(BOOSTERS, fmt::format("{}: booster \"{}\" appears twice", where, key));
            auto b = std::make_shared<BoosterPackSO>();
            b->Name = Str(BOOSTERS, e, "name", where);
            b->ShopName = Str(BOOSTERS, e, "shop_name", where);
            b->Single = Str(BOOSTERS, e, "single", where, "", false);
            b->Pack = Str(BOOSTERS, e, "pack", where, "", false);
            b->PriceSingle = Int(BOOSTERS, e, "price_single", where, 0, 0, MAX_PRICE);
            b->PricePack = Int(BOOSTERS, e, "price_pack", where, 0, 0, MAX_PRICE);
            b->NumSingle = Int(BOOSTERS, e, "num_single", where, 1, 1);
            b->NumPack = Int(BOOSTERS, e, "num_pack", where, 3, 1);
            b->AdMax = Int(BOOSTERS, e, "ad_max", where, 1, 1);
            packs[slot] = std::move(b);
        }
        // Unknown and repeated keys have already failed, so after this loop each of the eight
        // slots holds one booster and none of the pointers handed over below is null.
        for (std::size_t i = 0; i < 8; ++i)
            if (!packs[i]) Fail(BOOSTERS, fmt::format("booster \"{}\" is missing", KEYS[i]));

        constexpr std::string_view REWARDS = "challenge_rewards.json";
        PlainJson rewards = Parse(REWARDS, rewardsJson);
        const PlainJson& pkgList = Array(REWARDS, rewards, "packages");
        auto table = std::make_shared<ChallengeRewardSO>();
        long long totalWeight = 0;
        for (std::size_t i = 0; i < pkgList.size(); ++i) {
            std::string where = fmt::format("packages[{}]", i);
            const PlainJson& e = pkgList[i];
            if (!e.is_object()) Fail(REWARDS, where + " should be an object");
            ChallengeRewardPackage pkg;
            const PlainJson& list = Array(REWARDS, e, "rewards");
            for (std::size_t k = 0; k < list.size(); ++k) {
                std::string w = fmt::format("{}.rewards[{}]", where, k);
                if (!list[k].is_object()) Fail(REWARDS, w + " should be an object");
                ChallengeReward r;
                r.Type = RewardType(REWARDS, Str(REWARDS, list[k], "type", w), w);
                r.Amount = Int(REWARDS, list[k], "amount", w, 0, 1);
                pkg.Rewards.push_back(r);
            }
            // Weight 0 is allowed: the package stays in the table, but a draw starting at 1 never
            // lands on it.
            pkg.RatioWeight = Int(REWARDS, e, "weight", where, 1, 0, 1000000);
            totalWeight += pkg.RatioWeight;
            pkg.PackSprite = Str(REWARDS, e, "pack_sprite", where, "", false);
            pkg.SkelSkin = Str(REWARDS, e, "skel_skin", where, pkg.SkelSkin, false);
            pkg.SkelAnimAppear = Str(REWARDS, e, "skel_anim_appear", where, pkg.SkelAnimAppear, false);
            pkg.SkelAnimIdle = Str(REWARDS, e, "skel_anim_idle", where, pkg.SkelAnimIdle, false);
            table->RewardPackages.push_back(std::move(pkg));
        }
        // Guarantees that RandomNextRewardIndex has some weight to draw from. It also refuses an
        // empty package list, whose total is 0.
        if (totalWeight < 1) Fail(REWARDS, "the packages need a total weight of at least 1");

        // Everything checked: only now does the progress take it.
        p.ForgetCatalogueState();
        p.CatInventory = std::move(cats);
        p.CatUnlockOrder = std::move(order);
        p.BranchInventory = std::move(branches);
        p.ThemeInventory = std::move(themes);
        p.BoosterBranchData = packs[0];
        p.BoosterUndoData = packs[1];
        p.BoosterSkipData = packs[2];
        // Mode m takes slot 3 + m, so mode 0 gets the "bomb" booster. The last five keys must stay
        // in GameMode order, and GAME_MODE_COUNT can't exceed 5 without reading past packs.
        for (int m = 0; m < GAME_MODE_COUNT; ++m)
            p.BoosterItemDatas[static_cast<std::size_t>(m)] = packs[3 + static_cast<std::size_t>(m)];
        p.ChallengeRewards = std::move(table);
        return {};
    } catch (const std::exception& e) {
        // Failed checks and errors thrown by the JSON library both end here, so the caller gets a
        // message instead of an exception.
        return engine::Status::Failure(e.what());
    }
}

// Reads all three texts before it parses any of them; the first one that can't be loaded ends the
// call with progress unchanged.
engine::Status LoadContentFromResources(PlayerDataSO& progress) {
    auto skins = engine::Resources::LoadText(SKINS_RESOURCE);
    if (!skins) return engine::Status::Failure(skins.Error());
    auto boosters = engine::Resources::LoadText(BOOSTERS_RESOURCE);
    if (!boosters) return engine::Status::Failure(boosters.Error());
    auto rewards = engine::Resources::LoadText(CHALLENGE_REWARDS_RESOURCE);
    if (!rewards) return engine::Status::Failure(rewards.Error());
    return LoadContent(progress, skins.Value(), boosters.Value(), rewards.Value());
}

void RegisterDataManagerTemplate() {
    engine::Templates::Register("DataManager", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("DataManager", parent, false);
        auto* mgr = go->AddComponent<DataMgr>();
        // Dereferences playerData straight after AddComponent, so DataMgr must have it set by
        // then.
        auto status = LoadContentFromResources(*mgr->playerData);
        if (!status) {
            engine::Log::Error("The game's data catalogues could not be read: {}", status.Error());
            // A load failure doesn't stop the creation: the object is still returned, and the
            // manager carries the error text for others to act on.
            mgr->SetContentError(status.Error());
        }
        // Activation comes last, so whatever it starts finds the catalogues filled or the error
        // already recorded.
        go->SetActive(true);
        return go;
    });
}

}  // namespace Velloran
