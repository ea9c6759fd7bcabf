#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene(int index, std::string name) : _index(index), _name(std::move(name)) {}
    int Index() const { return _index; }
    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
    int _index;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

// A background scene load. Progress stops at 0.9 until activation is allowed; the switch then
// happens at the end of that frame.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation = true;

private:
    friend class World;
    int _sceneIndex = 0;
    float _progress = 0;
    bool _done = false;
};

// Owns the scenes and runs frames: Start and Update of components, routines, LateUpdate,
// tweens, then the destroys that were asked for during the frame.
class World {
public:
    static World& Get();
    // Destroys every object and forgets the scenes' contents (not their registrations); time
    // starts again at zero. Tests call this between cases.
    static void Reset();

    void Step(double unscaledDelta);

    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, std::string name, SceneBuilder build);
    // Switches at the end of the current frame.
    void LoadScene(int index);
    // Switches now (start-up, before the first frame).
    void LoadSceneImmediate(int index) { SwitchScene(index); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    std::vector<Scene*> LoadedScenes() { return {_active.get(), _persistent.get()}; }
    Event<int> SceneLoaded;

    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Engine services that step with the frame (worker results, tweens, preference flushes)
    // register here the first time they are used. `reset` runs on World::Reset.
    enum class Phase { BeforeUpdate, AfterRoutines, EndOfFrame };
    void AddSystem(Phase phase, std::function<void()> step, std::function<void()> reset = {});

    std::size_t ComponentCount() const { return _components.size() - _freeSlots; }

    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineId id);
    void StopAllRoutines(Component* owner);
    std::size_t RunningRoutineCount() const;

private:
    friend class GameObject;
    friend class Component;

    World();
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueDestroy(GameObject* o);
    void QueueDestroy(Component* c);
    void ProcessDestroys();
    void StepRoutines();
    void RunSystems(Phase phase);
    void StepSceneLoads();
    void SwitchScene(int index);
    void Compact();
    template <class F>
    void ForEachComponent(F&& f);

    struct RoutineEntry {
        RoutineId id;
        Component* owner;
        Routine routine;
        bool stopped = false;
        bool running = false;
    };
    void FinishRoutine(RoutineEntry& e);

    struct SceneInfo {
        std::string name;
        SceneBuilder build;
    };
    std::vector<SceneInfo> _sceneInfos;
    std::unique_ptr<Scene> _active, _persistent;
    std::vector<std::shared_ptr<AsyncOperation>> _loads;
    int _pendingScene = -1;

    std::vector<Component*> _components;
    std::size_t _freeSlots = 0;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    RoutineId _nextRoutineId = 1;
    bool _steppingRoutines = false;
    std::vector<Weak<GameObject>> _destroyObjects;
    std::vector<Weak<Component>> _destroyComponents;
    bool _quitRequested = false;
    struct System {
        Phase phase;
        std::function<void()> step, reset;
    };
    std::vector<System> _systems;
};

// Templates by name: registered builders that make an object tree. Pools and Instantiate use them.
class Templates {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Logs an error naming the template and returns nullptr when none is registered.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
};

}  // namespace engine
