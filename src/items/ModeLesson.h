#pragma once

#include <vector>

#include "common/Enums.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Velloran {

// The lesson of an obstacle's first level: the cats and items it teaches with (and the bomb
// numbers) draw on the Tutorial layer, above the lesson's overlay, until it ends. With no overlay
// to close, the first press anywhere ends it. The elements are held weakly, since a restart can
// pool them while the lesson is still up.
class ModeLesson {
public:
    ModeLesson() = default;
    ModeLesson(const ModeLesson&) = delete;
    ModeLesson& operator=(const ModeLesson&) = delete;
    ~ModeLesson();

    // Ends a lesson still showing, then lifts `elements`.
    void Start(const std::vector<ITutorialElement*>& elements);
    // Brings whatever it lifted and is still around back to the Game layer; nothing when not
    // showing.
    void End();
    bool IsShowing() const { return _showing; }

private:
    struct Element {
        engine::Weak<engine::Object> Alive;
        ITutorialElement* Item = nullptr;
    };
    std::vector<Element> _elements;
    engine::Subscription _onPress;
    bool _showing = false;
};

}  // namespace Velloran
