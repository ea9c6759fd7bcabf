#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "meta/RewardedVideo.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

// The stuck player's way out: play the level again, or watch videos until the skip booster's
// count is reached and skip the level. The count ("1/3") shows in the text bubble.
class PopupRetry : public engine::Component {
public:
    static constexpr const char* REWARD_TYPE = "skip";

    engine::Weak<engine::GameObject> textBubble;
    engine::Weak<engine::Text> txtAd;

    void WatchAd();
    void ReceiveReward(const Reward& reward);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void UpdateText();

    engine::Tween _tweenShowBubble;
};

// The retry popup's objects under the popup layer, named after its fields.
engine::GameObject* BuildPopupRetry(engine::Transform& layer);

}  // namespace Velloran
