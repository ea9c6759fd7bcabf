#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Velloran {

// The shop window. Its events tell the HUD and the level flow when it opens and closes.
class PopupShop : public engine::Component {
public:
    static inline engine::Event<> OnShopShowed;
    static inline engine::Event<> OnShopHidden;

    engine::Weak<engine::GameObject> overlayPanel;  // everything of the window: dim, frame, tabs
    engine::Weak<engine::GameObject> window;        // the part that pops in
    engine::Weak<engine::GameObject> coinBar;

    // The shop of the running scene, or null.
    static PopupShop* Instance();

    void Show();
    void Hide();
    bool IsOpen() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription _showed, _hidden;
};

}  // namespace Velloran
