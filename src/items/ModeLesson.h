#pragma once

#include <vector>

#include "common/Enums.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Velloran {

// The lesson of an obstacle's first level: the cats and items it teaches with draw on the Tutorial
// layer, above the mode's overlay (TurnOffTutorialOnClick), until the overlay hides. The elements
// are held weakly, since a restart can pool them while the lesson is still up.
class ModeLesson {
public:
    ModeLesson() = default;
    ModeLesson(const ModeLesson&) = delete;
    ModeLesson& operator=(const ModeLesson&) = delete;
    ~ModeLesson();

    // Ends a lesson still showing, then lifts `elements` if an overlay is showing to close it;
    // without one there is nothing to draw above, and they stay where they are.
    void Start(const std::vector<ITutorialElement*>& elements);
    // Closes the overlay of a lesson still showing and brings back whatever it lifted and is still
    // around; nothing when not showing.
    void End();
    bool IsShowing() const { return _showing; }

private:
    void PutBack();

    struct Element {
        engine::Weak<engine::Object> Alive;
        ITutorialElement* Item = nullptr;
    };
    std::vector<Element> _elements;
    engine::Subscription _onHidden;
    bool _showing = false;
};

}  // namespace Velloran
