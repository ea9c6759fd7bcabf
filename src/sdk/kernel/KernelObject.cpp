/*
 * Builds the kernel's object tree in code and hands back its Kernel component. The root is created
 * inactive, the services are added on child objects and configured, and only then is the root
 * activated. Settings and cross-references therefore have to be filled in before that last step.
 */
#include "sdk/kernel/KernelObject.h"

#include "engine/core/GameObject.h"
#include "sdk/ads/AdsInstanceAdmob.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FacebookController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/SdkSettings.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/RemoteConfigController.h"

namespace {

// Puts one component on a new child object of the root, and returns it so the caller can set its
// fields.
template <class T>
T* ServiceObject(engine::GameObject* root, const char* name) {
    return engine::GameObject::Create(name, &root->transform())->AddComponent<T>();
}

}  // namespace

Kernel* BuildKernelObject() {
    if (auto* existing = Kernel::Current()) return existing;
    auto* root = engine::GameObject::Create("Kernel", nullptr, false);
    auto* kernel = root->AddComponent<Kernel>();
    // The kernel registers services in scene order, so moving these creation calls changes the
    // registration order.
    auto* firebase = ServiceObject<FireBaseController>(root, "FireBaseController");
    auto* remote = firebase->gameObject().AddComponent<RemoteConfigController>();
    remote->defaults = RemoteConfigDefaults::Shipped();
    firebase->remoteConfigController = remote;
    auto* appsFlyer = ServiceObject<AppFlyerController>(root, "AppFlyerController");
    SdkSettings settings = SdkSettings::Load();
    appsFlyer->devKey = settings.devKey;
    appsFlyer->appID_GP = settings.appID_GP;
    appsFlyer->appID_IOS = settings.appID_IOS;
    appsFlyer->UWPAppID = settings.UWPAppID;
    appsFlyer->isDebug = settings.isDebug;
    ServiceObject<FacebookController>(root, "FacebookController");
    auto* ads = ServiceObject<AdsManager>(root, "AdsManager");
    // No interstitial on return to the app before the level the gate's own threshold names.
    ads->inFocusIntersLevelCondition = true;
    // The networks the remote choice (mediation_platform) can name; admob is the one that works.
    ads->gameObject().AddComponent<AdsInstanceAdmob>()->isDefault = true;
    ads->gameObject().AddComponent<AdsInstanceIronSource>();
    ads->gameObject().AddComponent<AdsInstanceMaxLovin>();
    kernel->fireBase = firebase;
    // Last on purpose: activated earlier, components could start with their keys, defaults or
    // references still unset.
    root->SetActive(true);
    return kernel;
}
