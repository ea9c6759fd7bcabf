#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "shell/Popup.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class RectTransform;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

class BaseSkinSO;
class CatSkinSO;
class CoinBarPopup;
class PlayerDataSO;
class PopupMgr;
class SpriteSkinSO;
struct Reward;

// One newly unlocked skin on the completion popup, buyable on the spot.
class ItemUnlockPanel : public engine::Component {
public:
    engine::Weak<engine::GameObject> itemInfoPanel;
    engine::Weak<engine::Image> itemImage;
    engine::Weak<engine::SkeletonAnimation> catView;
    engine::Weak<engine::Button> btnBuy;
    engine::Weak<engine::Text> txtPrice;
    engine::Weak<engine::GameObject> icoTicked;

    static constexpr float THUMBNAIL_SIZE = 220;

    void SetData(SpriteSkinSO* skin);
    void SetData(CatSkinSO* skin);
    void HideInfo();
    void ClickBuy();
    // Takes the coins (never below zero), counts the shown balance down and logs the spend; false
    // with the not-enough-coins notice when the balance is short.
    bool BuyWithPrice(int amount);
    void PauseAnimation();
    void ContinueAnimation();

    BaseSkinSO* Skin() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowOwned(bool owned);
    void ShowPrice(const BaseSkinSO& skin);

    PlayerDataSO* _playerData = nullptr;
    engine::Vec2 _anchoredPosition;
    SpriteSkinSO* _data = nullptr;
    CatSkinSO* _catData = nullptr;
    float _catScale = 1.6f;
    engine::Subscription _onJustBought, _onCongratsOpened, _onCongratsHidden;
};

// The three skins a completed set unlocks, with a video that doubles the set's 50 coins; collecting
// sends them to the shop button and starts the next level.
class PopupComplete : public engine::Component, public IPopupAnimator {
public:
    engine::Weak<CoinBarPopup> coinBar;
    engine::Weak<engine::RectTransform> coinIcon;  // where the burst coins land
    engine::Weak<engine::Button> btnNext;
    engine::Weak<ItemUnlockPanel> shopCat, shopBranch, shopTheme;
    engine::Weak<engine::GameObject> coinPanel;
    engine::Weak<engine::Button> btnReward;
    engine::Weak<engine::GameObject> shopBtn;
    engine::Weak<engine::ParticleSystem> psBoosterEffect;

    static inline engine::Event<> OnSkinUnlockedInShop;

    static constexpr int COMPLETE_REWARD = 100;
    static constexpr int COLLECT_COINS = 5;

    // The open completion popup, or null.
    static PopupComplete* Current();

    void Show() override;
    void Hide() override;
    void Collect();
    void Next();
    void PlayEffectShopButton();
    void ReceiveReward(const Reward& reward);

    void ClickReward();
    void ClickNext();

protected:
    void Awake() override;

private:
    engine::Routine ShowNextRoutine();
    engine::Routine CollectRoutine();
    engine::GameObject* ShopTarget();

    PlayerDataSO* _playerData = nullptr;
    engine::Weak<engine::RectTransform> _rectTransform;
    std::array<engine::Weak<ItemUnlockPanel>, 3> _shopPanels;
    float _waitToProceed = 2;
};

// Builds the completion popup under the popup manager's layer and hands it to the manager.
void BuildPopupComplete(PopupMgr& mgr);

}  // namespace Velloran
