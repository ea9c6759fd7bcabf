/*
 * Shows the skin that was just bought, whichever screen sold it. The purchase event calls SetData,
 * which dresses the panel for a cat or a flat skin and then calls Open to start the animations and
 * announce the opening. Hide stops the flare and announces the closing; the unlock cards use these
 * two events to pause and resume their cats. The component sits on a root that stays active while
 * only the child panel is toggled, so it keeps listening with nothing on screen.
 */
#include "meta/PopupCongrats.h"

#include "common/Enums.h"
#include "data/BaseSkinSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/PopupParts.h"
#include "meta/SkinViews.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

engine::Weak<PopupCongrats> g_congrats;

constexpr float CONGRATS_CAT_SCALE = 3.2f;
// Height of the cat art in its own pixels, to put the title above the cat.
constexpr float CAT_ART_HEIGHT = 140;
// The same height the title is built at; needed again because a cat shown earlier may have moved
// the title.
constexpr engine::Vec2 CONGRATS_TITLE_AT{0, 380};

}  // namespace

PopupCongrats* PopupCongrats::Instance() {
    return g_congrats.Get();
}

bool PopupCongrats::IsOpen() const {
    return panel && panel->ActiveInHierarchy();
}

void PopupCongrats::Awake() {
    g_congrats = this;
    _onJustBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO* skin) { SetData(skin); });
}

void PopupCongrats::OnDestroy() {
    _onJustBought.Reset();
    _flareTween.Kill();
    // Cleared only if it still points here, since a newer popup may have registered itself in the
    // meantime.
    if (g_congrats.Get() == this) g_congrats.Reset();
}

// The skin's type decides which class it is cast to, with no further check, so a skin of type Cat
// must really be a CatSkinSO and any other a SpriteSkinSO.
void PopupCongrats::SetData(BaseSkinSO* skin) {
    if (!skin) return;
    if (auto* p = panel.Get()) p->SetActive(true);
    auto* title = txtCongrats ? txtCongrats->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    auto* view = catView.Get();
    auto* image = itemSprite.Get();
    if (skin->Type == SkinType::Cat) {
        auto& cat = static_cast<CatSkinSO&>(*skin);
        if (image) image->gameObject().SetActive(false);
        if (view) {
            view->gameObject().SetActive(true);
            SkinViews::ShowCat(*view, cat, CONGRATS_CAT_SCALE, "cheer");
        }
        // Puts the title 90 units above the scaled art. For a size ratio of 1 that is 140 * 3.2 +
        // 90 = 538.
        if (title) title->SetAnchoredPosition({0, CAT_ART_HEIGHT * CONGRATS_CAT_SCALE * cat.SizeRatio + 90});
    } else {
        if (view) view->gameObject().SetActive(false);
        if (image) {
            image->gameObject().SetActive(true);
            SkinViews::ShowThumbnail(*image, static_cast<SpriteSkinSO&>(*skin),
                                     {THUMBNAIL_SIZE, THUMBNAIL_SIZE});
        }
        if (title) title->SetAnchoredPosition(CONGRATS_TITLE_AT);
    }
    // Must come before Open, which starts the flare's loop only if the flare is active.
    if (auto* flare = vfxFlare.Get()) flare->gameObject().SetActive(skin->Type == SkinType::Cat);
    Open();
    engine::automation::Record("congrats", {{"skin", skin->AssetName}});
}

// Title and button restart from zero scale, so a second purchase replays the entrance. The
// button's delay of 0.5 s lets the title finish first, and everything is in place after 1 s.
void PopupCongrats::Open() {
    if (auto* text = txtCongrats.Get()) {
        auto& t = text->gameObject().transform();
        engine::Tweens::Kill(t);
        t.SetLocalScale(0.0f);
        engine::Tweens::Scale(t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    }
    if (auto* button = btnOK.Get()) {
        auto& t = button->gameObject().transform();
        engine::Tweens::Kill(t);
        t.SetLocalScale(0.0f);
        engine::Tweens::Scale(t, 1.0f, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::OutBack);
    }
    _flareTween.Kill();
    if (auto* flare = vfxFlare.Get(); flare && flare->gameObject().ActiveSelf()) {
        auto& t = flare->gameObject().transform();
        // A killed loop can stop at any point, so scale and alpha go back to their starting values
        // before the next one begins.
        t.SetLocalScale(1.0f);
        flare->SetAlpha(1);
        auto seq = engine::Tweens::NewSequence();
        // These callbacks hold a bare pointer to the flare, so the tween must not outlive it; Hide
        // and OnDestroy both kill it.
        seq.Append(engine::Tweens::Fade(
                       flare, [flare] { return flare->GetColor(); },
                       [flare](engine::Color c) { flare->SetColor(c); }, 0.5f, 1.0f)
                       .SetEase(engine::Ease::InQuad));
        seq.Join(engine::Tweens::Scale(t, 1.5f, 1.0f).SetEase(engine::Ease::InQuad));
        // Endless and back and forth: in one second the flare grows to 1.5 and fades to half, and
        // in the next it returns.
        seq.SetLoops(-1, engine::LoopType::Yoyo).SetTarget(&flare->gameObject());
        _flareTween = seq;
    }
    OnBuySkinSuccessPopupOpened.Invoke();
}

void PopupCongrats::Hide() {
    // Without this check, a call on a closed popup would raise the hidden event with no opening
    // before it.
    if (!IsOpen()) return;
    _flareTween.Kill();
    if (auto* text = txtCongrats.Get()) text->gameObject().transform().SetLocalScale(1.0f);
    if (auto* button = btnOK.Get()) button->gameObject().transform().SetLocalScale(1.0f);
    if (auto* p = panel.Get()) p->SetActive(false);
    OnBuySkinSuccessPopupHidden.Invoke();
}

PopupCongrats* BuildPopupCongrats() {
    int layer = static_cast<int>(SortingLayer::Popup);
    constexpr int ORDER = 30;  // above the level-end popups and the small popups
    auto* root = engine::GameObject::Create("PopupCongrats", nullptr, false);
    auto* canvas = UiKit::MakeCanvas(root, layer, ORDER);
    canvas->MatchWidthOrHeight = 0;
    auto* popup = root->AddComponent<PopupCongrats>();
    auto* panel = UiKit::StretchNode(&root->transform(), "panel", false);
    auto& p = panel->transform();
    UiKit::Filler(&p, "Dim", {0, 0, 0, 0.75f});
    auto* flare = UiKit::Picture(&p, "vfxFlare", "ui/flare", {{0.5f, 0.5f}, {0, 100}, {1000, 1000}});
    auto* spot = UiKit::Node(&p, "catSpot", {{0.5f, 0.5f}, {0, -150}, {10, 10}});
    auto* item = UiKit::Picture(
        &spot->transform(), "itemSprite", "",
        {{0.5f, 0.5f}, {0, 90}, {PopupCongrats::THUMBNAIL_SIZE, PopupCongrats::THUMBNAIL_SIZE}});
    // One order above the canvas, 31 against 30, so the cat draws in front of the dim and the
    // flare.
    auto* view = SkinViews::MakeCatView(&spot->transform(), "catView", layer, ORDER + 1);
    auto* title = UiKit::Label(&spot->transform(), "txtCongrats", "Congratulations!", 110,
                               {{0.5f, 0.5f}, {0, 380}, {1200, 160}}, PopupParts::TEXT_LIGHT);
    auto* ok = UiKit::MakeButton(&p, "btnOK", "ui/button_green", {{0.5f, 0.5f}, {0, -560}, {420, 150}}, "OK");
    popup->panel = panel;
    popup->vfxFlare = flare;
    popup->txtCongrats = title;
    popup->itemSprite = item;
    popup->catView = view;
    popup->btnOK = ok;
    PopupParts::OnClick(ok, popup, &PopupCongrats::Hide);
    // The root goes live only after every handle is set. The panel itself waits for the first
    // purchase.
    root->SetActive(true);
    return popup;
}

}  // namespace Velloran
