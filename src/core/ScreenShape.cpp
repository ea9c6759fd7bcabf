/*
 * Keeps one shared width-to-height ratio; zero, negative and NaN values leave it unchanged.
 */
#include "core/ScreenShape.h"

namespace Velloran::ScreenShape {
namespace {
float g_aspect = 9.0f / 16.0f;
}

float Aspect() {
    return g_aspect;
}
void SetAspect(float aspect) {
    if (aspect > 0) g_aspect = aspect;
}

}  // namespace Velloran::ScreenShape
