/*
 * Assembles the game screen's interface in code: canvases, popups, HUD buttons, the coin bar and
 * the notice line. BuildGameHud runs the builders in a fixed order, and some of them hand results
 * on through the weak globals: the small popups leave the settings popup there for the HUD
 * buttons, and the HUD buttons leave the coin icon there for the reward bursts. Roots are created
 * switched off and switched on once their parts are wired, so components find their fields filled
 * when they wake. Button handlers hold weak references or look the manager up on each press, so a
 * press after a popup is gone does nothing.
 */
#include "shell/GameHud.h"

#include <algorithm>
#include <string>

#include "challenge/ChallengeModeHud.h"
#include "challenge/ChallengePopups.h"
#include "common/Enums.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "meta/Coin.h"
#include "meta/CoinBar.h"
#include "meta/GetCoinAfterAd.h"
#include "meta/PopupComplete.h"
#include "meta/PopupCongrats.h"
#include "meta/PopupFreeCoins.h"
#include "meta/PopupLose.h"
#include "meta/PopupRetry.h"
#include "meta/PopupWin.h"
#include "meta/RatingSystem.h"
#include "meta/UICoinMgr.h"
#include "shell/BoosterHud.h"
#include "shell/CloseAfterAnimDone.h"
#include "shell/HudReactions.h"
#include "shell/IngameNotify.h"
#include "shell/LessonHud.h"
#include "shell/PopupHome.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/PopupShop.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

using UiKit::BoxButton;
using UiKit::PanelOf;
using UiKit::Place;
using UiKit::PopupBox;

engine::Weak<PopupManager> g_small;
engine::Weak<PopupHome> g_home;
engine::Weak<PopupSetting> g_setting;
engine::Weak<engine::RectTransform> g_coinIcon;

// Shown black at this alpha; named apart from the shop's dim, which may share its unity batch.
constexpr engine::Color POPUP_OVERLAY{0.08f, 0.06f, 0.12f, 0.72f};

int HudLayer(SortingLayer l) {
    return static_cast<int>(l);
}

engine::Canvas* Canvas(engine::GameObject* o, SortingLayer layer, int order) {
    return UiKit::MakeHudCanvas(o, HudLayer(layer), order);
}

void ClosePopup() {
    if (auto* mgr = PopupMgr::Instance()) mgr->HidePopup();
}

// The seven popups of the level flow. Their contents grow with the economy; for now each can
// continue the game the way its finished version will.
void BuildManagedPopups(PopupMgr& mgr) {
    // The manager may have come with the scene and already own a canvas and a rect, so each is
    // added only when it is not there.
    auto* root = &mgr.gameObject();
    if (!root->GetComponent<engine::Canvas>()) Canvas(root, SortingLayer::Popup, 0);
    if (!root->GetComponent<engine::RectTransform>()) root->AddComponent<engine::RectTransform>();
    auto* filler = UiKit::Filler(&root->transform(), "blackFiller", POPUP_OVERLAY, false);
    // This field also marks the layer as built: BuildGameHud skips this whole function when it is
    // set.
    mgr.blackFiller = filler;

    BuildPopupWin(mgr);

    BuildChallengePopups(mgr);

    BuildPopupComplete(mgr);

    mgr.popupLose = BuildPopupLose(root->transform());
    // Opened when the board is stuck and from the HUD's retry button alike.
    mgr.popupRetry = BuildPopupRetry(root->transform());

    mgr.popupBooster = BuildPopupBooster(&root->transform());

    auto* rating = PopupBox(&root->transform(), "PopupRating", "Enjoying the cats?");
    // Closes through PopupMgr, which owns this popup. The popups from BuildSmallPopups close
    // through their own PopupManager instead, and the two must not be mixed up.
    UiKit::OnClick(
        UiKit::MakeButton(&PanelOf(rating), "btnClose", "ui/close", {{1, 1}, {-90, -90}, {110, 110}}),
        ClosePopup);
    mgr.popupRating = rating;
}

PopupManager* BuildSmallPopups() {
    auto* root = engine::GameObject::Create("HomeArea", nullptr, false);
    Canvas(root, SortingLayer::Popup, 10);
    auto* manager = root->AddComponent<PopupManager>();
    manager->blackFiller =
        &UiKit::Filler(&root->transform(), "blackFiller", {0, 0, 0, 0.6f}, false)->gameObject();
    // The blocker sits on the filler, so its enable and disable events follow the filler's
    // visibility rather than that of a single popup.
    manager->blackFiller->AddComponent<BlockIngameControlOnVisibled>();

    auto* settingObject = PopupBox(&root->transform(), "PopupSetting", "Settings");
    auto* setting = settingObject->AddComponent<PopupSetting>();
    setting->btnBGM =
        UiKit::MakeSwitch(&PanelOf(settingObject), "btnBGM", {{0.5f, 0.5f}, {200, 120}, {160, 80}}, "Music");
    setting->btnSFX =
        UiKit::MakeSwitch(&PanelOf(settingObject), "btnSFX", {{0.5f, 0.5f}, {200, -80}, {160, 80}}, "Sounds");
    // The handlers below capture this weak reference and not the raw pointer, because a button
    // callback may outlive the manager.
    engine::Weak<PopupManager> weakManager(manager);
    UiKit::OnClick(
        UiKit::MakeButton(&PanelOf(settingObject), "btnClose", "ui/close", {{1, 1}, {-90, -90}, {110, 110}}),
        [weakManager] {
            if (auto* m = weakManager.Get()) m->HidePopup();
        });
    // The player's own way to the rating prompt.
    UiKit::OnClick(BoxButton(settingObject, "btnRating", "Rate us", {0, -250}, "ui/button"), [weakManager] {
        if (auto* m = weakManager.Get()) m->ShowRating();
    });
    g_setting = setting;

    auto* ratingObject = BuildPopupRating(root->transform(), *manager);

    auto* thanksObject = UiKit::StretchNode(&root->transform(), "PopupThanks", false);
    // The thanks panel is registered with the manager here and handed to the rating popup further
    // down, so both refer to the same object.
    manager->popupThanks = thanksObject->AddComponent<StaticPopup>();
    UiKit::Label(&thanksObject->transform(), "Caption", "Thank you!", 110,
                 {{0.5f, 0.5f}, {0, -260}, {1000, 200}});
    auto* star = engine::GameObject::Create("Star", &thanksObject->transform(), false);
    auto* view = star->AddComponent<engine::SkeletonAnimation>("thanks");
    view->SetLayer(HudLayer(SortingLayer::Popup));
    view->SetOrder(20);
    // The name must match the animation that ends the popup; with another name the component would
    // be waiting for the wrong one.
    star->AddComponent<ClosePopupAfterAnimDone>()->animName = "thanks";
    // The star's own flag is set while its parent is still off, so it appears together with the
    // panel.
    star->SetActive(true);
    // The result is used without a null check: BuildPopupRating has to leave a RatingSystem on the
    // object it returns.
    ratingObject->GetComponent<RatingSystem>()->thanksPanel = thanksObject;

    root->SetActive(true);
    return manager;
}

// The root stays on while the panel under it starts off, so the PopupHome component is alive
// before the panel is first shown. The input blocker is on the panel for the same reason: on the
// root it would take the board's input from the moment the scene is built.
PopupHome* BuildHome() {
    auto* root = engine::GameObject::Create("PopupHome", nullptr, false);
    Canvas(root, SortingLayer::Popup, 5);
    auto* home = root->AddComponent<PopupHome>();
    auto* panel = UiKit::StretchNode(&root->transform(), "panel", false);
    panel->AddComponent<BlockIngameControlOnVisibled>();
    UiKit::Filler(&panel->transform(), "Dim", {0, 0, 0, 0.6f});
    auto* box = PopupBox(&panel->transform(), "popup", "Velloran", true);
    engine::Weak<PopupHome> weak(home);
    UiKit::OnClick(BoxButton(box, "btnPlay", "Play", {0, -250}), [weak] {
        if (auto* h = weak.Get()) h->Hide();
    });
    auto* mail = UiKit::Picture(&PanelOf(box), "mail", "ui/star", {{0, 1}, {130, -130}, {120, 120}});
    // The mail picture starts hidden; PopupHome gets the object below and can switch it on.
    mail->gameObject().SetActive(false);
    home->panel = panel;
    home->popup = box;
    home->mail = &mail->gameObject();
    root->SetActive(true);
    return home;
}

// Hides a HUD button behind the level popups and keeps it from being pressed during a win's ending.
void HudButton(engine::Button* button, bool disabledOnWinning) {
    button->gameObject().AddComponent<HideOnPopupOpened>();
    // The flag is true for home and retry and false for settings, which therefore stays pressable
    // during a win's ending.
    if (disabledOnWinning) button->gameObject().AddComponent<ButtonDisabledOnWinning>()->button = button;
}

void BuildHudButtons(PopupManager* small, PopupHome* home, PopupSetting* setting) {
    auto* root = engine::GameObject::Create("GameHud", nullptr, false);
    Canvas(root, SortingLayer::UI, 0);
    auto* btnHome =
        UiKit::MakeButton(&root->transform(), "btnHome", "ui/home", {{0, 1}, {120, -120}, {150, 150}});
    // Weak for the same reason as in the popups: the HUD and the home panel are separate roots and
    // need not go away together.
    engine::Weak<PopupHome> weakHome(home);
    UiKit::OnClick(btnHome, [weakHome] {
        if (auto* h = weakHome.Get()) h->Show();
    });
    HudButton(btnHome, true);
    auto* btnSetting = UiKit::MakeButton(&root->transform(), "btnSetting", "ui/settings",
                                         {{1, 1}, {-120, -120}, {150, 150}});
    engine::Weak<PopupManager> weakSmall(small);
    engine::Weak<PopupSetting> weakSetting(setting);
    UiKit::OnClick(btnSetting, [weakSmall, weakSetting] {
        if (auto* m = weakSmall.Get()) m->ShowPopup(weakSetting.Get());
    });
    HudButton(btnSetting, false);
    // Play the level again: the retry popup, which the popup manager refuses while the board moves.
    auto* btnRetry =
        UiKit::MakeButton(&root->transform(), "btnRetryHud", "ui/retry", {{1, 1}, {-300, -120}, {150, 150}});
    UiKit::OnClick(btnRetry, [] {
        if (auto* mgr = PopupMgr::Instance()) mgr->ShowRetryIfAvailable();
    });
    HudButton(btnRetry, true);
    // The opening story has no number: the label waits for level 1.
    auto* level = UiKit::Label(&root->transform(), "txtLevel", "", 80, {{0.5f, 1}, {0, -120}, {700, 140}},
                               UiKit::TEXT_DARK);
    // Three components share this label. TxtLevel writes the number, EnabledAfterLevel switches
    // the object on or off at each level start, and HideOnShopOpened switches it off again if that
    // happens while the shop is open.
    level->gameObject().AddComponent<TxtLevel>()->text = level;
    level->gameObject().AddComponent<EnabledAfterLevel>()->visibleLevel = 1;
    level->gameObject().AddComponent<HideOnShopOpened>();
    BuildChallengeHud(root->transform(), level);

    auto bar = BuildCoinBar(&root->transform(), {{0, 1}, {250, -300}, {380, 112}});
    bar.root->AddComponent<IngameCoinBar>();
    // The pool's instance is typed as the general coin pool, so the cast finds out whether it is a
    // CoinMgr. With no pool or another kind, the cast gives null and no target is set.
    if (auto* coins = dynamic_cast<CoinMgr*>(ObjectPool<Coin>::Instance())) coins->uiPos = bar.icon;
    root->SetActive(true);
    // Kept for BuildCoinBursts, which has to run after this function.
    g_coinIcon = bar.icon;
}

// The reward bursts fly over every popup into the game screen's coin bar until a popup has its own.
void BuildCoinBursts(PopupMgr& mgr) {
    auto* root = engine::GameObject::Create("CoinBurstCanvas", nullptr, false);
    // Order 20 puts the bursts above the other canvases made here on the popup layer, which use 0,
    // 5 and 10.
    Canvas(root, SortingLayer::Popup, 20);
    auto* uiCoins = BuildUICoinMgr(&root->transform());
    // A small node in the middle of the screen serves as the common starting point for the four
    // kinds of burst set below.
    auto* from = UiKit::Node(&root->transform(), "coinBurstOrigin", {{0.5f, 0.5f}, {0, 0}, {10, 10}});
    auto* origin = from->GetComponent<engine::RectTransform>();
    uiCoins->spawnPosWin = uiCoins->spawnPosComplete = uiCoins->spawnPosPopup = uiCoins->shopCoinFishPos =
        origin;
    // Read once, here: if the coin bar had not been built yet, the three targets would be set to
    // null and stay so.
    uiCoins->targetPos = uiCoins->shopCoinBarPos = uiCoins->popupCoinFishPos = g_coinIcon.Get();
    mgr.ListenToCoinBurst(UICoinMgr::OnAdRewardReceived);
    root->SetActive(true);
}

// The notice line, over everything on the game screen.
void BuildNotice() {
    auto* root = engine::GameObject::Create("NoticeCanvas", nullptr, false);
    Canvas(root, SortingLayer::Overlay, 0);
    BuildIngameNotify(&root->transform());
    root->SetActive(true);
}

}  // namespace

// The order of the calls matters. The manager's layer comes first because later builders take the
// manager; BuildSmallPopups must precede BuildHudButtons, which needs the settings popup; and
// BuildHudButtons must precede BuildCoinBursts, which needs the coin icon. Only the background and
// manager steps look for earlier work. The small popups, the home panel and the HUD get new roots
// on each call, so a second call in one scene would leave two sets.
void BuildGameHud() {
    if (auto* bg = engine::FindObject("Background"))
        if (!bg->GetComponent<CoverScreen>()) bg->AddComponent<CoverScreen>();

    PopupMgr* mgr = PopupMgr::Instance();
    // A manager already in the scene is reused, so popups opened through PopupMgr::Instance() and
    // those filled in here belong to the same object.
    if (!mgr) mgr = engine::GameObject::Create("PopupMgr")->AddComponent<PopupMgr>();
    if (!mgr->blackFiller) BuildManagedPopups(*mgr);

    BuildPopupCongrats();
    auto* small = BuildSmallPopups();
    auto* home = BuildHome();
    // Weak, so the Find functions below return null once the scene's objects are gone instead of a
    // dangling pointer.
    g_small = small;
    g_home = home;
    BuildHudButtons(small, home, g_setting.Get());
    BuildCoinBursts(*mgr);
    BuildNotice();
    BuildPopupFreeCoins();
    BuildBoosterHud(*mgr);
    // The lesson HUD depends on both the game manager and its hint; a scene lacking either goes
    // without it.
    if (GameMgr::HasInstance())
        if (auto* hint = GameMgr::Instance()->Hint()) BuildLessonHud(*hint);
    if (auto* shop = PopupShop::Instance()) AddFreeCoinsToShop(*shop);
    FinishChallengeScene();
}

PopupManager* FindSmallPopupManager() {
    return g_small.Get();
}
PopupHome* FindPopupHome() {
    return g_home.Get();
}
PopupSetting* FindPopupSetting() {
    return g_setting.Get();
}

// Takes the larger of the width and height ratios, so the picture covers both directions and keeps
// its proportions; the excess is cut off at the screen's edge. A 10 x 20 sprite in a 12 x 20 view
// gets max(1, 1.2, 1) = 1.2. The floor of 1 means a picture larger than the view is never shrunk.
// Running every frame lets it follow a change of the camera or the screen.
void CoverScreen::LateUpdate() {
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    auto* camera = engine::Camera::Main();
    if (!sprite || !camera) return;
    engine::Vec2 size = sprite->Size();
    // An empty sprite would divide by zero below; the scale is left as it is until there is a
    // size.
    if (size.x <= 0 || size.y <= 0) return;
    float scale = std::max({1.0f, camera->WorldWidth() / size.x, camera->WorldHeight() / size.y});
    transform().SetLocalScale(scale);
}

}  // namespace Velloran
