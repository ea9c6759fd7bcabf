/*
 * Holds the live progress and the rules that change it: coins, level steps, skin unlocking,
 * equipping and the daily sale. CurrentCoin and UnlockedIndex are what gets saved, while
 * _shownCoin, _displayCoin and _curUnlockedIndex are working copies that may differ until
 * UpdateData aligns them. Code that writes the saved fields directly therefore has to call
 * UpdateData afterwards. Equipped slots and sale lists hold raw pointers to skins owned by the
 * inventories, and the skins carry flags that must agree with them.
 */
#include "data/PlayerDataSO.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>

#include "common/GameDefine.h"
#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "sdk/remote_config/FirebaseRemoteConfig.h"

namespace Velloran {
namespace {

template <class T>
void DropStaleSales(std::vector<T*>& list) {
    std::erase_if(list, [](T* s) { return !s || !s->Status.IsUnlocked || !s->SaleStatus.IsOnSale; });
}

// One step up that stops at `top` (and brings a value above it down to it).
int StepUp(int value, int top) {
    // Comparing before adding keeps INT_MAX from overflowing. With a top of 10, 7 gives 8, and
    // both 10 and 12 give 10.
    return value >= top ? top : value + 1;
}

template <class Inv>
void ClearSales(Inv& inv) {
    for (auto& s : inv.inventory)
        if (s) s->SaleOff(false);
}

}  // namespace

// The shared objects are created up front because the other methods use them without null tests.
PlayerDataSO::PlayerDataSO() {
    for (auto& b : BoosterItemDatas) b = std::make_shared<BoosterPackSO>();
    BoosterBranchData = std::make_shared<BoosterPackSO>();
    BoosterUndoData = std::make_shared<BoosterPackSO>();
    BoosterSkipData = std::make_shared<BoosterPackSO>();
    CatInventory = std::make_shared<CatInventorySO>();
    CatUnlockOrder = std::make_shared<CatInventorySO>();
    BranchInventory = std::make_shared<InventorySO>();
    ThemeInventory = std::make_shared<InventorySO>();
    ChallengeRewards = std::make_shared<ChallengeRewardSO>();
}

bool PlayerDataSO::IsUnlockedAll() const {
    return _curUnlockedIndex >= static_cast<int>(CatUnlockOrder->Size());
}

std::string PlayerDataSO::EquipingBranchSkin() const {
    return _branchSkin ? _branchSkin->Skin : std::string();
}
std::string PlayerDataSO::EquipingThemeSkin() const {
    return _themeSkin ? _themeSkin->Skin : std::string();
}

// At index 0 the next cat is entry 0 of the unlock order, but the next branch and theme are entry
// 1 of their inventories, since InitData activates entry 0 from the start. Negative positions are
// refused before the cast, which would turn them into huge ones.
CatSkinSO* PlayerDataSO::NextUnlockCat() const {
    return _curUnlockedIndex < 0 ? nullptr : CatUnlockOrder->At(static_cast<std::size_t>(_curUnlockedIndex));
}
SpriteSkinSO* PlayerDataSO::NextUnlockBranch() const {
    return _curUnlockedIndex < -1 ? nullptr
                                  : BranchInventory->At(static_cast<std::size_t>(_curUnlockedIndex + 1));
}
SpriteSkinSO* PlayerDataSO::NextUnlockTheme() const {
    return _curUnlockedIndex < -1 ? nullptr
                                  : ThemeInventory->At(static_cast<std::size_t>(_curUnlockedIndex + 1));
}

CatSkinSO* PlayerDataSO::EquippedCatSkin(int catIndex) const {
    return catIndex >= 0 && catIndex < CAT_TYPE_COUNT ? _catSkins[static_cast<std::size_t>(catIndex)]
                                                      : nullptr;
}

std::string PlayerDataSO::GetEquippingCatSkin(int catIndex) const {
    auto* s = EquippedCatSkin(catIndex);
    return s ? s->Name : std::string();
}

// Applies prices that are already there, then again after each successful fetch. The callback
// captures `this`, so the subscription must not outlast the object.
void PlayerDataSO::OnEnable() {
    CheckRemoteConfig();
    _onRemoteFetched = Korvex::FirebaseRemoteConfig::OnRemoteConfigDataFetchedSuccessfully().Subscribe(
        [this] { CheckRemoteConfig(); });
    UpdateData();
}

void PlayerDataSO::InitData() {
    _shownCoin = 0;
    _displayCoin = 0;
    _curUnlockedIndex = 0;
    CurrentCoin = CurrentLevel = ChallengeLevel = ChallengeRewardIndex = UnlockedIndex = 0;
    UnlockedLevel = -1;
    // Today's weekday, so CheckDailyReset does nothing until the day changes.
    CurrentDay = engine::DateSource::Now().Weekday;
    AdWatched = 0;
    for (auto& b : BoosterItemDatas) b->UsageNumber = 0;
    BoosterBranchData->UsageNumber = 1;
    BoosterUndoData->UsageNumber = 2;
    BoosterSkipData->UsageNumber = 0;

    auto initSprites = [](InventorySO& inv) {
        for (std::size_t i = 0; i < inv.Size(); ++i) {
            auto* s = inv.At(i);
            if (!s) continue;
            if (i == 0)
                s->Status.Activate();
            else
                s->ResetData();
        }
    };
    initSprites(*BranchInventory);
    initSprites(*ThemeInventory);
    for (std::size_t i = 0; i < CatInventory->Size(); ++i) {
        auto* s = CatInventory->At(i);
        if (!s) continue;
        // Each cat type has three skins in a row, so entries 0, 3, 6 ... are the starting ones;
        // the 3 * c below points the slots at the same entries.
        if (i % 3 == 0)
            s->Status.Activate();
        else
            s->ResetData();
    }

    SaleCats.clear();
    SaleBranches.clear();
    SaleThemes.clear();
    _branchSkin = BranchInventory->At(0);
    _themeSkin = ThemeInventory->At(0);
    for (int c = 0; c < CAT_TYPE_COUNT; ++c)
        _catSkins[static_cast<std::size_t>(c)] = CatInventory->At(static_cast<std::size_t>(3 * c));
}

void PlayerDataSO::UpdateData() {
    _shownCoin = CurrentCoin;
    _displayCoin = static_cast<float>(CurrentCoin);
    _curUnlockedIndex = UnlockedIndex;
    EquipDefaults();
}

// A CurrentDay of -1 turns the reset off, so UnloadData puts UNKNOWN_DAY in place of an unusable
// day. The save is requested last and thus includes the new day and the new sales.
void PlayerDataSO::CheckDailyReset() {
    int today = engine::DateSource::Now().Weekday;
    if (CurrentDay == -1 || CurrentDay == today) return;
    CurrentDay = today;
    AdWatched = 0;
    ResetSaleSkins();
    if (SaveRequested) SaveRequested();
}

// Changes the saved balance only; the shown count follows through AddCoin or MatchCoin. The sum is
// made in long long so that it cannot overflow before the clamp: 50 coins and -80 give 0.
void PlayerDataSO::AddCoinImmediately(int amount) {
    long long next = static_cast<long long>(CurrentCoin) + amount;
    CurrentCoin = static_cast<int>(std::clamp<long long>(next, 0, INT_MAX));
}

void PlayerDataSO::AddCoin(float amount) {
    _displayCoin += amount;
    UpdateCoin();
}

void PlayerDataSO::MatchCoin() {
    _displayCoin = static_cast<float>(CurrentCoin);
    UpdateCoin();
}

void PlayerDataSO::UpdateCoin() {
    // A new count replaces the running one where it stands, without jumping to its end.
    _coinTweener = CoinTween{true, static_cast<float>(_shownCoin), _displayCoin, 0};
}

// Counting from 100 to 200, half a second gives t = 0.5, eased = 0.75 and 175 on display. t is
// capped at 1, so a long frame lands on the target and does not overshoot.
void PlayerDataSO::TickCoin(float deltaTime) {
    if (!_coinTweener.Running) return;
    constexpr float DURATION = 1.0f;
    _coinTweener.Elapsed += deltaTime;
    float t = std::min(1.0f, _coinTweener.Elapsed / DURATION);
    float eased = 1.0f - (1.0f - t) * (1.0f - t);  // out-quad
    _shownCoin = static_cast<int>(_coinTweener.From + (_coinTweener.To - _coinTweener.From) * eased);
    if (t >= 1.0f) _coinTweener.Running = false;
}

void PlayerDataSO::NextLevel() {
    CurrentLevel = StepUp(CurrentLevel, MAX_LEVEL);
    UnlockedLevel = StepUp(UnlockedLevel, MAX_LEVEL);
    constexpr int START = GameDefine::SKIN_UNLOCK_START_LEVEL;
    constexpr int STEP = GameDefine::SKIN_UNLOCK_LEVEL_NUM;
    // C++'s % keeps the dividend's sign, as the unlock rule wants: -1 and below never match.
    if (!IsUnlockedAll() && (UnlockedLevel - START) % STEP == STEP - 1) {
        // Only the saved index advances. The getters behind UnlockCurrentSkins read
        // _curUnlockedIndex, which is not raised here; raising it first would unlock the following
        // set instead.
        ++UnlockedIndex;
        UnlockCurrentSkins();
    }
}

void PlayerDataSO::NextChallenge() {
    ChallengeLevel = StepUp(ChallengeLevel, MAX_LEVEL);
}

void PlayerDataSO::WatchAdReward() {
    AdWatched = StepUp(AdWatched, INT_MAX);
}

void PlayerDataSO::NextChallengeReward() {
    ChallengeRewardIndex = ChallengeRewards->RandomNextRewardIndex();
}

// Rebuilds the slots from the IsUsing flags. The first flagged skin wins, and where none is
// flagged the slot stays as it was. Cat type 1 looks at entries 3, 4 and 5 only.
void PlayerDataSO::EquipDefaults() {
    auto firstUsing = [](InventorySO& inv) -> SpriteSkinSO* {
        for (auto& s : inv.inventory)
            if (s && s->Status.IsUsing) return s.get();
        return nullptr;
    };
    if (auto* b = firstUsing(*BranchInventory)) {
        _branchSkin = b;
        EquipSkin(b);
    }
    if (auto* t = firstUsing(*ThemeInventory)) {
        _themeSkin = t;
        EquipSkin(t);
    }
    for (int c = 0; c < CAT_TYPE_COUNT; ++c) {
        for (int k = 0; k < 3; ++k) {
            auto* s = CatInventory->At(static_cast<std::size_t>(3 * c + k));
            if (s && s->Status.IsUsing) {
                _catSkins[static_cast<std::size_t>(c)] = s;
                EquipSkin(s);
                break;
            }
        }
    }
}

void PlayerDataSO::EquipSkin(SpriteSkinSO* skin) {
    if (!skin) return;
    bool branch = skin->Type == SkinType::Branch;
    SpriteSkinSO*& slot = branch ? _branchSkin : _themeSkin;
    // The old flag is cleared before the new one is set; the other way round, equipping the skin
    // already in the slot would leave it unflagged.
    if (slot) slot->Status.IsUsing = false;
    slot = skin;
    if (branch)
        OnBranchEquipped.Invoke(skin->Skin);
    else
        OnThemeEquipped.Invoke(skin->Skin);
    skin->Status.IsUsing = true;
}

void PlayerDataSO::EquipSkin(CatSkinSO* skin) {
    if (!skin) return;
    int c = static_cast<int>(skin->CatIndex);
    if (c < 0 || c >= CAT_TYPE_COUNT) {
        engine::Log::Error("Cat skin '{}' dresses no cat colour ({})", skin->AssetName, c);
        return;
    }
    auto& slot = _catSkins[static_cast<std::size_t>(c)];
    if (slot) slot->Status.IsUsing = false;
    skin->Status.IsUsing = true;
    slot = skin;
    OnSkinEquipped.Invoke(c, skin->Name);
}

void PlayerDataSO::EquipSkin(BaseSkinSO* skin) {
    if (!skin) return;
    if (skin->Type == SkinType::Cat) {
        if (auto* cat = dynamic_cast<CatSkinSO*>(skin)) EquipSkin(cat);
    } else if (auto* sprite = dynamic_cast<SpriteSkinSO*>(skin)) {
        EquipSkin(sprite);
    }
    skin->MarkAsBought();
}

void PlayerDataSO::UnlockAllSkins() {
    for (auto& s : CatUnlockOrder->inventory)
        if (s) s->Status.IsUnlocked = true;
    for (auto& s : BranchInventory->inventory)
        if (s) s->Status.IsUnlocked = true;
    for (auto& s : ThemeInventory->inventory)
        if (s) s->Status.IsUnlocked = true;
    // Both indexes go to the end of the order, so IsUnlockedAll holds at once and NextLevel
    // unlocks nothing more.
    _curUnlockedIndex = UnlockedIndex = static_cast<int>(CatUnlockOrder->Size());
    OnSkinUnlocked.Invoke();
}

void PlayerDataSO::UnlockCurrentSkins() {
    if (auto* b = NextUnlockBranch()) b->Unlock();
    if (auto* t = NextUnlockTheme()) t->Unlock();
    if (auto* c = NextUnlockCat()) c->Unlock();
    OnSkinUnlocked.Invoke();
}

// Clears the sale state of whole inventories, not just of the listed skins, before new ones are
// picked. Listeners are told last and so find the new lists.
void PlayerDataSO::ResetSaleSkins() {
    ClearSales(*BranchInventory);
    ClearSales(*CatInventory);
    ClearSales(*ThemeInventory);
    SaleCats.clear();
    SaleBranches.clear();
    SaleThemes.clear();
    SaleBranches = BranchInventory->SaleSkins(3);
    SaleCats = CatInventory->SaleSkins(3);
    SaleThemes = ThemeInventory->SaleSkins(3);
    OnDailyResetSkins.Invoke();
}

void PlayerDataSO::RecheckSaleSkins() {
    DropStaleSales(SaleCats);
    DropStaleSales(SaleBranches);
    DropStaleSales(SaleThemes);
}

// Needed before the inventories' skins are replaced, since these raw pointers do not keep a skin
// alive. The slots then stay empty until InitData, UpdateData or EquipSkin fills them.
void PlayerDataSO::ForgetCatalogueState() {
    _catSkins.fill(nullptr);
    _branchSkin = _themeSkin = nullptr;
    SaleCats.clear();
    SaleBranches.clear();
    SaleThemes.clear();
}

void PlayerDataSO::CheckRemoteConfig() {
    auto text = Korvex::FirebaseRemoteConfig::Text("booster_prices");
    if (!text) return;
    std::string error;
    ApplyBoosterPrices(*text, &error);
    if (!error.empty()) engine::Log::Error("Remote booster prices: {}", error);
}

}  // namespace Velloran
