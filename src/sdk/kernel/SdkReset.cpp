/*
 * Hooks the SDK's shared state into the world's reset by adding a system with two callbacks. The
 * end-of-frame one does nothing; the other clears each holder of process-wide state in turn.
 */
#include "sdk/kernel/SdkReset.h"

#include "engine/core/World.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexFirebaseController.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/FirebaseRemoteConfig.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteValues.h"

void InstallSdkReset() {
    // The initialiser of a function-local static runs once per process, so repeated calls do not
    // add a second system.
    static const bool installed = [] {
        engine::World::Get().AddSystem(
            engine::World::Phase::EndOfFrame, [] {},
            [] {
                // A new piece of process-wide SDK state needs its reset in this list, or it
                // survives into the next test case.
                Kernel::ResetShared();
                SharedRemoteConfigController::ResetShared();
                FireBaseController::ResetShared();
                KorvexAnalyticTracker::ResetShared();
                KorvexTrackingHelper::ResetShared();
                PlatformClients::Reset();
                AdsManager::ResetShared();
                AdNetwork::Reset();
                RemoteValues::Reset();
                Korvex::FirebaseController::ResetShared();
                Korvex::FirebaseRemoteConfig::ResetShared();
            });
        return true;
    }();
    (void)installed;
}
