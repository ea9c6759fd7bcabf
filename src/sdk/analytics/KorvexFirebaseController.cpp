#include "sdk/analytics/KorvexFirebaseController.h"

#include <memory>

#include "engine/core/Log.h"
#include "sdk/analytics/DependencyCheck.h"
#include "sdk/kernel/SdkReset.h"

namespace Korvex {
namespace {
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
    CheckAndFixDependenciesAsync(*this, [](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            engine::Log::Error("Could not resolve all Firebase dependencies: {}", ToString(status));
            return;
        }
        IsFirebaseReadied = true;
        OnFirebaseInitialized().Invoke();
    });
}

}  // namespace Korvex
