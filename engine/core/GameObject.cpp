/*
 * Builds and tears down the object tree and runs the activation hooks of its components. Create
 * hands ownership to the parent or the active scene, Attach adds components, and SetActive pushes
 * activation changes down the tree. Destroy only marks its target and queues it with World;
 * RunDestroyHooks gives components their final hooks, and the destructor itself calls none. Hooks
 * may change the tree or the flags, so a flag is set before its hook is called and state is read
 * again afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then our own components, newest first.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

// The returned pointer does not own the object. An active object under an inactive parent starts
// with _activeInHierarchy false, so its components get no Awake until the parent is activated.
GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* o = owned.get();
    o->_activeSelf = active;
    if (parent) {
        GameObject& p = parent->gameObject();
        o->_parent = &p;
        o->_activeInHierarchy = active && p._activeInHierarchy;
        p._children.push_back(std::move(owned));
    } else {
        Scene& scene = World::Get().ActiveScene();
        o->_scene = &scene;
        o->_activeInHierarchy = active;
        scene._roots.push_back(std::move(owned));
    }
    return o;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->_destroyPending) return;
    // Marking the whole subtree at once hides it from GetComponent and FindObject before it is
    // gone, and makes a second call do nothing.
    object->MarkDestroyPending();
    World::Get().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->_destroyPending) return;
    component->_destroyPending = true;
    World::Get().QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->_parent) {
        Log::Error("DontDestroyOnLoad only works for root objects ('{}')", object->_name);
        return;
    }
    Scene& persistent = World::Get().PersistentScene();
    Scene* from = object->_scene;
    if (from == &persistent || !from) return;
    auto it =
        std::find_if(from->_roots.begin(), from->_roots.end(), [&](auto& r) { return r.get() == object; });
    if (it == from->_roots.end()) return;
    // Only the unique_ptr moves, so the object keeps its address; children need no change because
    // GetScene asks their root.
    persistent._roots.push_back(std::move(*it));
    from->_roots.erase(it);
    object->_scene = &persistent;
}

Scene* GameObject::GetScene() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // Under an inactive parent only _activeSelf changes and no hook runs; the value takes effect
    // once the parent becomes active.
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Hooks may add components or change activation again: re-read sizes, stop if overtaken.
    for (std::size_t i = 0; i < _components.size() && _activeInHierarchy == now; ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        if (now) {
            if (!c->_awoken) {
                c->_awoken = true;
                c->Awake();
            }
            // Awake may have deactivated the object or toggled this component, so check again
            // before OnEnable.
            if (_activeInHierarchy && c->_enabled && !c->_enableCalled) {
                c->_enableCalled = true;
                c->OnEnable();
            }
        } else if (c->_enableCalled) {
            c->_enableCalled = false;
            World::Get().StopAllRoutines(c);
            c->OnDisable();
        }
    }
    for (std::size_t i = 0; i < _children.size() && _activeInHierarchy == now; ++i)
        _children[i]->UpdateActiveInHierarchy(now);
}

// Owner and registration are set before Awake, so that hook can use gameObject() and start
// routines. A component's constructor cannot, as _gameObject is still null there.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    World::Get().Register(c);
    if (_activeInHierarchy) {
        c->_awoken = true;
        c->Awake();
        if (_activeInHierarchy && c->_enabled && !c->_enableCalled && !c->_destroyPending) {
            c->_enableCalled = true;
            c->OnEnable();
        }
    }
}

void GameObject::MarkDestroyPending() {
    _destroyPending = true;
    for (auto& c : _components) c->_destroyPending = true;
    for (auto& child : _children) child->MarkDestroyPending();
}

void GameObject::RunDestroyHooks() {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        c->_destroyPending = true;
        if (c->_enableCalled) {
            c->_enableCalled = false;
            c->OnDisable();
        }
        // Comes after OnDisable to catch routines started in that hook; with _destroyed set next,
        // StartRoutine refuses new ones in OnDestroy.
        World::Get().StopAllRoutines(c);
        c->_destroyed = true;
        if (c->_awoken) c->OnDestroy();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooks();
}

namespace {
GameObject* FindObjectIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& o : list) {
        // Skipping an inactive object skips its descendants too, which loses nothing since they
        // are inactive as well.
        if (!o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        if (o->Name() == name) return o.get();
        if (auto* f = FindObjectIn(o->Children(), name)) return f;
    }
    return nullptr;
}
}  // namespace

GameObject* FindObject(std::string_view name) {
    for (Scene* s : World::Get().LoadedScenes())
        if (auto* f = FindObjectIn(s->Roots(), name)) return f;
    return nullptr;
}

}  // namespace engine
