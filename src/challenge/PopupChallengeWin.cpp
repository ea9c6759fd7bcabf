/*
 * Runs the popup of a won challenge level, from the reward bar to the way out. Show reads the
 * player's level and package index, then splits: an ordinary win brings up btnNext after a short
 * delay, while a win that fills the bar announces the package, moves the player to the next one
 * and ends in completeEvent. Hide restarts the game only when _canRestartOnHide is still set,
 * which a completed package clears. A rewarded video pays through ReceiveReward and takes btnNext
 * away.
 */
#include "challenge/PopupChallengeWin.h"

#include "common/Enums.h"
#include "common/GameDefine.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "core/Sounds.h"
#include "data/ChallengeReward.h"
#include "data/PlayerDataSO.h"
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
#include "meta/PopupWin.h"
#include "meta/Reward.h"
#include "meta/UICoinMgr.h"
#include "shell/AudioManager.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

engine::Weak<PopupChallengeWin> g_openChallengeWin;

// Gives null when there are no rewards or the index lies outside the list, and callers then skip
// the package. The negative test comes before the cast, which would turn -1 into a huge index.
const ChallengeRewardPackage* PackageAt(int index) {
    auto& rewards = Progress::Player().ChallengeRewards;
    if (!rewards || index < 0 || index >= static_cast<int>(rewards->RewardPackages.size())) return nullptr;
    return &rewards->RewardPackages[static_cast<std::size_t>(index)];
}

void ShowPackPicture(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetNativeSize();
}

}  // namespace

PopupChallengeWin* PopupChallengeWin::Current() {
    auto* popup = g_openChallengeWin.Get();
    // The pointer outlives a Hide, which only switches the object off, so being active is what
    // marks an open popup.
    return popup && popup->gameObject().ActiveInHierarchy() ? popup : nullptr;
}

void PopupChallengeWin::Awake() {
    g_openChallengeWin = this;
}

void PopupChallengeWin::OnEnable() {
    // A video's coins are on their way: the next level waits for them.
    _onAdRewardClicked = UICoinMgr::OnAdRewardClicked.Subscribe([this] {
        // Zero means no routine is waiting. Hiding the button alone wouldn't do, since
        // ShowNextRoutine would bring it back.
        if (_coNext) StopRoutine(_coNext);
        _coNext = 0;
        if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
    });
}

void PopupChallengeWin::OnDisable() {
    _onAdRewardClicked.Reset();
}

bool PopupChallengeWin::NextShown() const {
    return btnNext && btnNext->gameObject().ActiveSelf();
}

void PopupChallengeWin::Show() {
    auto& player = Progress::Player();
    player.MatchCoin();
    SDKManager::Instance()->LogScreenView("PopupWinChallenge");
    gameObject().SetActive(true);
    if (auto* bar = coinBar.Get()) bar->Play();
    if (auto* button = btnAd.Get()) {
        button->gameObject().SetActive(true);
        button->SetInteractable(true);
        PopupParts::AimCoinBursts(button->gameObject().GetComponent<engine::RectTransform>(), true,
                                  coinIcon.Get());
    }
    if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
    PopupParts::Celebrate(adBanner.Get(), {psConfettiLeft.Get(), psConfettiRight.Get()}, board.Get(), crown);

    // Kept as a copy: completing a package moves the player's index on further down, while
    // PackageIndex goes on reporting the one just filled.
    _packageIndex = player.ChallengeRewardIndex;
    if (const auto* package = PackageAt(_packageIndex)) {
        ShowPackPicture(imgRewardBg.Get(), package->PackSprite);
        ShowPackPicture(imgRewardFg.Get(), package->PackSprite);
    }
    if (auto* panel = itemPanel.Get()) {
        // A completion tween from an earlier opening could still be changing the scale, so it is
        // stopped before the reset.
        _panelTween.Kill();
        panel->transform().SetLocalScale(1.0f);
    }

    const int interval = _challengeRewardLevelInterval;
    const int level = player.ChallengeLevel;
    // The bar starts where the previous win left it. Level 3 gives 2 % 5 = 2, so 0.4, and
    // ProgressRoutine adds 0.2; level 5 starts at 0.8 and ends full; level 6 starts again at 0.
    // The level must be at least 1, as 0 would give -0.2.
    const float from = static_cast<float>((level - 1) % interval) / static_cast<float>(interval);
    StartRoutine(ProgressRoutine(from));

    _canRestartOnHide = true;
    // With an interval of 5, levels 5 and 10 complete a package. The lower bound keeps out level
    // 0, for which 0 % 5 is 0 too.
    const bool complete = level >= 2 && level % interval == 0;
    engine::automation::Record("challenge_win_popup",
                               {{"progress", from}, {"packageIndex", _packageIndex}, {"complete", complete}});
    if (complete) engine::automation::Record("game", {{"event", "OnChallengeRewardReceived"}});
    if (!complete) {
        _coNext = StartRoutine(ShowNextRoutine());
    } else {
        // The way out is completeEvent here, so Hide must not restart the game, ShowNextRoutine
        // isn't started, and the video button and coin bar shown above go away again.
        _canRestartOnHide = false;
        if (const auto* package = PackageAt(_packageIndex)) OnChallengeRewardReceived.Invoke(*package);
        if (auto* button = btnAd.Get()) button->gameObject().SetActive(false);
        if (auto* bar = coinBar.Get()) bar->Hide();
        StartRoutine(CompletionRoutine());
        player.NextChallengeReward();
        engine::automation::Record(
            "game", {{"event", "NextChallengeReward"}, {"packageIndex", player.ChallengeRewardIndex}});
        // Comes after NextChallengeReward, so the saved index is already that of the next package.
        Progress::SaveGame();
    }
    PlaySfx(AudioManager::SoundID::SFX_COMPLETE);
}

void PopupChallengeWin::Hide() {
    PopupParts::StopCelebration(adBanner.Get(), {psConfettiLeft.Get(), psConfettiRight.Get()});
    if (auto* bar = coinBar.Get()) bar->Hide();
    if (auto* button = btnAd.Get()) button->gameObject().SetActive(false);
    if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
    _progressTween.Kill();
    gameObject().SetActive(false);
    // The progress has moved on already: the challenge level built is the next one.
    if (_canRestartOnHide && GameMgr::HasInstance()) GameMgr::Instance()->ForceRestart();
}

void PopupChallengeWin::UpdateProgress(float value) {
    _shownProgress = value;
    _strProgress = PopupWin::ProgressText(value);
    if (auto* text = txtProgress.Get()) text->SetText(_strProgress);
    // The two fills are complementary: at 0.6 the bar is 60 percent full, and the cover, which
    // fills from the right, still hides the right-hand 40 percent of the theme.
    if (auto* image = barFiller.Get()) image->SetFillAmount(value);
    if (auto* image = themeFiller.Get()) image->SetFillAmount(1 - value);
}

engine::Routine PopupChallengeWin::ProgressRoutine(float from) {
    UpdateProgress(from);
    co_await engine::WaitForSeconds(_waitToProgress);
    // The tween's callback may run after the popup is destroyed, so it checks a weak pointer
    // instead of using this.
    engine::Weak<PopupChallengeWin> self(this);
    const float step = 1.0f / static_cast<float>(_challengeRewardLevelInterval);
    _progressTween = engine::Tweens::Float(from, from + step, 0.5f, [self](float v) {
                         if (auto* p = self.Get()) p->UpdateProgress(v);
                     }).SetTarget(&gameObject());
}

engine::Routine PopupChallengeWin::ShowNextRoutine() {
    co_await engine::WaitForSeconds(NEXT_DELAY);
    _coNext = 0;
    if (auto* button = btnNext.Get()) {
        // Undoes the lock that ClickNext put on the button in an earlier opening.
        button->SetInteractable(true);
        PopupParts::ZoomIn(button->gameObject());
    }
}

engine::Routine PopupChallengeWin::CompletionRoutine() {
    // The panel shrinks to half and comes back: a 2 s delay and two loops of 0.5 s end at 3 s,
    // just as _waitToComplete runs out. Change the two together.
    if (auto* panel = itemPanel.Get())
        _panelTween = engine::Tweens::Scale(panel->transform(), 0.5f, 0.5f)
                          .SetDelay(2.0f)
                          .SetEase(engine::Ease::OutBack)
                          .SetLoops(2, engine::LoopType::Yoyo)
                          .OnStart([] { PlaySfx(AudioManager::SoundID::SFX_CONGRATS); });
    co_await engine::WaitForSeconds(_waitToComplete);
    // Calling an empty std::function throws, so an unset event is skipped.
    if (completeEvent) completeEvent();
}

void PopupChallengeWin::ClickAd() {
    // The video can end after the popup is gone, hence the weak pointer.
    engine::Weak<PopupChallengeWin> self(this);
    PopupParts::RequestCoinVideo("get_win_challenge_coin", "reward_win_challenge", [self] {
        if (auto* popup = self.Get()) popup->ReceiveReward({"win_challenge", VIDEO_REWARD});
    });
}

void PopupChallengeWin::ReceiveReward(const Reward& reward) {
    if (reward.Type != "win_challenge") return;
    auto& player = Progress::Player();
    player.AddCoinImmediately(reward.Amount);
    // Saved before the coins fly, so closing the game during the burst doesn't lose them.
    Progress::SaveGame();
    if (auto* coins = UICoinMgr::Current()) {
        // A reward of 60 passes 6; the integer division drops any remainder.
        coins->SpawnWin(reward.Amount / 10);
    } else {
        // No burst to wait for: show the balance and move on.
        player.MatchCoin();
        if (auto* mgr = PopupMgr::Instance()) mgr->HidePopup();
    }
    SDKManager::Instance()->LogCoinEarned(reward.Amount, "video_rewarded", "");
    // One video per opening: the button stays locked until Show unlocks it.
    if (auto* button = btnAd.Get()) button->SetInteractable(false);
    if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
}

void PopupChallengeWin::ClickNext() {
    // Locked first, so a second tap can't ask for another hide.
    if (auto* button = btnNext.Get()) button->SetInteractable(false);
    if (auto* mgr = PopupMgr::Instance())
        mgr->HidePopup();
    else
        Hide();
}

// ---- building -------------------------------------------------------------------------------

void BuildPopupChallengeWin(PopupMgr& mgr) {
    auto* layerRoot = &mgr.gameObject();
    const int layer = static_cast<int>(SortingLayer::Popup);
    auto* root = UiKit::StretchNode(&layerRoot->transform(), "PopupWinChallenge", false);
    auto* win = root->AddComponent<PopupChallengeWin>();
    auto& t = root->transform();

    auto frame = PopupParts::BuildCelebrationFrame(&t, "Challenge won!", layer);
    win->adBanner = frame.adBanner;
    win->psConfettiLeft = frame.confettiLeft;
    win->psConfettiRight = frame.confettiRight;
    win->board = frame.board;
    win->crown = frame.crown;
    auto& b = frame.board->transform();

    // The package being filled, under its theme picture that the bar wipes away.
    auto* items = UiKit::Node(&b, "itemPanel", {{0.5f, 0.5f}, {0, 60}, {800, 520}});
    auto& it = items->transform();
    UiKit::Picture(&it, "theme", "challenge/reward_theme", {{0.5f, 0.5f}, {0, 0}, {760, 480}});
    // A darkened copy lying exactly over the theme picture; it shrinks as the progress grows.
    auto* cover = UiKit::Picture(&it, "themeFiller", "challenge/reward_theme",
                                 {{0.5f, 0.5f}, {0, 0}, {760, 480}}, {0.22f, 0.2f, 0.3f, 0.85f});
    cover->Fill = engine::Image::FillType::Horizontal;
    cover->FillFromRight = true;
    win->imgRewardBg = UiKit::Picture(&it, "imgRewardBg", "", {{0.5f, 0.5f}, {0, -6}, {300, 300}},
                                      {0.1f, 0.08f, 0.15f, 0.35f});
    win->imgRewardFg = UiKit::Picture(&it, "imgRewardFg", "", {{0.5f, 0.5f}, {0, 0}, {300, 300}});
    win->themeFiller = cover;
    win->itemPanel = items;

    UiKit::Picture(&b, "Bar", "challenge/reward_bar", {{0.5f, 0.5f}, {0, -290}, {840, 90}});
    auto* filler =
        UiKit::Picture(&b, "barFiller", "challenge/reward_bar_fill", {{0.5f, 0.5f}, {0, -290}, {840, 90}});
    filler->Fill = engine::Image::FillType::Horizontal;
    win->barFiller = filler;
    win->txtProgress = UiKit::Label(&b, "txtProgress", "0%", 58, {{0.5f, 0.5f}, {0, -288}, {300, 80}},
                                    PopupParts::TEXT_LIGHT);
    // The text is fixed, so it has to change along with _challengeRewardLevelInterval.
    UiKit::Label(&b, "Caption", "Five wins fill the bag!", 52, {{0.5f, 0.5f}, {0, -380}, {900, 80}},
                 PopupParts::TEXT_DARK);

    // The label and the payment in ClickAd both come from VIDEO_REWARD, so they can't drift apart.
    auto* ad = PopupParts::VideoButton(&t, "btnAd", "+" + std::to_string(PopupChallengeWin::VIDEO_REWARD),
                                       {0, -500});
    ad->gameObject().SetActive(false);
    win->btnAd = ad;
    auto* next = PopupParts::NextButton(&t, "btnNext");
    win->btnNext = next;
    auto bar = PopupParts::CoinBar(&t);
    win->coinBar = bar.bar;
    win->coinIcon = bar.icon;

    PopupParts::OnClick(ad, win, &PopupChallengeWin::ClickAd);
    PopupParts::OnClick(next, win, &PopupChallengeWin::ClickNext);
    mgr.popupWinChallenge = root;
}

}  // namespace Velloran
