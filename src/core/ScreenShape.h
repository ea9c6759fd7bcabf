#pragma once

namespace Velloran::ScreenShape {

// Aspect ratio (width / height) of the main camera, which shapes the branch and cat layout.
float Aspect();
// Set by the game scene from its camera (and by tests); 9:16 until then.
void SetAspect(float aspect);

}  // namespace Velloran::ScreenShape
