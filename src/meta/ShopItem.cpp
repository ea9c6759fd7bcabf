/*
 * Keeps a shop card in step with the skin it shows. SetData binds the skin, dresses the preview
 * and listens for price changes; Recheck then derives buttons, marks and tints from the skin's
 * status whenever the card is enabled or its skin is bought. Buy takes the coins, then marks the
 * skin bought and equips it. Deal cards reuse all of this and switch between an offer and an empty
 * slot, with SetData expected before SaleOff.
 */
#include "meta/ShopItem.h"

#include <string>

#include "common/Enums.h"
#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/CoinSpending.h"
#include "meta/SkinViews.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

void SetShown(const engine::Weak<engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// A locked cat shows as a dark outline of itself, a locked picture dimmed.
constexpr engine::Color LOCKED_CAT_TINT{0.22f, 0.2f, 0.26f, 1};
constexpr engine::Color LOCKED_PICTURE_TINT{0.5f, 0.48f, 0.55f, 1};

}  // namespace

// ---- a catalogue card --------------------------------------------------------------------------

void ShopItem::Awake() {
    // Called for its side effect: it caches the preview's as-built scale, the base that DressCat
    // is given for each cat.
    CatScale();
    if (auto* b = btnBuy.Get()) _buy = b->OnClick.Subscribe([this] { Buy(); });
    if (auto* b = btnCard.Get()) _card = b->OnClick.Subscribe([this] { OnClickCard(); });
    // The event is shared by all skins, so the asset name picks out this card's own. A skin bought
    // on one card thereby also updates another card that shows it.
    _onJustBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO* bought) {
        if (bought && _data && bought->AssetName == _data->AssetName) Recheck();
    });
}

// The handlers capture a bare this, so none may outlive the card.
void ShopItem::OnDestroy() {
    _onJustBought.Reset();
    _onSaleOff.Reset();
    _buy.Reset();
    _card.Reset();
    _showTween.Kill();
}

void ShopItem::SetData(BaseSkinSO* skin) {
    if (!skin) return;
    // The card may be bound to another skin before, whose price changes must no longer reach it.
    _onSaleOff.Reset();
    _onSaleOff = skin->OnSaleOff.Subscribe([this] { UpdatePrice(); });
    _data = skin;
    _newMarker.Reset();
    // Cards are found by the skin they show (the automation's press, the inventory's look-ups).
    gameObject().SetName(skin->AssetName);
    if (skin->Type == SkinType::Cat)
        ShowCatPreview();
    else
        ShowSpritePreview();
    SetShown(icoPremium, skin->IsPremium);
    if (auto* frame = imgFrame.Get()) frame->SetSprite(skin->IsPremium ? framePremium : frameNormal);
    // ShowOwnership shows the buy button for any skin not owned, so a locked one has to hide it
    // again afterwards.
    if (!skin->Status.IsUnlocked) {
        if (auto* b = btnBuy.Get()) b->gameObject().SetActive(false);
        SetShown(panelLocked, true);
    }
}

void ShopItem::ShowCatPreview() {
    auto* view = catView.Get();
    if (auto* image = itemImage.Get()) image->gameObject().SetActive(false);
    if (view) {
        const auto& cat = static_cast<const CatSkinSO&>(*_data);
        SkinViews::DressCat(*view, cat, CatScale());
        // Clearing the tracks stops the animation but leaves the skeleton in its last pose, hence
        // the reset to the setup pose.
        view->State().ClearTracks();
        view->GetSkeleton().SetToSetupPose();
    }
    ShowOwnership();
    RevealLater();
}

float ShopItem::CatScale() {
    // The preview's scale as built, read once: each skin's size ratio multiplies it.
    if (_catScale < 0) {
        _catScale = 1;
        if (auto* view = catView.Get())
            if (auto* anchor = view->gameObject().GetComponent<UiWorldAnchor>()) _catScale = anchor->Scale;
    }
    return _catScale;
}

void ShopItem::ShowSpritePreview() {
    if (auto* view = catView.Get()) view->gameObject().SetActive(false);
    if (auto* image = itemImage.Get()) {
        image->gameObject().SetActive(true);
        SkinViews::ShowThumbnail(*image, static_cast<const SpriteSkinSO&>(*_data),
                                 {thumbnailSize, thumbnailSize});
    }
    ShowOwnership();
}

void ShopItem::ShowOwnership() {
    bool owned = _data->Status.IsOwned;
    if (auto* b = btnBuy.Get()) b->gameObject().SetActive(!owned);
    UpdatePrice();
    SetShown(icoOwned, owned);
}

// The preview pops up a moment after the card shows, so a tab opens without every cat at once.
void ShopItem::RevealLater() {
    // Sprite skins stop here, or the delayed call would bring back the cat view that
    // ShowSpritePreview has hidden.
    auto* view = catView.Get();
    if (!view || !_data || _data->Type != SkinType::Cat) return;
    view->gameObject().SetActive(false);
    // Rebinding or re-enabling the card within the delay restarts the wait instead of leaving two
    // reveals pending.
    _showTween.Kill();
    engine::Weak<engine::SkeletonAnimation> weak(view);
    _showTween = engine::Tweens::DelayedCall(
                     REVEAL_DELAY,
                     [weak] {
                         if (auto* v = weak.Get()) v->gameObject().SetActive(true);
                     },
                     true)
                     .SetTarget(&gameObject());
}

void ShopItem::UpdatePrice() {
    if (auto* t = txtPrice.Get(); t && _data) t->SetText(std::to_string(_data->RealPrice()));
}

void ShopItem::SetUnlockLevel(int level) {
    // Level 12 gives "等级12解锁"; zero or less clears the label.
    if (auto* t = txtLevelUnlock.Get()) {
        t->SetText(level > 0 ? "等级" + std::to_string(level) + "解锁" : std::string());
    }
}

bool ShopItem::IsOwned() const {
    return _data && _data->Status.IsOwned;
}

bool ShopItem::IsSaleOff() const {
    return _data && _data->SaleStatus.IsOnSale;
}

void ShopItem::OnEnable() {
    if (!_data) return;
    Recheck();
    SetShown(icoNew, _data->Status.IsJustUnlocked);
    _newMarker.Reset();
    if (_data->Type == SkinType::Cat) RevealLater();
}

// Ownership outranks the lock: an owned skin counts as open even if it was never unlocked, so it
// gets the owned mark and full colour with no lock panel. Unlocked but not owned shows the buy
// button, and neither shows the lock and the dark tint.
void ShopItem::Recheck() {
    if (!_data) return;
    const auto& status = _data->Status;
    bool buyable = status.IsUnlocked && !status.IsOwned;
    if (auto* b = btnBuy.Get()) {
        b->gameObject().SetActive(buyable);
        b->SetInteractable(buyable);
    }
    SetShown(panelLocked, !status.IsUnlocked && !status.IsOwned);
    SetShown(icoOwned, status.IsOwned);
    bool open = status.IsUnlocked || status.IsOwned;
    if (auto* view = catView.Get()) view->SetColor(open ? engine::Color::White() : LOCKED_CAT_TINT);
    if (auto* image = itemImage.Get()) image->SetColor(open ? engine::Color::White() : LOCKED_PICTURE_TINT);
}

void ShopItem::Update() {
    if (!_data || !_data->Status.IsJustUnlocked) return;
    if (auto* item = panelItem.Get(); item && !item->ActiveSelf()) return;  // a coming-soon slot
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    // Once the marker counts as seen, MarkAsSeen is called on the skin itself, not just on this
    // card. SetData and OnEnable reset the timer.
    if (rect && _newMarker.Seen(*rect, icoNew.Get(), newMarkerDuration)) _data->MarkAsSeen();
}

void ShopItem::Buy() {
    auto* skin = _data;
    if (!skin) return;
    std::string kind = LowerCase(std::string(ToString(skin->Type)));
    // Payment comes first: if the coins are refused, nothing is bought or equipped.
    if (!SpendCoinsOnSkin(skin->RealPrice(), kind, *skin)) return;
    skin->Buy();
    auto& player = Progress::Player();
    if (skin->Type == SkinType::Cat) {
        // The skin's type decides both the cast and the EquipSkin overload, so the two must agree.
        player.EquipSkin(static_cast<CatSkinSO*>(skin));
        if (auto* view = catView.Get()) view->SetAnimation(0, CHEER_ANIMATION, false);
    } else {
        player.EquipSkin(static_cast<SpriteSkinSO*>(skin));
    }
    ShowBought();
}

void ShopItem::ShowBought() {
    // Only blocks a second tap; hiding the button is left to Recheck.
    if (auto* b = btnBuy.Get()) b->SetInteractable(false);
    SetShown(icoNew, false);
    SetShown(icoOwned, true);
}

void ShopItem::OnClickCard() {
    if (IsOwned()) OnInventoryOpened.Invoke();
}

// ---- a deal card -------------------------------------------------------------------------------

void ShopItemSale::UpdatePrice() {
    // Price and discount refresh together, both from SetData and on a sale change. The cast drops
    // any fraction of the percentage.
    ShopItem::UpdatePrice();
    if (auto* t = txtSaleRatio.Get(); t && _data)
        t->SetText(std::to_string(static_cast<int>(_data->SaleStatus.SalePercentage)) + "%");
}

// The new name takes the slot out of look-ups by asset name until SetData names it again. The old
// skin stays bound, but with panelItem hidden Update won't count it as seen.
void ShopItemSale::ComingSoon() {
    _comingSoon = true;
    gameObject().SetName(COMING_SOON_NAME);
    SetShown(panelItem, false);
    if (auto* b = btnBuy.Get()) b->gameObject().SetActive(false);
    SetShown(panelSaleOff, false);
    SetShown(icoOwned, false);
    SetShown(panelComingSoon, true);
}

// Call after SetData, which clears the cat's tracks and would drop the looping animation started
// here.
void ShopItemSale::SaleOff() {
    _comingSoon = false;
    SetShown(panelItem, true);
    SetShown(panelSaleOff, true);
    if (auto* b = btnBuy.Get()) {
        b->gameObject().SetActive(true);
        b->SetInteractable(true);
    }
    SetShown(panelComingSoon, false);
    if (_data && _data->Type == SkinType::Cat)
        if (auto* view = catView.Get())
            view->SetAnimation(0, static_cast<const CatSkinSO&>(*_data).CompleteAnimName, true);
    // Must come last: it overrides the button enabled above, so a deal the player already owns
    // ends up without one.
    Recheck();
}

}  // namespace Velloran
