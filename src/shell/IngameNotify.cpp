/*
 * Shows one short notice at a time on a panel that pops in, holds, then falls and fades. The
 * public Throw methods choose the text and pass it to the private Throw, which resets the panel
 * and starts the tween sequence, building it on first use and restarting it afterwards. Awake must
 * have measured the panel's resting scale and height before that, since both the reset and the
 * sequence start from them.
 */
#include "shell/IngameNotify.h"

#include "core/Sounds.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

// The animated element: the text's backdrop, which carries the text.
engine::GameObject* Panel(const engine::Weak<engine::Text>& text) {
    // Falls back to the text's own object when it has no parent, so the result is null only when
    // there is no text.
    auto* t = text.Get();
    if (!t) return nullptr;
    auto* parent = t->gameObject().Parent();
    return parent ? parent : &t->gameObject();
}

}  // namespace

void IngameNotify::Awake() {
    instance = this;
    OnThrowNotEnoughCoin = [this] { ThrowNotEnoughCoin(); };
    // The resting values are read before anything animates; later the scale may be 0 and the
    // height partway down. With no rect the height stays 0.
    if (auto* panel = Panel(txtNotification)) {
        _orgScale = panel->transform().LocalScale().x;
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) _orgY = rect->AnchoredPosition().y;
        panel->SetActive(false);
    }
}

void IngameNotify::OnDestroy() {
    // A newer notice may have taken over the static pointer and the callback; an older one going
    // away must not clear them. The callback captures this object, so it has to go with its owner.
    if (instance != this) return;
    instance = nullptr;
    OnThrowNotEnoughCoin = nullptr;
}

void IngameNotify::ThrowIsComingSoon() {
    Throw("Coming Soon!");
}
void IngameNotify::ThrowChallengeLocked() {
    Throw("Unlock At Level 10");
}
void IngameNotify::ThrowNoAdAvailable() {
    Throw(strNoVideo_);
}
void IngameNotify::ThrowNotEnoughCoin() {
    Throw("鱼币不足！");
}
void IngameNotify::ThrowNoInternetConnection() {
    Throw(strNoInternet_);
}
void IngameNotify::ThrowSomethingWentWrong() {
    Throw("something went wrong!");
}

// With the constants as set, the pop runs from 0 to 0.2 s, the hold lasts to 0.5 s, and the fall
// and fade run together to 1.0 s, when the panel is switched off. The steps hold weak references,
// so a panel destroyed midway is skipped.
void IngameNotify::BuildSequence() {
    auto* panel = Panel(txtNotification);
    if (!panel) return;
    engine::Weak<engine::GameObject> weak(panel);
    auto* rect = panel->GetComponent<engine::RectTransform>();
    engine::Weak<engine::RectTransform> weakRect(rect);
    float scale = _orgScale;
    auto pop = engine::Tweens::Float(0, scale, POP_DURATION, [weak](float s) {
                   if (auto* p = weak.Get()) p->transform().SetLocalScale(s);
               }).SetEase(engine::Ease::OutBack);
    auto fall = engine::Tweens::Float(_orgY, FALL_TO_Y, FALL_DURATION, [weakRect](float y) {
                    if (auto* r = weakRect.Get()) r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                }).SetEase(engine::Ease::InQuad);
    auto fade = engine::Tweens::Float(1, 0, FALL_DURATION, [weak](float a) {
                    if (auto* p = weak.Get())
                        if (auto* group = p->GetComponent<engine::CanvasGroup>()) group->Alpha = a;
                }).SetEase(engine::Ease::InQuad);
    _sequenceTxtNotify = engine::Tweens::NewSequence()
                             .Append(pop)
                             .AppendInterval(HOLD)
                             .Append(fall)
                             .Join(fade)
                             .OnComplete([weak] {
                                 if (auto* p = weak.Get()) p->SetActive(false);
                             })
                             .SetTarget(&gameObject())
                             .SetAutoKill(false);
}

void IngameNotify::Throw(const std::string& text) {
    auto* label = txtNotification.Get();
    if (label) {
        auto* panel = Panel(txtNotification);
        // Needed each time, because the previous run ended by switching the panel off. The panel
        // cannot be null here, as the label exists.
        panel->SetActive(true);
        label->SetText(text);
        // From the start on this very frame: no glimpse of the old notice where it had got to.
        panel->transform().SetLocalScale(0);
        if (auto* rect = panel->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, _orgY});
        // The last run left the alpha at 0, or somewhere on the way there.
        if (auto* group = panel->GetComponent<engine::CanvasGroup>()) group->Alpha = 1;
        if (!_sequenceTxtNotify.IsActive()) {
            BuildSequence();
        } else {
            _sequenceTxtNotify.Restart();
        }
    }
    // Recorded and sounded even when there is no label to show the text on.
    engine::automation::Record("notice", {{"text", text}});
    PlaySfx(AudioManager::SoundID::SFX_NOTIFY_NOTENOUGHCOIN);
}

std::string IngameNotify::Showing() const {
    auto* label = txtNotification.Get();
    // Asks about the whole hierarchy, since the animation switches off the panel and not the label
    // itself.
    if (!label || !label->gameObject().ActiveInHierarchy()) return {};
    return label->GetText();
}

bool IngameNotify::CheckVideoLoaded() {
    // A missing ads manager is treated like a video that is not ready. With no notice in the scene
    // the answer is still false, just without a message.
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (ads && ads->IsVideoAdsReady()) return true;
    if (instance) instance->ThrowNoAdAvailable();
    return false;
}

IngameNotify* BuildIngameNotify(engine::Transform* parent) {
    auto* root = UiKit::StretchNode(parent, "IngameNotify", false);
    auto* panel = UiKit::Picture(&root->transform(), "NoticePanel", "ui/notice_panel",
                                 {{0.5f, 0.5f}, {0, 120}, {1240, 200}});
    panel->RaycastTarget = false;
    // The notice lies over the game screen, so neither the panel nor its text may catch touches
    // meant for what is beneath.
    panel->gameObject().AddComponent<engine::CanvasGroup>()->BlocksRaycasts = false;
    auto* text = UiKit::Label(&panel->gameObject().transform(), "txtNotification", "", 84,
                              {{0.5f, 0.5f}, {0, 4}, {1160, 180}});
    text->RaycastTarget = false;
    auto* notify = root->AddComponent<IngameNotify>();
    // Set before the root is switched on: Awake needs the text to find the panel, measure it and
    // hide it.
    notify->txtNotification = text;
    root->SetActive(true);
    return notify;
}

}  // namespace Velloran
