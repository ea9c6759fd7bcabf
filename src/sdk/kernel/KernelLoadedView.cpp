/*
 * Checks readiness at start and on each update until the hook has run.
 */
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/ServiceScripts.h"

void KernelLoadedView::Start() {
    if (!_notified && Kernel::IsReady()) {
        // Set before the hook runs, so a nested call cannot run it again.
        _notified = true;
        OnKernelLoaded();
    }
}

void KernelLoadedView::Update() {
    Start();
}
