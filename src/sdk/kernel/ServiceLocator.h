#pragma once

#include <any>
#include <map>
#include <typeindex>

// A plain registry of objects by type, independent of the kernel's service table.
class ServiceLocator {
public:
    template <class T>
    static void Register(T* instance) {
        Map()[typeid(T)] = instance;
    }
    // The object registered as T, or null.
    template <class T>
    static T* Resolve() {
        auto it = Map().find(typeid(T));
        return it == Map().end() ? nullptr : std::any_cast<T*>(it->second);
    }
    static void Reset() { Map().clear(); }

private:
    static std::map<std::type_index, std::any>& Map() {
        static std::map<std::type_index, std::any> map;
        return map;
    }
};
