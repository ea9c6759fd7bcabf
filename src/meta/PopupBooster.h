#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "shell/Popup.h"
#include "shell/PopupMgr.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Velloran {

class BoosterPackSO;

// The popup a booster button opens when its stock is empty: one booster for coins, a pack of them
// for fewer coins each, or one for a run of rewarded videos.
class PopupBooster : public engine::Component, public IBoosterPopup, public IPopupAnimator {
public:
    engine::Weak<engine::GameObject> board, coinBar;
    engine::Weak<engine::Image> imgThumb, imgSingle1, imgSingle2, imgPack;
    engine::Weak<engine::Text> txtName, txtAds, txtPriceSingle, txtPricePack, txtSaleOff;
    engine::Weak<engine::Button> btnAd, btnSingle, btnPack;

    // Boosters granted here: the record, the world point their icons start from, how many.
    static inline engine::Event<std::shared_ptr<BoosterPackSO>, engine::Vec3, int> OnBoosterBought;

    void UpdateData(const std::shared_ptr<BoosterPackSO>& data) override;
    void Show() override;
    void Hide() override;

    void BuySingle() { Buy(false); }
    void BuyPack() { Buy(true); }
    void WatchAd();
    // A rewarded video for `data` paid out `amount` ads.
    void ReceiveAdReward(const std::shared_ptr<BoosterPackSO>& data, int amount);
    // Counts watched ads towards the next free booster; true when this one granted it.
    static bool CountAdWatched(BoosterPackSO& data, int amount);

    const std::shared_ptr<BoosterPackSO>& Current() const { return _curBoosterData; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Buy(bool pack);
    void RefreshAds();

    std::shared_ptr<BoosterPackSO> _curBoosterData;
    engine::Subscription _ad, _single, _pack;
};

// Shows a booster picture on an image at the picture's own size.
void ShowBoosterPicture(engine::Image* image, const std::string& sprite);

// Records what a purchase or reward added, for the automation driver ("booster_bought").
void RecordBoosterBought(const BoosterPackSO& data, int count, const char* source);

}  // namespace Velloran
