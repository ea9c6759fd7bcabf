#include "tests/support/Harness.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/io/Tasks.h"

namespace testing_support {

Harness::Harness() { engine::World::Reset(); }
Harness::~Harness() {
    // Work a test left on the workers (a level file still parsing) finishes here, while everything
    // it uses is alive; at the process's exit it could outlast the libraries' statics.
    engine::Tasks::WaitAll();
    engine::World::Reset();
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i) engine::World::Get().Step(FRAME);
}

void Harness::Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / FRAME - 1e-6))); }

}  // namespace testing_support
