#pragma once

#include "engine/automation/Commands.h"

namespace Velloran {

// The opening story for the automation driver's state: `active` (started and not ended), `texts`
// (what its two typing texts show now), `animation` (the story cat's) and `skip` (the skip button is
// on screen); `active` false and no texts when there is no story.
engine::automation::Json StoryStateJson();

}  // namespace Velloran
