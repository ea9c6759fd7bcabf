/*
 * Drives each frame in a fixed order: time, early systems, scene loads, Start, Update, routines,
 * LateUpdate, later systems, destroys, a pending scene switch, end-of-frame systems and
 * compaction. Components sit in a flat list of raw pointers whose slots are nulled on removal and
 * closed up at the end of the frame, so passes can run while objects come and go. Destroys and
 * scene changes are queued for the same reason. A separate name-to-builder map serves the
 * templates.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {

World& World::Get() {
    // Never destroyed: components still call back into the world while static objects go away.
    static World* world = new World();
    return *world;
}

World::World()
    : _active(std::make_unique<Scene>(0, "Untitled")),
      _persistent(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {}

void World::Reset() {
    World& w = Get();
    for (auto* scene : {w._active.get(), w._persistent.get()}) {
        // Hooks run for all the scene's roots before the list is cleared, so a hook can still
        // reach the other objects.
        for (auto& root : scene->_roots) root->RunDestroyHooks();
        scene->_roots.clear();
    }
    w._active = std::make_unique<Scene>(0, "Untitled");
    w._routines.clear();
    w._loads.clear();
    w._pendingScene = -1;
    w._destroyObjects.clear();
    w._destroyComponents.clear();
    w._quitRequested = false;
    w.Compact();
    // Systems stay registered across a reset, since a service such as Random installs itself just
    // once; their own state is what gets reset.
    for (std::size_t i = 0; i < w._systems.size(); ++i)
        if (auto reset = w._systems[i].reset) reset();
    Time::Reset();
}

void World::AddSystem(Phase phase, std::function<void()> step, std::function<void()> reset) {
    _systems.push_back({phase, std::move(step), std::move(reset)});
}

void World::RunSystems(Phase phase) {
    // A system's first use of another service may register more systems: index, don't iterate.
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (_systems[i].phase == phase) {
            // The step runs from a copy, because registering another system may reallocate
            // _systems and destroy the function while it is executing.
            auto step = _systems[i].step;
            step();
        }
}

template <class F>
void World::ForEachComponent(F&& f) {
    // Components added during the pass wait for the next frame.
    std::size_t n = _components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        // Null entries are left by Unregister. Slots do not shift until Compact, which keeps the
        // index valid during the pass.
        if (c && !c->_destroyed && c->IsActiveAndEnabled()) f(c);
    }
}

void World::Step(double unscaledDelta) {
    Time::Advance(unscaledDelta);
    RunSystems(Phase::BeforeUpdate);
    StepSceneLoads();

    ForEachComponent([](Component* c) {
        if (!c->_started) {
            c->_started = true;
            c->Start();
        }
    });
    ForEachComponent([](Component* c) {
        // A component added during the Start pass is already in the list but has not started, so
        // its first Update waits until after its Start next frame.
        if (c->_started) c->Update();
    });
    StepRoutines();
    ForEachComponent([](Component* c) {
        if (c->_started) c->LateUpdate();
    });
    RunSystems(Phase::AfterRoutines);

    ProcessDestroys();
    if (_pendingScene >= 0) {
        // The request is cleared before switching, so a LoadScene call made by the builder or a
        // destroy hook survives until the next frame.
        int index = std::exchange(_pendingScene, -1);
        SwitchScene(index);
    }
    RunSystems(Phase::EndOfFrame);
    Compact();
}

// ---- components -------------------------------------------------------------------------

void World::Register(Component* c) {
    c->_slot = _components.size();
    _components.push_back(c);
}

void World::Unregister(Component* c) {
    // The slot gives removal without a search, and the pointer comparison makes a second call for
    // the same component do nothing.
    if (c->_slot < _components.size() && _components[c->_slot] == c) {
        _components[c->_slot] = nullptr;
        ++_freeSlots;
    }
}

void World::Compact() {
    if (_freeSlots == 0) return;
    std::size_t out = 0;
    for (Component* c : _components) {
        if (!c) continue;
        // Survivors keep their order and learn their new slot: A, null, C becomes A at 0 and C at
        // 1.
        c->_slot = out;
        _components[out++] = c;
    }
    _components.resize(out);
    _freeSlots = 0;
    std::erase_if(_routines, [](auto& e) { return e->stopped && !e->running; });
}

// ---- destroying ----------------------------------------------------------------------------

void World::QueueDestroy(GameObject* o) { _destroyObjects.emplace_back(o); }
void World::QueueDestroy(Component* c) { _destroyComponents.emplace_back(c); }

void World::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Taking the batch out first lets callbacks queue more destroys without disturbing this
        // loop; the outer loop picks those up.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& w : components) {
            Component* c = w.Get();
            // A component queued twice is either gone or already marked by the time its second
            // entry comes up.
            if (!c || c->_destroyed) continue;
            if (c->_enableCalled) {
                c->_enableCalled = false;
                c->OnDisable();
            }
            StopAllRoutines(c);
            c->_destroyed = true;
            // OnDestroy is paired with Awake, so a component that never awoke does not get the
            // call.
            if (c->_awoken) c->OnDestroy();
            auto& list = c->_gameObject->_components;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            // This list owns the component, so erasing the entry frees it and c must not be used
            // afterwards.
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& w : objects) {
            GameObject* o = w.Get();
            if (!o) continue;
            o->RunDestroyHooks();
            if (!(o = w.Get())) continue;  // a hook destroyed its parent already
            auto& list = o->_parent ? o->_parent->_children : o->GetScene()->_roots;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == o; });
            if (it != list.end()) list.erase(it);
        }
    }
}

// ---- routines ------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    // Real ids start at 1, which leaves 0 to mean that no routine was started.
    if (!routine.Valid()) return 0;
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{_nextRoutineId++, owner, std::move(routine)});
    // Entries are allocated separately, so this pointer stays good even if the routine starts
    // another one and _routines grows.
    RoutineEntry* e = entry.get();
    _routines.push_back(std::move(entry));
    // Runs at once up to its first suspension, as callers expect.
    e->running = true;
    bool done = e->routine.Step();
    e->running = false;
    if (done || e->stopped) FinishRoutine(*e);
    return e->id;
}

void World::FinishRoutine(RoutineEntry& e) {
    if (!e.stopped && e.routine.Valid()) {
        // The exception lives in the coroutine's promise, so it has to be reported before the
        // routine is replaced below.
        auto& p = e.routine.GetHandle().promise();
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                Log::Error("Routine of '{}' failed: {}", e.owner->gameObject().Name(), ex.what());
            } catch (...) {
                Log::Error("Routine of '{}' failed with an unknown exception", e.owner->gameObject().Name());
            }
        }
    }
    e.stopped = true;
    e.routine = Routine();
}

void World::StepRoutines() {
    // Routines started during this pass have already run their first stretch in StartRoutine and
    // are left for the next frame.
    std::size_t n = _routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = _routines[i].get();
        if (e->stopped) continue;
        e->running = true;
        bool done = e->routine.Step();
        e->running = false;
        if (done || e->stopped) FinishRoutine(*e);
    }
}

void World::StopRoutine(Component* owner, RoutineId id) {
    for (auto& e : _routines)
        if (e->id == id && e->owner == owner && !e->stopped) {
            e->stopped = true;
            if (!e->running) e->routine = Routine();
        }
}

void World::StopAllRoutines(Component* owner) {
    for (auto& e : _routines)
        if (e->owner == owner && !e->stopped) {
            e->stopped = true;
            if (!e->running) e->routine = Routine();
        }
}

std::size_t World::RunningRoutineCount() const {
    return std::count_if(_routines.begin(), _routines.end(), [](auto& e) { return !e->stopped; });
}

// ---- scenes ---------------------------------------------------------------------------------

void World::RegisterScene(int index, std::string name, SceneBuilder build) {
    if (index < 0) return;
    // Registering index 3 first leaves 0 to 2 without a builder; switching to one of those logs an
    // error and keeps the current scene.
    if (static_cast<std::size_t>(index) >= _sceneInfos.size()) _sceneInfos.resize(index + 1);
    _sceneInfos[index] = {std::move(name), std::move(build)};
}

void World::LoadScene(int index) { _pendingScene = index; }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->_sceneIndex = index;
    _loads.push_back(op);
    return op;
}

void World::StepSceneLoads() {
    // A load takes a few frames to reach 0.9, then waits for its activation.
    for (auto& op : _loads) {
        // Progress reads 0.3, 0.6 and 0.9 over three frames.
        if (op->_progress < 0.9f) op->_progress = std::min(0.9f, op->_progress + 0.3f);
        // A switch that is already pending wins, so of two loads ready in one frame the earlier
        // goes first and the other asks again next frame.
        if (op->_progress >= 0.9f && op->AllowSceneActivation && _pendingScene < 0)
            _pendingScene = op->_sceneIndex;
    }
}

void World::SwitchScene(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _sceneInfos.size() || !_sceneInfos[index].build) {
        Log::Error("No scene registered with index {}", index);
        return;
    }
    auto old = std::move(_active);
    // The new scene is installed before its builder runs, so ActiveScene() already returns it
    // there.
    _active = std::make_unique<Scene>(index, _sceneInfos[index].name);
    _sceneInfos[index].build();
    // The new scene is awake before the old one goes away.
    for (auto& root : old->_roots) root->RunDestroyHooks();
    old->_roots.clear();
    for (auto it = _loads.begin(); it != _loads.end();) {
        // Every load waiting for this index is completed, even when the switch came from a direct
        // LoadScene call.
        if ((*it)->_sceneIndex == index) {
            (*it)->_progress = 1;
            (*it)->_done = true;
            it = _loads.erase(it);
        } else {
            ++it;
        }
    }
    // Listeners run last, when the old scene's objects are gone and the matching loads report
    // done.
    SceneLoaded.Invoke(index);
}

void World::BroadcastFocus(bool focused) {
    ForEachComponent([&](Component* c) { c->OnApplicationFocus(focused); });
}
void World::BroadcastPause(bool paused) {
    ForEachComponent([&](Component* c) { c->OnApplicationPause(paused); });
}
void World::BroadcastQuit() {
    ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

// ---- templates -------------------------------------------------------------------------------

namespace {
std::map<std::string, Templates::Builder, std::less<>>& TemplateMap() {
    // Built on first call, so registering from a static initialiser does not depend on
    // initialisation order.
    static std::map<std::string, Templates::Builder, std::less<>> map;
    return map;
}
}  // namespace

// Registering a name again replaces its builder.
void Templates::Register(const std::string& name, Builder builder) { TemplateMap()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return TemplateMap().contains(name); }

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
    auto it = TemplateMap().find(name);
    if (it == TemplateMap().end()) {
        Log::Error("No template named '{}'", name);
        return nullptr;
    }
    return it->second(parent);
}

}  // namespace engine
