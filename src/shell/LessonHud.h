#pragma once

namespace Velloran {

class GameHint;

// The lessons' part of the game screen, handed to the scene's hint component: the pointing hand
// (a skeleton over the HUD), the instruction line, and the lesson panels of levels 1 and 2 with
// their little animated hands. The booster buttons are handed over where they are built.
void BuildLessonHud(GameHint& hint);

}  // namespace Velloran
