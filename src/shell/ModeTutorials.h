#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace Velloran {

// Builds the overlay of each obstacle mode, shown the first time the player meets it: a dim over
// the whole screen on the Tutorial layer, drawn under the cats and items the level raises, with a
// card (a picture made of the items' own art, a title, a line on how to free the cat) and a
// "tap to continue" hint. Fills the hint component's panelTutItems in mode order; the panels start
// hidden and are named "panelTutItem_" + the mode's name.
void BuildModeTutorials();

// The "tap to continue" hint breathes gently while its overlay shows.
class TutContinuePulse : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween _pulse;
};

}  // namespace Velloran
