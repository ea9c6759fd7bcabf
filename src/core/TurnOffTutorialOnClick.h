#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace Velloran {

// The tap-to-close overlay of a mode tutorial. It takes every press on the screen it covers, so the
// board gets none while it shows; the first press closes it. What is drawn above it for one showing
// (the taught cats and items, the bomb numbers) subscribes to OnTutorialHidden, raised whenever the
// overlay goes, which then forgets every subscriber, so nothing carries over to the next showing.
class TurnOffTutorialOnClick : public engine::Component, public engine::IPointerDownHandler {
public:
    static inline engine::Event<> OnTutorialShowed;
    static inline engine::Event<> OnTutorialHidden;

    // What a press does: the overlay's object goes inactive, which raises OnTutorialHidden.
    void Hide();
    // Closes every overlay showing (a level left while one was up); true if there was one.
    static bool HideShowing();
    static bool IsShowing() { return !ShowingList().empty(); }

    void OnPointerDown(const engine::PointerEvent&) override { Hide(); }
    void OnPointerUp(const engine::PointerEvent&) override {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<TurnOffTutorialOnClick*>& ShowingList();
};

}  // namespace Velloran
