#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"
#include "shell/Popup.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class RectTransform;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

class CatSkinSO;
class CoinBarPopup;
class PlayerDataSO;
class PopupMgr;
class SpriteSkinSO;
struct Reward;

// The next set of skins on the win popup: the theme and branch thumbnails and two cats of the set.
class PopupProgress : public engine::Component {
public:
    engine::Weak<engine::Image> theme, branch;
    engine::Weak<engine::SkeletonAnimation> cat, cat2;

    void ChangeSkin(SpriteSkinSO* themeSkin, SpriteSkinSO* branchSkin, CatSkinSO* catSkin);

    // Boxes the thumbnails fit in, in the panel's units.
    static constexpr float THEME_WIDTH = 660, THEME_HEIGHT = 880;
    static constexpr float BRANCH_WIDTH = 820, BRANCH_HEIGHT = 140;

private:
    float _catScale = 2.6f;
};

// The popup of a won level. It celebrates, offers 60 coins for a video above a level threshold and
// then the next level; from the seventh level on it shows the bar towards the next set of skins,
// and when a set is complete it credits 50 coins and hands over to the completion popup.
class PopupWin : public engine::Component, public IPopupAnimator {
public:
    engine::Weak<CoinBarPopup> coinBar;
    engine::Weak<engine::RectTransform> coinIcon;  // where the bonus coins land
    engine::Weak<engine::GameObject> crown, board, popupWin;
    engine::Weak<PopupProgress> popupProgress;
    engine::Weak<engine::GameObject> newSkinPanel;
    engine::Weak<engine::Button> btnReward, btnCollect;
    engine::Weak<engine::Text> txtCoin;
    engine::Weak<engine::ParticleSystem> psConfettiLeft, psConfettiRight;
    engine::Weak<engine::GameObject> adBanner;
    engine::Weak<engine::Image> barFiller, themeFiller;
    engine::Weak<engine::Text> txtProgress, txtLevel;
    engine::Weak<engine::RectTransform> btnRewardHolder, nextLevelHolder;

    static constexpr int WIN_REWARD = 60;
    static constexpr int COMPLETE_UNLOCK_REWARD = 50;
    // The new-skin panel's resting scale; the completed set pulses it up to PULSE_SCALE.
    static constexpr float NEW_SKIN_SCALE = 0.42f;
    static constexpr float PULSE_SCALE = 0.5f;

    // The open win popup, or null.
    static PopupWin* Current();

    void Show() override;
    void Hide() override;
    void HideThenContinueGame();
    void ReceiveReward(const Reward& reward);
    void EnableButtonReward();
    void HideButtonNext();
    void UpdateProgress(float value);

    // The two buttons.
    void ClickReward();
    void ClickNext();

    // "20%": the share rounded half to even.
    static std::string ProgressText(float value);

    bool IsPlain() const { return _plain; }
    float ShownProgress() const { return _shownProgress; }
    bool BonusShown() const;
    bool NextShown() const;
    bool CanRestartOnHide() const { return _canRestartOnHide; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ProgressRoutine(float from);
    engine::Routine CompletionRoutine();
    engine::Routine ProceedRoutine();
    void ShowNextAt(const engine::Weak<engine::RectTransform>& holder);

    PlayerDataSO* _playerData = nullptr;
    engine::RoutineId _coProceed = 0;
    float _waitToProceed = 2;
    float _waitToProgress = 0.5f;
    float _waitToComplete = 3;
    std::string _strProgress;
    int _showButtonRewardAtLevel = 7;
    bool _canRestartOnHide = true;
    bool _plain = true;
    float _shownProgress = 0;
    engine::Tween _progressTween, _pulseTween;
    engine::Subscription _onAdRewardClicked;
};

// Builds the win popup under the popup manager's layer and hands it to the manager.
void BuildPopupWin(PopupMgr& mgr);

}  // namespace Velloran
