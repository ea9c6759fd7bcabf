/*
 * Plays the hand's looping idle and pulse on enable and rewinds the pulse on disable; a pulse that
 * is still active is restarted rather than built again.
 */
#include "core/TutHandAnimator.h"

#include "core/HandPulse.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"

namespace Velloran {

void TutHandAnimator::OnEnable() {
    auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>();
    if (!skeleton) return;
    skeleton->SetAnimation(0, "Idle", true);
    if (_pulse.IsActive()) {
        _pulse.Restart();
        return;
    }
    _pulse = HandPulse::Build(*skeleton);
}

void TutHandAnimator::OnDisable() {
    if (_pulse.IsActive()) _pulse.Rewind();
}

}  // namespace Velloran
