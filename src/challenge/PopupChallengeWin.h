#pragma once

#include <functional>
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
class Text;
}  // namespace engine

namespace Velloran {

class CoinBarPopup;
class PopupMgr;
struct ChallengeRewardPackage;
struct Reward;

// The popup of a won challenge level: the reward bar moves one step towards the package being
// filled; every fifth win completes the package, hands it to the reward popup and draws the next.
class PopupChallengeWin : public engine::Component, public IPopupAnimator {
public:
    engine::Weak<CoinBarPopup> coinBar;
    engine::Weak<engine::RectTransform> coinIcon;  // where the video's coins land
    engine::Weak<engine::GameObject> crown, board, itemPanel, adBanner;
    engine::Weak<engine::Button> btnAd, btnNext;
    engine::Weak<engine::ParticleSystem> psConfettiLeft, psConfettiRight;
    engine::Weak<engine::Image> barFiller, themeFiller, imgRewardBg, imgRewardFg;
    engine::Weak<engine::Text> txtProgress;
    // Run 3 s after a package completes (the scene opens the reward popup).
    std::function<void()> completeEvent;

    // Raised when a package completes, for the reward popup.
    static inline engine::Event<const ChallengeRewardPackage&> OnChallengeRewardReceived;

    // The video's coins, as many as the normal win popup's bonus.
    static constexpr int VIDEO_REWARD = 60;
    static constexpr float NEXT_DELAY = 0.75f;

    // The open popup, or null.
    static PopupChallengeWin* Current();

    void Show() override;
    void Hide() override;
    void UpdateProgress(float value);
    void ReceiveReward(const Reward& reward);
    void ClickAd();
    void ClickNext();

    float ShownProgress() const { return _shownProgress; }
    int PackageIndex() const { return _packageIndex; }
    bool NextShown() const;
    bool CanRestartOnHide() const { return _canRestartOnHide; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ProgressRoutine(float from);
    engine::Routine ShowNextRoutine();
    engine::Routine CompletionRoutine();

    int _challengeRewardLevelInterval = 5;
    float _waitToProgress = 0.5f;
    float _waitToComplete = 3;
    std::string _strProgress;
    bool _canRestartOnHide = true;
    float _shownProgress = 0;
    int _packageIndex = 0;
    engine::RoutineId _coNext = 0;
    engine::Tween _progressTween, _panelTween;
    engine::Subscription _onAdRewardClicked;
};

// Builds the challenge win popup under the popup manager's layer and hands it to the manager.
void BuildPopupChallengeWin(PopupMgr& mgr);

}  // namespace Velloran
