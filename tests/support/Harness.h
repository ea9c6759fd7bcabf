#pragma once

#include <cstdint>

namespace testing_support {

// Runs the engine's frames headlessly at a fixed 1/60 s, as the null backend does.
class Harness {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    // Starts from an empty world at time zero.
    Harness();
    ~Harness();

    void Frames(int count);
    // Runs whole frames until at least `seconds` of unscaled time have passed.
    void Seconds(double seconds);
};

}  // namespace testing_support
