/*
 * Pairs a component's enabled flag with its OnEnable and OnDisable hooks, and forwards routines
 * and clean-up to World with the component itself as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    World::Get().StopAllRoutines(this);
    World::Get().Unregister(this);
}

Transform& Component::transform() const { return _gameObject->transform(); }

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_destroyed || !_gameObject || !_gameObject->ActiveInHierarchy()) return;
    // On an inactive object only the flag changes, and GameObject reads it on activation.
    // _enableCalled changes before the hook runs, so toggling inside Awake or a hook cannot give
    // two OnEnable calls in a row.
    if (enabled && _awoken && !_enableCalled) {
        _enableCalled = true;
        OnEnable();
    } else if (!enabled && _enableCalled) {
        _enableCalled = false;
        StopAllRoutines();
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        Log::Error("Routine not started: '{}' is inactive", _gameObject ? _gameObject->Name() : "?");
        return 0;
    }
    return World::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { World::Get().StopRoutine(this, id); }
void Component::StopAllRoutines() { World::Get().StopAllRoutines(this); }

}  // namespace engine
