#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Velloran {

// Pool of scene objects carrying a T. Instances are copies of a template (a registered template
// name, or a builder), children of the pool, handed out oldest first and still inactive: the
// caller activates them. `Instance` is the last pool of T that was created.
template <class T>
class ObjectPool : public engine::Component {
public:
    static ObjectPool<T>* Instance() { return s_instance.Get(); }

    std::string TemplateName;  // used when Builder is empty
    std::function<engine::GameObject*(engine::Transform*)> Builder;
    int InitialSize = 0;  // pre-filled when the pool starts

    // Makes one more instance and queues it.
    T* Add() {
        engine::GameObject* go =
            Builder ? Builder(&transform()) : engine::Templates::Instantiate(TemplateName, &transform());
        if (!go) return nullptr;
        T* item = go->GetComponent<T>();
        if (!item) {
            engine::Log::Error("Pool template '{}' has no {}", go->Name(), ShortName());
            engine::GameObject::Destroy(go);
            return nullptr;
        }
        go->SetActive(false);
        Enqueue(item);
        return item;
    }

    T* Get() {
        while (true) {
            if (_head == _queue.size() && !Add()) return nullptr;
            T* item = _queue[_head++].Get();
            if (_head == _queue.size()) {
                _queue.clear();
                _head = 0;
            }
            if (item) return item;  // skip instances destroyed behind our back
        }
    }

    virtual void Return(T* item) {
        if (!item) return;
        item->gameObject().SetActive(false);
        Enqueue(item);
    }

    std::size_t QueuedCount() const { return _queue.size() - _head; }

protected:
    void Awake() override { s_instance = this; }
    void Start() override {
        for (int i = 0; i < InitialSize; ++i) Add();
    }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static const char* ShortName() { return typeid(T).name(); }
    // A queue that reuses its storage: objects taken and given back every frame (coins in flight)
    // cost no allocation once the pool has reached its size.
    void Enqueue(T* item) {
        if (_head > 0 && _queue.size() == _queue.capacity()) {
            _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_head));
            _head = 0;
        }
        _queue.emplace_back(item);
    }

    std::vector<engine::Weak<T>> _queue;  // oldest first, from _head on
    std::size_t _head = 0;
    static inline engine::Weak<ObjectPool<T>> s_instance;
};

}  // namespace Velloran
