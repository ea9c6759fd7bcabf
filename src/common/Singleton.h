#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Velloran {

// A class's name as written in code: with its namespaces ("Korvex::FirebaseRemoteConfig"), or short.
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

// Base of the game's manager components. `Instance()` creates a scene object named after T when
// there is none. A second T that comes to life while one exists destroys its own object; the first
// becomes the instance and survives scene changes. Subclasses overriding Awake or OnDestroy call
// the base first.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!s_instance) {
            auto* go = engine::GameObject::Create(ShortTypeName(typeid(T)));
            go->AddComponent<T>();
        }
        return s_instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

protected:
    // True when this component lost to an existing instance and is going away.
    bool IsDuplicate() const { return s_instance.Get() != static_cast<const T*>(this); }

    void Awake() override {
        if (s_instance && s_instance.Get() != static_cast<T*>(this)) {
            engine::GameObject::Destroy(&gameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
        if (!gameObject().Parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
    }
    void OnDestroy() override {
        if (s_instance.Get() == static_cast<T*>(this)) s_instance.Reset();
    }

private:
    static inline engine::Weak<T> s_instance;
};

}  // namespace Velloran
