#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace Velloran {

// The little hand inside a lesson panel: taps on the spot with "Idle" and pulses like the hint
// hand while the panel shows. Needs a SkeletonAnimation on its object.
class TutHandAnimator : public engine::Component {
public:
    const engine::Sequence& Pulse() const { return _pulse; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sequence _pulse;
};

}  // namespace Velloran
