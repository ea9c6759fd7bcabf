#include "items/ModeLesson.h"

#include "core/TurnOffTutorialOnClick.h"

namespace Velloran {

ModeLesson::~ModeLesson() {
    // The scene is going: its overlays go with it, only the elements still need their layer back.
    PutBack();
}

void ModeLesson::Start(const std::vector<ITutorialElement*>& elements) {
    End();
    if (!TurnOffTutorialOnClick::IsShowing()) return;
    _showing = true;
    for (ITutorialElement* e : elements) {
        auto* object = dynamic_cast<engine::Object*>(e);
        if (!object) continue;
        _elements.push_back({object, e});
        e->OnTutorialStart();
    }
    _onHidden = TurnOffTutorialOnClick::OnTutorialHidden.Subscribe([this] { PutBack(); });
}

void ModeLesson::End() {
    if (!_showing) return;
    // Hiding the overlay puts the elements back through the subscription.
    TurnOffTutorialOnClick::HideShowing();
    PutBack();
}

void ModeLesson::PutBack() {
    _showing = false;
    _onHidden.Reset();
    for (auto& e : _elements)
        if (e.Alive) e.Item->OnTurorialEnd();
    _elements.clear();
}

}  // namespace Velloran
