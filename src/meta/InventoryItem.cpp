/*
 * Runs one card of the owned-skin list. SetData ties the card to a skin and picks its picture,
 * Refresh sets what shows from the skin's status flags, and Use equips the skin and has the
 * enclosing panel refresh. Until the skin is acknowledged, Update times how long the card has been
 * in view.
 */
#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/InventoryPanel.h"
#include "meta/SkinViews.h"

namespace Velloran {

void InventoryItem::Awake() {
    if (auto* b = btnUse.Get()) _useClick = b->OnClick.Subscribe([this] { Use(); });
}

void InventoryItem::OnEnable() {
    // Time counted before the card was hidden is dropped, and a card enabled before SetData shows
    // no marker.
    _newMarker.Reset();
    if (auto* ico = icoNew.Get()) ico->SetActive(_data && _data->Status.IsJustOwned);
}

void InventoryItem::SetData(BaseSkinSO* skin) {
    if (!skin) return;
    _data = skin;
    auto* image = itemImage.Get();
    auto* view = catView.Get();
    if (auto* cat = dynamic_cast<CatSkinSO*>(skin)) {
        // Each branch hides the other picture, so a card can be given a skin of another type.
        if (image) image->gameObject().SetActive(false);
        if (view) {
            view->gameObject().SetActive(true);
            SkinViews::ShowCat(*view, *cat, _catScale, {});  // a still pose until it is worn
        }
    } else if (auto* sprite = dynamic_cast<SpriteSkinSO*>(skin)) {
        if (view) view->gameObject().SetActive(false);
        if (image) {
            image->gameObject().SetActive(true);
            SkinViews::ShowThumbnail(*image, *sprite, THUMBNAIL_BOX);
        }
    }
    Refresh();
    if (auto* ico = icoPremium.Get()) ico->SetActive(skin->IsPremium);
}

void InventoryItem::Refresh() {
    if (!_data) return;
    gameObject().SetActive(_data->Status.IsOwned);
    bool using_ = _data->Status.IsUsing;
    if (auto* b = btnUse.Get()) b->gameObject().SetActive(!using_);
    if (auto* t = txtUsed.Get()) t->SetActive(using_);
}

void InventoryItem::Use() {
    if (!_data) return;
    Progress::Player().EquipSkin(_data);  // also acknowledges the skin
    if (auto* ico = icoNew.Get()) ico->SetActive(_data->Status.IsJustOwned);
    // The skin worn before needs its use button back, which is why the panel refreshes rather than
    // this card alone.
    if (auto* panel = gameObject().GetComponentInParent<InventoryPanel>())
        panel->RefreshItems();
    else
        Refresh();
    if (_data->Type == SkinType::Cat)
        if (auto* view = catView.Get()) view->SetAnimation(0, "cheer", false);
    engine::automation::Record("skin_equipped", {{"skin", _data->AssetName}});
}

void InventoryItem::Update() {
    if (!_data || !_data->Status.IsJustOwned) return;
    // With the default duration of 1, a full second of unbroken view is needed.
    if (auto* area = rect.Get(); area && _newMarker.Seen(*area, icoNew.Get(), newMarkerDuration))
        _data->MarkAsBought();
}

}  // namespace Velloran
