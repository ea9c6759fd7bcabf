#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Velloran {

// Plays `animName` once on the skeleton of its object each time it is shown, then closes the
// small popup it belongs to. The thanks popup closes itself with it.
class ClosePopupAfterAnimDone : public engine::Component {
public:
    std::string animName = "animation";

    void OnEnable() override;

private:
    engine::Routine Run();
};

// Plays `animName` once each time it is shown, with the overlay events around it, then hides its
// parent.
class CloseParentAfterAnimDone : public engine::Component {
public:
    std::string animName = "animation";

    static inline engine::Event<> OnOverlayShowed;
    static inline engine::Event<> OnOverlayHidden;

    void OnEnable() override;

private:
    engine::Routine Run();
};

}  // namespace Velloran
