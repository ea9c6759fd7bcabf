#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Enums.h"
#include "data/BaseSkinSO.h"
#include "data/BoosterPackSO.h"
#include "data/ChallengeReward.h"
#include "data/Inventory.h"
#include "engine/core/Event.h"

namespace Velloran {

// The player's progress in memory: coins, levels, skin unlocks, daily counters, booster stocks and
// the skin catalogues with what is equipped. The content (catalogues, boosters, reward table) is
// filled in by LoadContent (Content.h); counters and flags are runtime state, saved as PlayerData.
// The booster and catalogue pointers are never null.
class PlayerDataSO {
public:
    PlayerDataSO();

    // Highest level and challenge level the progress holds: far beyond any player, and far enough
    // below the integer limit that level arithmetic never overflows.
    static constexpr int MAX_LEVEL = 999'999'999;
    // CurrentDay of progress that was loaded without a weekday: the next daily check resets.
    static constexpr int UNKNOWN_DAY = 7;

    int CurrentCoin = 0;
    int CurrentLevel = 0;  // level to play next (index)
    int ChallengeLevel = 0;
    int ChallengeRewardIndex = 0;
    int UnlockedLevel = 0;  // highest level won (index), -1 none
    int UnlockedIndex = 0;  // skin sets unlocked by progress
    int CurrentDay = -1;    // weekday of the last daily reset, 0 = Sunday; -1 until initialised or loaded
    int AdWatched = 0;      // free-coin ads since the last daily reset
    int MaxAd = 10;

    // Item boosters by GameMode: Boom, Cage, Prison, Ice, Clock.
    std::array<std::shared_ptr<BoosterPackSO>, GAME_MODE_COUNT> BoosterItemDatas;
    std::shared_ptr<BoosterPackSO> BoosterBranchData, BoosterUndoData, BoosterSkipData;

    static inline engine::Event<> OnSkinUnlocked;
    static inline engine::Event<const std::string&> OnBranchEquipped;     // sprite name
    static inline engine::Event<const std::string&> OnThemeEquipped;      // sprite name
    static inline engine::Event<int, const std::string&> OnSkinEquipped;  // cat index, skin name
    static inline engine::Event<> OnDailyResetSkins;

    std::shared_ptr<CatInventorySO> CatInventory, CatUnlockOrder;
    std::shared_ptr<InventorySO> BranchInventory, ThemeInventory;
    std::shared_ptr<ChallengeRewardSO> ChallengeRewards;

    std::vector<CatSkinSO*> SaleCats;
    std::vector<SpriteSkinSO*> SaleBranches, SaleThemes;

    // Where the daily reset asks for a save; the data manager sets it.
    std::function<void()> SaveRequested;

    int DisplayCoin() const { return _shownCoin; }
    void SetDisplayCoin(int value) { _shownCoin = value; }
    float DisplayCoinTarget() const { return _displayCoin; }
    bool IsUnlockedAll() const;
    bool CanWatchAd() const { return AdWatched < MaxAd; }
    std::string EquipingBranchSkin() const;
    std::string EquipingThemeSkin() const;
    CatSkinSO* NextUnlockCat() const;
    SpriteSkinSO* NextUnlockBranch() const;
    SpriteSkinSO* NextUnlockTheme() const;
    int CurUnlockedIndex() const { return _curUnlockedIndex; }
    CatSkinSO* EquippedCatSkin(int catIndex) const;
    SpriteSkinSO* EquippedBranchSkin() const { return _branchSkin; }
    SpriteSkinSO* EquippedThemeSkin() const { return _themeSkin; }

    // What the record does when it is loaded and enabled: remote prices (now and after every
    // successful fetch of the game's remote parameters), then UpdateData.
    void OnEnable();
    // Applies the remote parameter "booster_prices" when the parameters hold one.
    void CheckRemoteConfig();
    // Applies remote booster prices from a JSON object text. Stops at the first missing path or
    // non-integer value (values applied before it stay). Returns how many values were applied;
    // `error` receives the reason it stopped early, if it did.
    int ApplyBoosterPrices(std::string_view json, std::string* error = nullptr);

    void InitData();
    void UpdateData();
    std::string GetEquippingCatSkin(int catIndex) const;
    void CheckDailyReset();
    void AddCoinImmediately(int amount);
    void AddCoin(float amount);
    void MatchCoin();
    void UpdateCoin();
    // Advances the shown coin count animation; the data manager calls it every frame.
    void TickCoin(float deltaTime);
    void NextLevel();
    void NextChallenge();
    void NextChallengeReward();
    void NextSkin() { _curUnlockedIndex = UnlockedIndex; }
    void EquipDefaults();
    void EquipSkin(SpriteSkinSO* skin);
    void EquipSkin(CatSkinSO* skin);
    void EquipSkin(BaseSkinSO* skin);
    void UnlockAllSkins();
    void WatchAdReward();
    void UnlockCurrentSkins();
    void ResetSaleSkins();
    void RecheckSaleSkins();

    // Forgets the equipped skins and sale lists; called when the catalogues are replaced, so that
    // nothing points into the old ones.
    void ForgetCatalogueState();

    // The whole progress as JSON text (the save record's members plus runtime state), for tools.
    std::string ToJson() const;

private:
    std::array<CatSkinSO*, CAT_TYPE_COUNT> _catSkins{};
    SpriteSkinSO* _branchSkin = nullptr;
    SpriteSkinSO* _themeSkin = nullptr;
    int _shownCoin = 0;
    float _displayCoin = 0;
    int _curUnlockedIndex = 0;
    engine::Subscription _onRemoteFetched;
    struct CoinTween {
        bool Running = false;
        float From = 0, To = 0, Elapsed = 0;
    } _coinTweener;
};

}  // namespace Velloran
