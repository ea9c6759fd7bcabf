#pragma once

#include <cstdint>

namespace engine {

// Frame time as the app loop hands it in. Objects never read the wall clock.
class Time {
public:
    static float DeltaTime() { return static_cast<float>(s_delta); }
    static float UnscaledDeltaTime() { return static_cast<float>(s_unscaledDelta); }
    // Scaled time since start (seconds of game time).
    static double TimeSinceStart() { return s_time; }
    static double UnscaledTime() { return s_unscaledTime; }
    static double RealtimeSinceStartup() { return s_unscaledTime; }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return s_frame; }

    // Called by the world at the start of every frame.
    static void Advance(double unscaledDelta) {
        s_unscaledDelta = unscaledDelta;
        s_delta = unscaledDelta * s_timeScale;
        s_time += s_delta;
        s_unscaledTime += unscaledDelta;
        ++s_frame;
    }
    static void Reset() {
        s_delta = s_unscaledDelta = s_time = s_unscaledTime = 0;
        s_timeScale = 1;
        s_frame = 0;
    }

private:
    static inline double s_delta = 0, s_unscaledDelta = 0, s_time = 0, s_unscaledTime = 0;
    static inline float s_timeScale = 1;
    static inline std::int64_t s_frame = 0;
};

}  // namespace engine
