#pragma once

namespace Velloran {

// Adds the opening story's overlay to the game scene: the story panel at the bottom of the screen
// (over the booster row, which level 0 does not need), the story cat on its left, the two typing
// texts beside it, the skip button and the board's input hold. The texts come from the tutorial
// texts' "story" list.
void BuildGameStory();

}  // namespace Velloran
