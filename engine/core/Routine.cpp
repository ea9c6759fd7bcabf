/*
 * Advances a coroutine chain by one step, resuming its innermost child once a later frame has come
 * and its wait holds.
 */
#include "engine/core/Routine.h"

namespace engine {

bool Routine::Step() {
    if (Done()) return true;
    Handle leaf = _h;
    while (leaf.promise().child) leaf = leaf.promise().child;
    auto& p = leaf.promise();
    if (p.wait) {
        if (Time::FrameCount() <= p.suspendedFrame || !p.wait()) return false;
        p.wait = nullptr;
    }
    leaf.resume();
    return Done();
}

}  // namespace engine
