/*
 * Builds the coin shop's booster grid and sells from it. CoinShopHandler::Awake creates the
 * entries through boosterShopItemTemplate; each entry keeps a shared BoosterPackSO and two flags
 * that choose between its pack and single values. Refresh redraws an entry from that state, so
 * SetData, SetPremiumBg and enabling may come in a different order with the same result. A press
 * on btnBuy reaches Buy, which takes the coins first and raises the stock only if that worked.
 */
#include "meta/BoosterShopItem.h"

#include <cmath>

#include "core/Progress.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "meta/CoinSpending.h"
#include "meta/PopupBooster.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/SDKManager.h"

namespace Velloran {

std::string BoosterShopItem::Label(const std::string& shopName, bool isPack) {
    if (!isPack) return "x1 " + shopName;
    std::string label = "x3 " + shopName;
    if (shopName == "Undo" || shopName == "Skip") return label;
    return label + (shopName == "Branch" ? "es" : " ");
}

void BoosterShopItem::Awake() {
    if (auto* b = btnBuy.Get()) _buy = b->OnClick.Subscribe([this] { Buy(); });
}

void BoosterShopItem::OnDestroy() {
    _buy.Reset();
}

void BoosterShopItem::SetData(std::shared_ptr<BoosterPackSO> data, bool isPack) {
    _data = std::move(data);
    _isPack = isPack;
    Refresh();
}

void BoosterShopItem::SetPremiumBg() {
    _premium = true;
    Refresh();
}

void BoosterShopItem::Refresh() {
    // The premium background outranks the other two, so the flags switch on one of the three. This
    // comes before the data check because an entry can be enabled before SetData has filled it.
    if (auto* bg = bgPack.Get()) bg->SetActive(_isPack && !_premium);
    if (auto* bg = bgNormal.Get()) bg->SetActive(!_isPack && !_premium);
    if (auto* bg = bgPremium.Get()) bg->SetActive(_premium);
    if (!_data) return;
    if (auto* icon = item.Get()) {
        ShowBoosterPicture(icon, _isPack ? _data->Pack : _data->Single);
        icon->transform().SetLocalScale(_isPack ? 1.0f : 0.7f);
    }
    if (auto* t = txtName.Get()) t->SetText(Label(_data->ShopName, _isPack));
    if (auto* t = txtPrice.Get()) t->SetText(std::to_string(_isPack ? _data->PricePack : _data->PriceSingle));
    if (auto* t = txtSaleOff.Get()) {
        t->SetText(std::to_string(_data->PackDiscount()) + "%");
        if (auto* tag = t->gameObject().Parent()) tag->SetActive(_isPack);
    }
}

void BoosterShopItem::Buy() {
    if (!_data) return;
    int price = _isPack ? _data->PricePack : _data->PriceSingle;
    // When this returns false the notice has been raised and the balance left alone, so the
    // purchase stops here with the stock unchanged.
    if (!SpendCoins(price, "booster", _data->LogName())) return;
    EventTracking::EarnVirtualCurrency("booster_" + _data->LogName(), _isPack ? 3 : 1,
                                       SDKManager::Instance()->LastScreen, "", "");
    int count = _isPack ? _data->NumPack : _data->NumSingle;
    _data->UsageNumber += count;
    AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_BUY_COINS, AudioManager::SoundType::SFX,
                                        false);
    RecordBoosterBought(*_data, count, _isPack ? "shop_pack" : "shop_single");
    // Listeners run last, when the stock already includes the purchase. The icon can be null here.
    OnBoosterShopItemBought.Invoke(item.Get());
}

void CoinShopHandler::Awake() {
    auto& player = Progress::Player();
    const std::array<std::shared_ptr<BoosterPackSO>, 3> moves{player.BoosterBranchData,
                                                              player.BoosterUndoData, player.BoosterSkipData};
    // _count decides each entry's cell, so the order of these four loops is the order on screen:
    // packs before singles, with the premium packs on top.
    for (auto& b : moves) Add(b, true, true);
    for (auto& b : player.BoosterItemDatas) Add(b, true, false);
    for (auto& b : moves) Add(b, false, false);
    for (auto& b : player.BoosterItemDatas) Add(b, false, false);
    if (auto* panel = boosterPanel.Get()) {
        // The cast keeps the division in floating point so that a part-filled row counts: 14
        // entries give ceil(4.67) = 5 rows and a height of 2005, where integer division would stop
        // at 4.
        float rows = std::ceil(static_cast<float>(_count) / COLUMNS);
        float height = rows * ROW_HEIGHT;
        if (auto* scroll = panel->gameObject().GetComponentInParent<engine::ScrollView>())
            scroll->SetContentHeight(height);
        else
            panel->SetSizeDelta({panel->SizeDelta().x, height});
    }
}

void CoinShopHandler::OnEnable() {
    if (auto* panel = boosterPanel.Get())
        if (auto* scroll = panel->gameObject().GetComponentInParent<engine::ScrollView>())
            scroll->ScrollToTop();
}

void CoinShopHandler::Add(std::shared_ptr<BoosterPackSO> data, bool isPack, bool premium) {
    auto* panel = boosterPanel.Get();
    // A skipped booster leaves _count as it was, so the grid closes up without a gap.
    if (!panel || !data || !boosterShopItemTemplate) return;
    BoosterShopItem* entry = boosterShopItemTemplate(&panel->transform());
    if (!entry) return;
    // Rows of three from the panel's top, centred across its width.
    int column = _count % COLUMNS;
    int row = _count / COLUMNS;
    if (auto* rect = entry->gameObject().GetComponent<engine::RectTransform>()) {
        float cellWidth = rect->SizeDelta().x + 20;
        rect->SetAnchor({0.5f, 1});
        // Column 1 sits on the centre line and row 0 half a row below the top. With entries 300
        // wide the cell is 320, so entry 5 (column 2, row 1) lands at x = 320, y = -1.5 * 401 =
        // -601.5.
        rect->SetAnchoredPosition(
            {(static_cast<float>(column) - 1) * cellWidth, -(static_cast<float>(row) + 0.5f) * ROW_HEIGHT});
    }
    entry->SetData(std::move(data), isPack);
    if (premium) entry->SetPremiumBg();
    ++_count;
}

}  // namespace Velloran
