#pragma once

#include <memory>
#include <vector>

#include "data/ChallengeReward.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"
#include "shell/Popup.h"

namespace engine {
class Button;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

class BoosterPackSO;
class CoinBarPopup;
class PlayerDataSO;
class PopupMgr;

// Hands out a completed challenge package: the container opens, the entries come out of it, and
// the player takes them once (next) or twice (after a video); they fly home and the next challenge
// level follows.
class PopupChallengeReward : public engine::Component, public IPopupAnimator {
public:
    // One entry's place on the popup.
    struct Slot {
        engine::Weak<engine::GameObject> root;
        engine::Weak<engine::Image> icon;
        engine::Weak<engine::Text> amount;
    };

    engine::Weak<CoinBarPopup> coinBar;
    engine::Weak<engine::GameObject> coinIcon;  // where coin entries land
    engine::Weak<engine::GameObject> slotHolder, shopButton;
    engine::Weak<engine::SkeletonAnimation> container;
    engine::Weak<engine::Button> btnAd, btnNext;

    static constexpr float SLOT_SPACING = 300;
    static constexpr float SLOT_Y = 500;
    static constexpr float NEXT_DELAY = 0.5f;
    static constexpr float CLOSE_DELAY = 2;

    // The open popup, or null.
    static PopupChallengeReward* Current();

    // The booster a reward entry adds to (null for coins).
    static std::shared_ptr<BoosterPackSO> BoosterFor(PlayerDataSO& player, ChallengeRewardType type);
    // Credits every entry `times` over (coins never below 0, booster counts), logs each as earned
    // from the challenge reward, and saves.
    static void GrantPackage(PlayerDataSO& player, const ChallengeRewardPackage& package, int times);
    // The entries in their display order: the coins first, then the rest as listed.
    static std::vector<ChallengeReward> DisplayOrder(const ChallengeRewardPackage& package);

    // Takes the package the next opening hands out.
    void SetPackage(const ChallengeRewardPackage& package) { _package = package; }
    const ChallengeRewardPackage& Package() const { return _package; }

    void Show() override;
    void Hide() override;
    void ClickNext();
    void ClickAd();

    bool NextShown() const;
    bool Granted() const { return _granted; }

    // Subscribes to what opens or fills the popup; called by its builder, since a popup's object
    // stays switched off (and unawoken) until it first shows.
    void Listen();

protected:
    void OnDestroy() override;

private:
    void LayOut();
    void Grant(int times);
    engine::Routine ShowNextRoutine();
    engine::Routine CloseRoutine();
    Slot& SlotAt(std::size_t index);

    ChallengeRewardPackage _package;
    std::vector<ChallengeReward> _entries;
    std::vector<Slot> _slots;
    bool _granted = false;
    engine::Subscription _onReceived;
};

// Builds the reward popup under the popup manager's layer; the challenge win popup's completion
// opens it with the package it completed.
engine::GameObject* BuildPopupChallengeReward(PopupMgr& mgr);

}  // namespace Velloran
