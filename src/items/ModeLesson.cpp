#include "items/ModeLesson.h"

#include "engine/input/Input.h"
#include "items/TxtBombIndicatorSpawner.h"

namespace Velloran {
namespace {

TxtBombIndicatorSpawner* BombNumbers() {
    return dynamic_cast<TxtBombIndicatorSpawner*>(ObjectPool<TxtBombIndicator>::Instance());
}

}  // namespace

ModeLesson::~ModeLesson() {
    End();
}

void ModeLesson::Start(const std::vector<ITutorialElement*>& elements) {
    End();
    _showing = true;
    for (ITutorialElement* e : elements) {
        auto* object = dynamic_cast<engine::Object*>(e);
        if (!object) continue;
        _elements.push_back({object, e});
        e->OnTutorialStart();
    }
    if (auto* numbers = BombNumbers()) numbers->BringToFront();
    _onPress = engine::Input::OnPress().Subscribe([this](engine::Vec2) { End(); });
}

void ModeLesson::End() {
    if (!_showing) return;
    _showing = false;
    _onPress.Reset();
    for (auto& e : _elements)
        if (e.Alive) e.Item->OnTurorialEnd();
    _elements.clear();
    if (auto* numbers = BombNumbers()) numbers->BringBack();
}

}  // namespace Velloran
