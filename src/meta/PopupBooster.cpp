/*
 * Sells boosters for coins and grants them for watched videos. UpdateData sets the record that the
 * popup shows and that Buy and WatchAd act on, so it comes before them; without a record they do
 * nothing. Both paths raise the record's stock first and then send OnBoosterBought with the place
 * the icons start from. Video progress is kept on the record, not in the popup, so it carries on
 * across openings.
 */
#include "meta/PopupBooster.h"

#include <string>

#include "core/Progress.h"
#include "data/BoosterPackSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/CoinSpending.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/EventTracking.h"
#include "shell/IngameNotify.h"
#include "shell/SDKManager.h"

namespace Velloran {

void ShowBoosterPicture(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetNativeSize();
}

void RecordBoosterBought(const BoosterPackSO& data, int count, const char* source) {
    engine::automation::Record(
        "booster_bought",
        {{"name", data.LogName()}, {"count", count}, {"source", source}, {"usageNumber", data.UsageNumber}});
}

void PopupBooster::Awake() {
    if (auto* b = btnAd.Get()) _ad = b->OnClick.Subscribe([this] { WatchAd(); });
    if (auto* b = btnSingle.Get()) _single = b->OnClick.Subscribe([this] { BuySingle(); });
    if (auto* b = btnPack.Get()) _pack = b->OnClick.Subscribe([this] { BuyPack(); });
}

void PopupBooster::OnDestroy() {
    _ad.Reset();
    _single.Reset();
    _pack.Reset();
}

void PopupBooster::UpdateData(const std::shared_ptr<BoosterPackSO>& data) {
    // A null record is stored too, which turns off buying and videos but leaves the old pictures
    // and texts.
    _curBoosterData = data;
    if (!data) return;
    ShowBoosterPicture(imgThumb.Get(), data->Single);
    ShowBoosterPicture(imgSingle1.Get(), data->Single);
    ShowBoosterPicture(imgSingle2.Get(), data->Single);
    ShowBoosterPicture(imgPack.Get(), data->Pack);
    if (auto* t = txtName.Get()) t->SetText(data->Name);
    RefreshAds();
    if (auto* t = txtPriceSingle.Get()) t->SetText(std::to_string(data->PriceSingle));
    if (auto* t = txtPricePack.Get()) t->SetText(std::to_string(data->PricePack));
    if (auto* t = txtSaleOff.Get()) t->SetText(std::to_string(data->PackDiscount()) + "%");
}

void PopupBooster::RefreshAds() {
    if (!_curBoosterData) return;
    if (auto* t = txtAds.Get())
        t->SetText(std::to_string(_curBoosterData->AdWatched) + "/" + std::to_string(_curBoosterData->AdMax));
}

void PopupBooster::Show() {
    SDKManager::Instance()->LogScreenView("PopupBooster");
    gameObject().SetActive(true);
    if (auto* b = board.Get()) PopIn(*b);
    if (auto* bar = coinBar.Get()) bar->SetActive(true);
}

void PopupBooster::Hide() {
    if (auto* bar = coinBar.Get()) bar->SetActive(false);
    gameObject().SetActive(false);
    Progress::SaveGame();
}

void PopupBooster::Buy(bool pack) {
    // The local copy keeps the record alive and the same through the calls below, even if a
    // listener changes the popup's current one.
    auto data = _curBoosterData;
    if (!data) return;
    int price = pack ? data->PricePack : data->PriceSingle;
    // Nothing is granted unless the coins were spent.
    if (!SpendCoins(price, "booster", data->LogName())) return;
    int count = pack ? data->NumPack : data->NumSingle;
    // The stock is raised before the event goes out, so listeners already see the new number.
    data->UsageNumber += count;
    RecordBoosterBought(*data, count, pack ? "popup_pack" : "popup_single");
    // The icons start from the picture of what was bought, or from the popup itself if that
    // picture is gone.
    auto* from = pack ? imgPack.Get() : imgSingle2.Get();
    OnBoosterBought.Invoke(data, from ? from->transform().Position() : transform().Position(), count);
}

void PopupBooster::WatchAd() {
    auto data = _curBoosterData;
    if (!data || !IngameNotify::CheckVideoLoaded()) return;
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (!ads) return;
    EventTracking::LogEventAppflyerShowVideoBooster();
    EventTracking::LogEventShowClaimProgress("get_booster");
    // The video can outlast the popup, hence the weak handle; the record is held by the callback
    // and stays valid.
    engine::Weak<PopupBooster> self(this);
    ads->ShowVideoAds(
        [self, data] {
            // The reward counts even when the popup has gone in the meantime.
            if (auto* popup = self.Get())
                popup->ReceiveAdReward(data, 1);
            else
                CountAdWatched(*data, 1);
        },
        "get_booster", {LogParameter("reward_booster", data->LogName())});
}

bool PopupBooster::CountAdWatched(BoosterPackSO& data, int amount) {
    data.AdWatched += amount;
    // With AdMax 3 and 2 watched, one more ad reaches 3, sets the count back to 0 and grants
    // NumSingle boosters. Any surplus above AdMax is not carried over.
    if (data.AdWatched < data.AdMax) return false;
    data.AdWatched = 0;
    data.UsageNumber += data.NumSingle;
    RecordBoosterBought(data, data.NumSingle, "ad");
    return true;
}

void PopupBooster::ReceiveAdReward(const std::shared_ptr<BoosterPackSO>& data, int amount) {
    if (!data) return;
    if (CountAdWatched(*data, amount)) {
        auto* from = imgSingle1.Get();
        OnBoosterBought.Invoke(data, from ? from->transform().Position() : transform().Position(),
                               data->NumSingle);
    }
    // The label is redrawn only if the popup still shows the booster the video was for.
    if (data == _curBoosterData) RefreshAds();
}

}  // namespace Velloran
