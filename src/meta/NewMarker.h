#pragma once

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Velloran {

// Whether all four corners of the element's rectangle are inside the screen, and inside the
// scroll view it sits in, if any.
bool FullyOnScreen(const engine::RectTransform& rect);

// How long a card's "new" marker has been seen: time counts only while the card is fully on
// screen and starts over whenever it is not.
class NewMarkerTimer {
public:
    // Adds `dt` while `rect` is fully on screen, else starts over; true once `duration` is reached.
    bool Tick(const engine::RectTransform& rect, float dt, float duration);
    // One frame of a card's marker: shows `icon`, counts real time (how long the player has seen the
    // card) and, once `duration` is reached, starts over, hides `icon` and returns true so the caller
    // marks the skin.
    bool Seen(const engine::RectTransform& rect, engine::GameObject* icon, float duration);
    void Reset() { _time = 0; }
    float Time() const { return _time; }

private:
    float _time = 0;
};

}  // namespace Velloran
