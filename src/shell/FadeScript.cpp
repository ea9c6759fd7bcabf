/*
 * Steps an image's alpha through a small state machine of timed legs. Enabling rewinds it to the
 * start delay with the image invisible. From then on every frame adds its time to the current leg,
 * moves on through the legs that time covers, and writes the alpha for the point it has reached.
 * The start delay runs once per enabling, because the low pause leads back to the rise.
 */
#include "shell/FadeScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace Velloran {

void FadeScript::OnEnable() {
    if (!img) img = gameObject().GetComponent<engine::Image>();
    _leg = Leg::Delay;
    _legTime = 0;
    if (auto* image = img.Get()) image->SetAlpha(0);
}

double FadeScript::Length(Leg leg) const {
    switch (leg) {
        case Leg::Delay:
            return delay;
        case Leg::Up:
        case Leg::Down:
            return time;
        case Leg::PauseHigh:
            return delayEach.first;
        case Leg::PauseLow:
            return delayEach.second;
    }
    return 0;
}

void FadeScript::Update() {
    // Fades run on frame time, the pauses on real time.
    bool realTime = _leg == Leg::Delay || _leg == Leg::PauseHigh || _leg == Leg::PauseLow;
    // The leg at the start of the frame decides which clock counts; time carried over a boundary
    // is not converted to the other one.
    _legTime += realTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // A zero-length cycle would never end; the guard keeps one frame from spinning.
    for (int guard = 0; guard < 8 && _legTime >= Length(_leg); ++guard) {
        _legTime -= Length(_leg);
        switch (_leg) {
            case Leg::Delay:
            case Leg::PauseLow:
                _leg = Leg::Up;
                break;
            case Leg::Up:
                _leg = Leg::PauseHigh;
                break;
            case Leg::PauseHigh:
                _leg = Leg::Down;
                break;
            case Leg::Down:
                _leg = Leg::PauseLow;
                break;
        }
    }
    Show();
}

void FadeScript::Show() const {
    auto* image = img.Get();
    if (!image) return;
    // A fade time of zero would divide by zero, so it counts as finished. With the default values,
    // 0.25 s into the fall gives 1 + (0.1 - 1) * 0.25 = 0.775.
    float t = time > 0 ? static_cast<float>(std::clamp(_legTime / time, 0.0, 1.0)) : 1.0f;
    switch (_leg) {
        case Leg::Delay:
            image->SetAlpha(0);
            break;
        case Leg::Up:
            image->SetAlpha(fromTo.first + (fromTo.second - fromTo.first) * t);
            break;
        case Leg::PauseHigh:
            image->SetAlpha(fromTo.second);
            break;
        case Leg::Down:
            image->SetAlpha(fromTo.second + (fromTo.first - fromTo.second) * t);
            break;
        case Leg::PauseLow:
            image->SetAlpha(fromTo.first);
            break;
    }
}

}  // namespace Velloran
