#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

class BaseSkinSO;

// Shown over everything after any skin purchase: the skin, a flare behind a cat, and OK.
class PopupCongrats : public engine::Component {
public:
    engine::Weak<engine::GameObject> panel;
    engine::Weak<engine::Image> vfxFlare;
    engine::Weak<engine::Text> txtCongrats;
    engine::Weak<engine::Image> itemSprite;
    engine::Weak<engine::SkeletonAnimation> catView;
    engine::Weak<engine::Button> btnOK;

    static inline engine::Event<> OnBuySkinSuccessPopupOpened;
    static inline engine::Event<> OnBuySkinSuccessPopupHidden;

    static constexpr float THUMBNAIL_SIZE = 440;

    // The purchase popup of the running scene, or null; open tells whether it is on screen.
    static PopupCongrats* Instance();
    bool IsOpen() const;

    void SetData(BaseSkinSO* skin);
    void Hide();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Open();

    engine::Tween _flareTween;
    engine::Subscription _onJustBought;
};

// The purchase popup on its own canvas above every popup; listens to every purchase.
PopupCongrats* BuildPopupCongrats();

}  // namespace Velloran
