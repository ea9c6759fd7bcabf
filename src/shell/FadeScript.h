#pragma once

#include <utility>

#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace Velloran {

// Pulses an image's alpha between two values while its object is shown: up over `time` seconds,
// a pause, down, a pause, and again. Time left over at the end of a leg carries into the next.
class FadeScript : public engine::Component {
public:
    engine::Weak<engine::Image> img;
    float delay = 0;
    float time = 1;
    std::pair<float, float> fromTo{0.1f, 1.0f};
    std::pair<float, float> delayEach{0.2f, 0.2f};

    void OnEnable() override;
    void Update() override;

private:
    enum class Leg { Delay, Up, PauseHigh, Down, PauseLow };
    double Length(Leg leg) const;
    void Show() const;

    Leg _leg = Leg::Delay;
    double _legTime = 0;
};

}  // namespace Velloran
