#pragma once

#include <typeindex>

#include "engine/core/Component.h"

// Base of every SDK service on the kernel's object. The kernel registers it under GetThisType(),
// sets Initialized to forceInitialized at start-up and calls Register() once, a second later;
// services that start asynchronously report Initialized themselves when they are ready.
class BaseService : public engine::Component {
public:
    bool forceInitialized = true;

    virtual std::type_index GetThisType() const { return typeid(*this); }
    virtual bool Initialized() const { return _initialized; }
    virtual void SetInitialized(bool value) { _initialized = value; }
    virtual void Register() {}
    virtual void OnKernelLoaded() {}

    // Register() the first time only.
    void CheckRegister();
    bool IsRegistered() const { return _register; }
    void ForceInit() { SetInitialized(forceInitialized); }

private:
    bool _initialized = false;
    bool _register = false;
};

// A data asset the kernel's table can hold (by its runtime type) and a remote holder can copy.
class DataAsset {
public:
    virtual ~DataAsset() = default;
};
