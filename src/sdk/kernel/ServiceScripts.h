#pragma once

#include "engine/core/Component.h"

// Hooks on the kernel's own object: loading scripts run at the start of the kernel's start-up,
// loaded scripts once the kernel has loaded.
class OnServiceLoadingScript : public engine::Component {
public:
    virtual void Register() = 0;
};

class OnServiceLoadedScript : public engine::Component {
public:
    virtual void Register() = 0;
};

// Base of scene components that run code once the kernel is ready: at once when it already is
// when the view starts, otherwise on the first frame it is. A kernel that timed out never becomes
// ready, so such a view keeps waiting.
class KernelLoadedView : public engine::Component {
public:
    virtual void OnKernelLoaded() {}
    bool Notified() const { return _notified; }

protected:
    void Start() override;
    void Update() override;

private:
    bool _notified = false;
};
