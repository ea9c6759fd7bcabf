/*
 * Raises OnClick for taps and scripted presses, and finds buttons by object name. The searches
 * walk the loaded scenes depth first, testing an object before its children. They skip the whole
 * subtree of an inactive or destroy-pending object.
 */
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using Objects = std::vector<std::unique_ptr<GameObject>>;

Button* FindButtonIn(const Objects& list, std::string_view name) {
    for (auto& o : list) {
        if (!o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        // A matching name with no enabled button does not end the search; it goes on into the
        // children and later siblings.
        if (o->Name() == name)
            if (auto* b = o->GetComponent<Button>(); b && b->Enabled()) return b;
        if (auto* b = FindButtonIn(o->Children(), name)) return b;
    }
    return nullptr;
}

// The first button named `name` below an active object named `scope`.
Button* FindScopedButtonIn(const Objects& list, std::string_view scope, std::string_view name) {
    for (auto& o : list) {
        if (!o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        // Several objects may share the scope name. If this one holds no match, the search
        // continues below it and beside it.
        if (o->Name() == scope)
            if (auto* b = FindButtonIn(o->Children(), name)) return b;
        if (auto* b = FindScopedButtonIn(o->Children(), scope, name)) return b;
    }
    return nullptr;
}
}  // namespace

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) OnClick.Invoke();
}

Status Button::Press() {
    // Tested before interactability so that an inactive button reports that reason, even if it is
    // also not interactable.
    if (!IsActiveAndEnabled())
        return Status::Failure(fmt::format("button '{}' is not active", gameObject().Name()));
    if (!IsInteractable())
        return Status::Failure(fmt::format("button '{}' is not interactable", gameObject().Name()));
    OnClick.Invoke();
    return {};
}

Button* Button::Find(std::string_view objectName) {
    for (Scene* s : World::Get().LoadedScenes())
        if (auto* b = FindButtonIn(s->Roots(), objectName)) return b;
    return nullptr;
}

Button* Button::Find(std::string_view scope, std::string_view objectName) {
    for (Scene* s : World::Get().LoadedScenes())
        if (auto* b = FindScopedButtonIn(s->Roots(), scope, objectName)) return b;
    return nullptr;
}

}  // namespace engine
