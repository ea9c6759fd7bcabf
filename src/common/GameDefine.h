/*
 * Compile-time constants for screen layout, animation timing and unlock levels. The slot maths in
 * BoardMath and the motions in Branch read them directly, so changing one moves or retimes the
 * board without further edits. At 100 pixels per unit the 1440-pixel width is 14.4 units, which
 * puts the branch roots at -7.2 and 7.2.
 */
#pragma once

namespace Velloran {

// Seconds for durations, world units for lengths.
struct GameDefine {
    static constexpr int GAME_WIDTH = 1440;
    static constexpr int GAME_HEIGHT = 1920;
    static constexpr int PIXEL_PER_UNIT = 100;
    static constexpr float GAME_WIDTH_UNIT = 14.4f;
    static constexpr float GAME_HALF_WIDTH_UNIT = 7.2f;
    // SlotDistances subtracts this from the aspect ratio, so at 0.45 a four-slot branch spans
    // exactly BRANCH_SPAWN_SPACE.
    static constexpr float SMALLEST_RES_RATIO = 0.45f;
    static constexpr float GAME_HINT_TIME_INTERVAL = 5.0f;
    static constexpr float AD_BANNER_RATIO = 0.12362637f;
    static constexpr float POPUP_ANIMATE_DURATION = 0.5f;
    static constexpr float BRANCH_SPAWN_Y = 0.2f;
    static constexpr float BRANCH_SPAWN_HEIGHT_OFFSET = 2.0f;
    static constexpr float BRANCH_SPAWN_OFFSET = 1.1f;
    static constexpr float BRANCH_SPAWN_OFFSET_WIDTH_RATIO = 9.0f;
    static constexpr float BRANCH_SPAWN_SPACE_WIDTH_RATIO = 0.3f;
    // 14.4 * 0.3 * 0.6 as the single-precision product the layout was tuned with.
    static constexpr float BRANCH_SPAWN_SPACE = 2.5919998f;
    static constexpr float BRANCH_SPAWN_DURATION = 1.0f;
    static constexpr float BRANCH_ANIM_DURATION = 0.5f;
    static constexpr float CAT_SHAKE_ANGLE = 5.0f;  // degrees
    static constexpr float CAT_JUMP_POWER = 0.1f;
    static constexpr float CAT_JUMP_OVER_DURATION = 0.4f;
    static constexpr float CAT_SEQUENCE_DELAY = 0.1f;
    static constexpr int SKIN_UNLOCK_START_LEVEL = 6;
    static constexpr int SKIN_UNLOCK_LEVEL_NUM = 5;
    static constexpr float ITEM_DEFAULT_SCALE = 0.22f;
};

}  // namespace Velloran
