#pragma once

namespace Velloran {

// The rendering showcase (`velloran --demo`): nine cats on two branches, one of them jumping by
// tween, all animated by the skeleton runtime, a button with a Chinese label, a particle burst and
// a sound. It proves the presentation layer without any game rules.
void BuildShowcase();

// Where the showcase puts things, for tests that look at its pixels.
struct ShowcaseLayout {
    static constexpr float LEFT_BRANCH_Y = 1.5f;
    static constexpr float RIGHT_BRANCH_Y = -1.5f;
    static constexpr float CAT_SPACING = 1.25f;
    static constexpr float FIRST_CAT_X = 5.9f;  // distance of the outermost cat from the centre
};

}  // namespace Velloran
