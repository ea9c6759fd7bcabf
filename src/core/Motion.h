#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace Velloran::Motion {

// The board's animations as value tweens: every move, hop, slide and wobble is one value eased
// from a start to an end, written through a setter each frame. A narrow layer over the engine's
// tweens, so the timing data of the board reads in one place.
enum class Ease { Linear, InQuad, OutQuad, OutElastic, Curve };

struct Shape {
    float From = 0, To = 1, Duration = 1, Delay = 0;
    Ease Kind = Ease::OutQuad;
    float Amplitude = 1, Period = 0.3f;  // out-elastic
    std::function<float(float)> Curve;   // Ease::Curve: t in [0,1] -> eased t
    int Loops = 1;                       // with Yoyo, every second loop runs backwards
    bool Yoyo = false;
    std::function<void(float)> OnUpdate;  // the eased value, every frame once started
    std::function<void()> OnStart, OnComplete;
};

// A shape without callbacks; set the rest on the result.
inline Shape Make(float from, float to, float duration, Ease kind) {
    Shape s;
    s.From = from;
    s.To = to;
    s.Duration = duration;
    s.Kind = kind;
    return s;
}

class Handle {
public:
    Handle() = default;
    bool IsActive() const;
    // Stops without completing: no further updates, no completion call.
    void Kill();

private:
    friend Handle Play(engine::Object* target, Shape motion);
    engine::Tween _tween;
};

// Runs `motion` on `target`: the tween dies with the target and with KillAll(target).
Handle Play(engine::Object* target, Shape motion);
void KillAll(engine::Object* target);

}  // namespace Velloran::Motion
