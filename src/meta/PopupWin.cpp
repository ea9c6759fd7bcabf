/*
 * Runs the popup after a won level: the celebration, progress towards the next skin set, the bonus
 * video and the way on to the next level. Show expects the player data to have moved on already,
 * so CurrentLevel is the level to come. It then takes one of two paths: usually ProceedRoutine
 * brings in the Next button, but when a skin set is completed CompletionRoutine leads to the
 * complete popup instead. Both the Next click and a bonus paid without a coin burst end in Hide,
 * which restarts the game on the new level unless a set was completed. The build functions at the
 * end create the objects and fill the weak fields the methods read.
 */
#include "meta/PopupWin.h"

#include <cmath>

#include "common/Enums.h"
#include "common/GameDefine.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "core/Sounds.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"
#include "meta/PopupParts.h"
#include "meta/Reward.h"
#include "meta/SkinViews.h"
#include "meta/UICoinMgr.h"
#include "shell/AudioManager.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

// Set in Awake and held weakly, so it empties itself when the popup is destroyed. Current also
// requires the popup to be active, because a hidden one is still alive.
engine::Weak<PopupWin> g_openWin;

// The share of the bar that one level fills. If a set took 5 levels, this would be 0.2.
constexpr float WIN_PROGRESS_STEP = 1.0f / GameDefine::SKIN_UNLOCK_LEVEL_NUM;

}  // namespace

// ---- the next set of skins ------------------------------------------------------------------

void PopupProgress::ChangeSkin(SpriteSkinSO* themeSkin, SpriteSkinSO* branchSkin, CatSkinSO* catSkin) {
    // A null skin leaves its picture as it was, and a null cat leaves both cat views alone. The
    // same cat skin goes to both views, playing its completion animation.
    if (auto* image = theme.Get(); image && themeSkin)
        SkinViews::ShowThumbnail(*image, *themeSkin, {THEME_WIDTH, THEME_HEIGHT});
    if (auto* image = branch.Get(); image && branchSkin)
        SkinViews::ShowThumbnail(*image, *branchSkin, {BRANCH_WIDTH, BRANCH_HEIGHT});
    if (!catSkin) return;
    for (auto* view : {cat.Get(), cat2.Get()})
        if (view) SkinViews::ShowCat(*view, *catSkin, _catScale, catSkin->CompleteAnimName);
}

// ---- the win popup --------------------------------------------------------------------------

PopupWin* PopupWin::Current() {
    auto* popup = g_openWin.Get();
    return popup && popup->gameObject().ActiveInHierarchy() ? popup : nullptr;
}

// A tie goes to the even number: 0.125 gives 12.5 and shows "12%", while 0.375 gives 37.5 and
// shows "38%".
std::string PopupWin::ProgressText(float value) {
    // nearbyint rounds half to even in the default rounding mode.
    return std::to_string(static_cast<long long>(std::nearbyint(value * 100.0f))) + "%";
}

void PopupWin::Awake() {
    g_openWin = this;
    _playerData = &Progress::Player();
    _showButtonRewardAtLevel = PopupParts::RemoteLevel("show_x2_coin_at_level");
    // The current wait is passed as its own fallback, so a remote value out of range leaves the
    // default in force.
    _waitToProceed = PopupParts::RemoteSeconds("button_x2_coin_time_gap", _waitToProceed);
}

void PopupWin::OnEnable() {
    // Pressing a bonus button takes the Next button away. The subscription lasts only while the
    // popup is enabled, which keeps a hidden popup from reacting.
    _onAdRewardClicked = UICoinMgr::OnAdRewardClicked.Subscribe([this] { HideButtonNext(); });
}

void PopupWin::OnDisable() {
    _onAdRewardClicked.Reset();
}

bool PopupWin::BonusShown() const {
    return btnReward && btnReward->gameObject().ActiveSelf();
}

bool PopupWin::NextShown() const {
    return btnCollect && btnCollect->gameObject().ActiveSelf();
}

// Resets whatever the last showing changed before starting anything new, since the same object is
// shown after each win. The set-complete path returns early; the other paths fall through to
// ProceedRoutine.
void PopupWin::Show() {
    _playerData = &Progress::Player();
    auto& player = *_playerData;
    SDKManager::Instance()->LogScreenView("PopupWin");
    gameObject().SetActive(true);
    if (auto* bar = coinBar.Get()) bar->Play();
    if (auto* button = btnReward.Get())
        PopupParts::AimCoinBursts(button->gameObject().GetComponent<engine::RectTransform>(), true,
                                  coinIcon.Get());
    // The level just cleared is one behind the current one: with CurrentLevel at 8 the label reads
    // "Level 7 cleared!".
    if (auto* label = txtLevel.Get())
        label->SetText("Level " + std::to_string(player.CurrentLevel - 1) + " cleared!");

    if (auto* button = btnReward.Get()) {
        // The comparison is strict and CurrentLevel is the next level, so a setting of 3 first
        // shows the bonus after level 3 is cleared, when CurrentLevel is 4.
        button->gameObject().SetActive(_showButtonRewardAtLevel < player.CurrentLevel);
        button->gameObject().transform().SetLocalScale(1.0f);
        EnableButtonReward();
    }
    // Next stays hidden until ProceedRoutine brings it in, which gives the bonus button time on
    // its own.
    if (auto* button = btnCollect.Get()) button->gameObject().SetActive(false);

    PopupParts::Celebrate(adBanner.Get(), {psConfettiLeft.Get(), psConfettiRight.Get()}, board.Get(), crown);

    // The plain panel is used before skin unlocking starts and after all skins are owned. Passing
    // this test therefore guarantees UnlockedLevel is at least the start level, which keeps the
    // remainder below from going negative.
    _plain = player.UnlockedLevel <= GameDefine::SKIN_UNLOCK_START_LEVEL - 1 || player.IsUnlockedAll();
    if (auto* panel = popupWin.Get()) panel->SetActive(_plain);
    if (auto* panel = popupProgress.Get()) panel->gameObject().SetActive(!_plain);
    if (auto* panel = newSkinPanel.Get()) {
        engine::Tweens::Kill(panel->transform());
        // A pulse cut short by Hide can leave the panel at an in-between scale.
        panel->transform().SetLocalScale(NEW_SKIN_SCALE);
    }
    _canRestartOnHide = true;
    _shownProgress = 0;
    engine::automation::Record("win_popup", {{"plain", _plain}, {"bonusShown", BonusShown()}});

    if (!_plain) {
        if (auto* panel = popupProgress.Get())
            panel->ChangeSkin(player.NextUnlockTheme(), player.NextUnlockBranch(), player.NextUnlockCat());
        // The dark cover copies the theme's sprite and size, so this has to follow ChangeSkin;
        // otherwise it would hide the previous set's shape.
        if (auto* filler = themeFiller.Get(); filler && popupProgress && popupProgress->theme) {
            filler->SetSprite(popupProgress->theme->GetSprite());
            if (auto* from = popupProgress->theme->gameObject().GetComponent<engine::RectTransform>())
                filler->gameObject().GetComponent<engine::RectTransform>()->SetSize(from->SizeDelta());
        }
        constexpr int START = GameDefine::SKIN_UNLOCK_START_LEVEL;
        constexpr int STEP = GameDefine::SKIN_UNLOCK_LEVEL_NUM;
        // Levels already counted towards this set, before the one just won. If the start were 6
        // and a set took 5 levels, UnlockedLevel 9 would give 3 and move the bar from 0.6 to 0.8,
        // and UnlockedLevel 10 would give 4 and fill it.
        int step = (player.UnlockedLevel - START) % STEP;
        StartRoutine(ProgressRoutine(static_cast<float>(step) / STEP));
        if (step == STEP - 1) {
            // This win completes the set, so the bonus button and coin bar give way to the
            // complete popup.
            if (auto* button = btnReward.Get()) button->gameObject().SetActive(false);
            if (auto* bar = coinBar.Get()) bar->Hide();
            // Hiding must not restart the level here, because the complete popup takes over from
            // this one.
            _canRestartOnHide = false;
            StartRoutine(CompletionRoutine());
            // The coins are added and saved at once, not after the animation, so quitting during
            // the wait does not lose them.
            player.AddCoinImmediately(COMPLETE_UNLOCK_REWARD);
            Progress::SaveGame();
            SDKManager::Instance()->LogCoinEarned(COMPLETE_UNLOCK_REWARD, "complete_unlock", "");
            PlaySfx(AudioManager::SoundID::SFX_COMPLETE);
            return;
        }
    }
    // The handle is kept so that HideButtonNext can cancel a Next button that has not appeared
    // yet.
    _coProceed = StartRoutine(ProceedRoutine());
    PlaySfx(AudioManager::SoundID::SFX_COMPLETE);
}

// The restart comes last, once effects, tweens and the popup itself are off.
void PopupWin::Hide() {
    PopupParts::StopCelebration(adBanner.Get(), {psConfettiLeft.Get(), psConfettiRight.Get()});
    if (auto* bar = coinBar.Get()) bar->Hide();
    if (auto* button = btnReward.Get()) button->gameObject().SetActive(false);
    if (auto* button = btnCollect.Get()) button->gameObject().SetActive(false);
    _progressTween.Kill();
    _pulseTween.Kill();
    gameObject().SetActive(false);
    // The progress has moved on already: the current level is the next one.
    if (_canRestartOnHide && GameMgr::HasInstance()) GameMgr::Instance()->ForceRestart();
}

// Going through the manager is preferred; the direct Hide is for running without one.
void PopupWin::HideThenContinueGame() {
    if (auto* mgr = PopupMgr::Instance())
        mgr->HidePopup();
    else
        Hide();
}

void PopupWin::UpdateProgress(float value) {
    _shownProgress = value;
    _strProgress = ProgressText(value);
    if (auto* text = txtProgress.Get()) text->SetText(_strProgress);
    if (auto* image = barFiller.Get()) image->SetFillAmount(value);
    // The cover shrinks as the bar grows: at 0.6 the bar is 60% full and 40% of the theme is still
    // dark.
    if (auto* image = themeFiller.Get()) image->SetFillAmount(1 - value);
}

engine::Routine PopupWin::ProgressRoutine(float from) {
    // The old progress is drawn before the wait, so the player sees where the bar stood before it
    // moves by one step.
    UpdateProgress(from);
    co_await engine::WaitForSeconds(_waitToProgress);
    // The tween can outlive the popup, so its callback goes through a weak reference.
    engine::Weak<PopupWin> self(this);
    _progressTween = engine::Tweens::Float(from, from + WIN_PROGRESS_STEP, 0.5f,
                                           [self](float v) {
                                               if (auto* p = self.Get()) p->UpdateProgress(v);
                                           })
                         .SetEase(engine::Ease::Linear)
                         .SetTarget(&gameObject());
}

// The pulse begins after 2 seconds and runs two half-second legs, out and back, so the panel is at
// its normal scale again at 3 seconds. The wait below is counted from the start of the routine,
// not from the end of the pulse.
engine::Routine PopupWin::CompletionRoutine() {
    if (auto* panel = newSkinPanel.Get()) {
        _pulseTween = engine::Tweens::Scale(panel->transform(), PULSE_SCALE, 0.5f)
                          .SetDelay(2.0f)
                          .SetEase(engine::Ease::OutBack)
                          .SetLoops(2, engine::LoopType::Yoyo)
                          .OnStart([] { PlaySfx(AudioManager::SoundID::SFX_CONGRATS); });
    }
    co_await engine::WaitForSeconds(_waitToComplete);
    if (auto* mgr = PopupMgr::Instance()) mgr->ShowComplete();
}

// With a bonus on offer, Next comes late and takes the lower place. Without one it appears on the
// next frame in the spot the bonus button would have had.
engine::Routine PopupWin::ProceedRoutine() {
    if (BonusShown()) {
        co_await engine::WaitForSeconds(_waitToProceed);
        ShowNextAt(nextLevelHolder);
    } else {
        co_await engine::NextFrame();
        ShowNextAt(btnRewardHolder);
    }
}

void PopupWin::ShowNextAt(const engine::Weak<engine::RectTransform>& holder) {
    auto* button = btnCollect.Get();
    if (!button) return;
    auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (rect && holder) rect->SetAnchoredPosition(holder->AnchoredPosition());
    // HideButtonNext leaves the button disabled, so it has to be enabled again on each appearance.
    button->SetInteractable(true);
    PopupParts::ZoomIn(button->gameObject());
}

void PopupWin::EnableButtonReward() {
    if (auto* button = btnReward.Get()) button->SetInteractable(true);
}

void PopupWin::HideButtonNext() {
    // Covers both moments: a Next button still waiting is cancelled, and one already on screen is
    // disabled at once and zoomed out, so it takes no click while shrinking. Zero stands for no
    // routine.
    if (_coProceed) StopRoutine(_coProceed);
    _coProceed = 0;
    if (auto* button = btnCollect.Get(); button && button->gameObject().ActiveSelf()) {
        button->SetInteractable(false);
        PopupParts::ZoomOut(button->gameObject());
    }
}

void PopupWin::ClickReward() {
    engine::Weak<PopupWin> self(this);
    PopupParts::RequestCoinVideo("get_win_coin", "reward_win", [self] {
        if (auto* popup = self.Get()) popup->ReceiveReward({"win", WIN_REWARD});
    });
}

// The balance goes up first and the burst only illustrates it. SpawnWin gets a tenth of the amount
// by integer division, so 45 would give 4.
void PopupWin::ReceiveReward(const Reward& reward) {
    if (reward.Type != "win") return;
    _playerData->AddCoinImmediately(reward.Amount);
    if (auto* coins = UICoinMgr::Current()) {
        coins->SpawnWin(reward.Amount / 10);
    } else {
        // No burst to wait for: show the balance and move on.
        _playerData->MatchCoin();
        HideThenContinueGame();
    }
    SDKManager::Instance()->LogCoinEarned(reward.Amount, "video_rewarded", "");
    // One payout per win: the button stays disabled until Show enables it for the next one.
    if (auto* button = btnReward.Get()) button->SetInteractable(false);
}

void PopupWin::ClickNext() {
    auto* mgr = GameMgr::HasInstance() ? GameMgr::Instance() : nullptr;
    bool skipped = mgr && mgr->isSkip;
    // CurrentLevel 3 means level 2 has just been cleared, so the first interstitial comes then. A
    // level passed by skipping shows none.
    if (_playerData->CurrentLevel >= 3 && !skipped) SDKManager::Instance()->ShowInterstitial("next_level");
    // The skip flag counts for one win only, so it is cleared even when no interstitial was due.
    if (mgr) mgr->isSkip = false;
    HideThenContinueGame();
}

// ---- building -------------------------------------------------------------------------------

namespace {

// Children of newSkinPanel are laid out at full size and shrunk together by NEW_SKIN_SCALE, so
// their positions are in unscaled units. The function also fills the win popup's fields that
// belong to this panel.
PopupProgress* BuildProgressPanel(engine::Transform* board, PopupWin& win, int layer) {
    auto* root = UiKit::Node(board, "popupProgress", {{0.5f, 0.5f}, {0, -20}, {1000, 760}}, false);
    auto* progress = root->AddComponent<PopupProgress>();

    // The next set at a large size, shown small; a completed set pulses it.
    auto* skins = UiKit::Node(&root->transform(), "newSkinPanel", {{0.5f, 0.5f}, {0, 110}, {1500, 900}});
    skins->transform().SetLocalScale(PopupWin::NEW_SKIN_SCALE);
    auto& s = skins->transform();
    UiKit::Picture(&s, "Backdrop", "ui/card", {{0.5f, 0.5f}, {0, 0}, {1600, 1000}});
    auto* theme =
        UiKit::Picture(&s, "theme", "",
                       {{0.5f, 0.5f}, {-400, 0}, {PopupProgress::THEME_WIDTH, PopupProgress::THEME_HEIGHT}});
    // The theme's picture lies under a dark copy that the progress wipes away from the left.
    auto* cover =
        UiKit::Picture(&s, "themeFiller", "",
                       {{0.5f, 0.5f}, {-400, 0}, {PopupProgress::THEME_WIDTH, PopupProgress::THEME_HEIGHT}},
                       {0.22f, 0.2f, 0.3f, 0.88f});
    cover->Fill = engine::Image::FillType::Horizontal;
    // Filling from the right while UpdateProgress sets 1 - value keeps the dark part on the right:
    // at 0.25 the left quarter of the theme is clear.
    cover->FillFromRight = true;
    auto* branch = UiKit::Picture(
        &s, "branch", "",
        {{0.5f, 0.5f}, {340, -220}, {PopupProgress::BRANCH_WIDTH, PopupProgress::BRANCH_HEIGHT}});
    // Each cat has its own small node, so the second can be mirrored without touching the cat view
    // itself.
    auto* catSpot = UiKit::Node(&s, "catSpot", {{0.5f, 0.5f}, {170, -220}, {10, 10}});
    auto* catSpot2 = UiKit::Node(&s, "catSpot2", {{0.5f, 0.5f}, {520, -220}, {10, 10}});
    progress->theme = theme;
    progress->branch = branch;
    progress->cat = SkinViews::MakeCatView(&catSpot->transform(), "cat", layer, 1);
    progress->cat2 = SkinViews::MakeCatView(&catSpot2->transform(), "cat2", layer, 1);
    catSpot2->transform().SetLocalScale(engine::Vec3{-1, 1, 1});  // the second cat faces the first

    auto& r = root->transform();
    UiKit::Picture(&r, "Bar", "ui/progress_bg", {{0.5f, 0.5f}, {0, -300}, {820, 76}});
    // Same place and size as the bar's background and created after it, so the fill lies over it
    // and covers it exactly at 1.0.
    auto* filler = UiKit::Picture(&r, "barFiller", "ui/progress_fill", {{0.5f, 0.5f}, {0, -300}, {820, 76}});
    filler->Fill = engine::Image::FillType::Horizontal;
    auto* text = UiKit::Label(&r, "txtProgress", "0%", 58, {{0.5f, 0.5f}, {0, -298}, {300, 80}},
                              PopupParts::TEXT_DARK);
    UiKit::Label(&r, "Caption", "New skins on the way!", 52, {{0.5f, 0.5f}, {0, -380}, {900, 80}},
                 PopupParts::TEXT_DARK);

    win.newSkinPanel = skins;
    win.themeFiller = cover;
    win.barFiller = filler;
    win.txtProgress = text;
    return progress;
}

engine::GameObject* BuildPlainPanel(engine::Transform* board, PopupWin& win) {
    auto* root = UiKit::Node(board, "popupWin", {{0.5f, 0.5f}, {0, 0}, {1000, 700}}, false);
    auto& r = root->transform();
    // Three matching arrays, one column per star: the middle star is larger and sits 70 units
    // higher than its neighbours.
    const float x[] = {-230, 0, 230}, y[] = {40, 110, 40}, size[] = {200, 270, 200};
    for (int i = 0; i < 3; ++i)
        UiKit::Picture(&r, "Star" + std::to_string(i), "ui/star",
                       {{0.5f, 0.5f}, {x[i], y[i]}, {size[i], size[i]}});
    win.txtLevel =
        UiKit::Label(&r, "txtLevel", "", 76, {{0.5f, 0.5f}, {0, -170}, {900, 110}}, PopupParts::TEXT_DARK);
    UiKit::Label(&r, "Caption", "Every cat is home!", 56, {{0.5f, 0.5f}, {0, -270}, {900, 90}},
                 PopupParts::TEXT_DARK);
    return root;
}

}  // namespace

// Panels are built on the board, while the buttons and coin bar are placed on the full-screen
// root, so the board's pop does not scale them.
void BuildPopupWin(PopupMgr& mgr) {
    auto* layerRoot = &mgr.gameObject();
    int layer = static_cast<int>(SortingLayer::Popup);
    auto* root = UiKit::StretchNode(&layerRoot->transform(), "PopupWin", false);
    auto* win = root->AddComponent<PopupWin>();
    auto& t = root->transform();

    auto frame = PopupParts::BuildCelebrationFrame(&t, "Level complete!", layer);
    win->adBanner = frame.adBanner;
    win->psConfettiLeft = frame.confettiLeft;
    win->psConfettiRight = frame.confettiRight;
    win->board = frame.board;
    win->crown = frame.crown;
    auto& b = frame.board->transform();
    win->popupWin = BuildPlainPanel(&b, *win);
    win->popupProgress = BuildProgressPanel(&b, *win, layer);

    // The two holders only mark positions for Next: -500 is the bonus button's own height, and
    // -700 lies below it.
    auto* rewardHolder = UiKit::Node(&t, "btnRewardHolder", {{0.5f, 0.5f}, {0, -500}, {10, 10}});
    auto* nextHolder = UiKit::Node(&t, "nextLevelHolder", {{0.5f, 0.5f}, {0, -700}, {10, 10}});
    win->btnRewardHolder = rewardHolder->GetComponent<engine::RectTransform>();
    win->nextLevelHolder = nextHolder->GetComponent<engine::RectTransform>();

    engine::Text* amount = nullptr;
    auto* reward = PopupParts::VideoButton(&t, "btnReward", "+" + std::to_string(PopupWin::WIN_REWARD),
                                           {0, -500}, &amount);
    // Off until Show compares the level with the remote setting.
    reward->gameObject().SetActive(false);
    win->btnReward = reward;
    win->txtCoin = amount;
    auto* next = PopupParts::NextButton(&t, "btnCollect");
    win->btnCollect = next;
    auto bar = PopupParts::CoinBar(&t);
    win->coinBar = bar.bar;
    win->coinIcon = bar.icon;

    PopupParts::OnClick(reward, win, &PopupWin::ClickReward);
    PopupParts::OnClick(next, win, &PopupWin::ClickNext);
    // The manager is given the finished root last, when all fields and clicks are connected.
    mgr.popupWin = root;
}

}  // namespace Velloran
