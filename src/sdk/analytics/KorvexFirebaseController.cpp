/*
 * Runs the platform's dependency check at Start and, on a good answer, marks the process ready and
 * tells the subscribers. The flag and the event are shared by the whole process; only
 * InstallationId belongs to the object.
 */
#include "sdk/analytics/KorvexFirebaseController.h"

#include <memory>

#include "engine/core/Log.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/kernel/SdkReset.h"

namespace Korvex {
namespace {
// Held by pointer so that ResetShared can drop every subscriber by replacing the event. A
// reference taken before the reset must not be used after it.
std::unique_ptr<engine::Event<>> g_onInitialized = std::make_unique<engine::Event<>>();
}

engine::Event<>& FirebaseController::OnFirebaseInitialized() {
    return *g_onInitialized;
}

void FirebaseController::ResetShared() {
    IsFirebaseReadied = false;
    g_onInitialized = std::make_unique<engine::Event<>>();
}

void FirebaseController::Start() {
    InstallSdkReset();
    engine::Weak<FirebaseController> self(this);
    PlatformClients::Analytics().CheckAndFixDependencies([self](Clients::DependencyStatus status) {
        // The answer may come after this object is gone; then nothing is marked ready and nobody
        // is told.
        if (!self.Get()) return;
        if (status != Clients::DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                               Clients::DependencyStatusName(status));
            return;
        }
        IsFirebaseReadied = true;
        PlatformClients::Analytics().SetCollectionEnabled(true);
        FireBaseController::RequestInstallationId([self](const std::string& id) {
            if (auto* s = self.Get()) s->InstallationId = id;
        });
        // Raised last, so handlers find the ready flag set and collection on; the installation id
        // may still be on its way.
        OnFirebaseInitialized().Invoke();
    });
}

}  // namespace Korvex
