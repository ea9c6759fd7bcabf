/*
 * Tests how the kernel collects its services, waits for them, announces that it is loaded and then
 * lets callers resolve them. The helpers build an inactive kernel object, attach the services and
 * activate it, so start-up sees the complete scene. Harness time then carries the run through
 * registration at about one second, the first "not ready" line at fifteen and the time-out at
 * thirty. Ready and loaded are separate states: a time-out makes the kernel loaded but never
 * ready. The later tests cover remote overrides of data assets and the events the kernel sends
 * itself.
 */
#include <algorithm>
#include <functional>

#include "engine/core/Time.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "sdk/kernel/ServiceScripts.h"
#include "sdk/remote_config/BaseRemoteDatabase.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

// A service that reports initialised on its own, `readyAt` seconds into the run (never when < 0).
class LateService : public BaseService {
public:
    double readyAt = -1;

protected:
    void Update() override {
        // Run time is a sum of frame steps and can land a hair below the target, for example
        // 11.9999999999 for 12. The small tolerance keeps that from costing an extra frame.
        if (readyAt >= 0 && engine::Time::TimeSinceStart() >= readyAt - 1e-9) SetInitialized(true);
    }
};
// Behaves like its base but is a class of its own. The kernel files services by exact class, so
// this allows two late services side by side and shows that looking up the base does not find it.
class OtherLateService : public LateService {};

// Counts its calls, so a test can tell "once" from "at least once".
class LoadedView : public KernelLoadedView {
public:
    int calls = 0;
    void OnKernelLoaded() override { ++calls; }
};

// Hooks on the kernel's object: what ran, in order.
std::vector<std::string> g_hooks;
// The hooks are created by AddComponent and have no link to the fixture, so they write to a global
// list. A test that reads it has to empty it first.
struct LoadingHook : OnServiceLoadingScript {
    void Register() override { g_hooks.push_back("loading"); }
};
struct LoadedHook : OnServiceLoadedScript {
    void Register() override { g_hooks.push_back("loaded"); }
};

class KernelTest : public SdkTest {
protected:
    // A kernel object with the given services below it; the first frame has not run yet.
    Kernel* MakeKernel(const std::function<void(engine::GameObject*)>& services = {}) {
        // Created inactive, so nothing starts while services and hooks are still being attached;
        // SetActive below triggers start-up with everything in place.
        auto* root = engine::GameObject::Create("Kernel", nullptr, false);
        auto* kernel = root->AddComponent<Kernel>();
        // Subscribed before activation so that no announcement is missed. The subscription is kept
        // in a member so that it lasts beyond this function.
        _onLoaded = Kernel::KernelLoaded().Add([this] { ++loadedCount; });
        if (services) services(root);
        root->SetActive(true);
        return kernel;
    }
    template <class T>
    T* Service(engine::GameObject* root, const char* name) {
        auto* s = engine::GameObject::Create(name, &root->transform())->AddComponent<T>();
        // Switched off so that readiness depends on the service alone; a forced service would be
        // ready without doing anything.
        s->forceInitialized = false;
        return s;
    }
    // The social front activates the app when it registers, so this count shows from outside
    // whether and how often registration ran.
    int Activations() const {
        return static_cast<int>(
            std::count(analytics->SocialCalls.begin(), analytics->SocialCalls.end(), "ActivateApp"));
    }

    int loadedCount = 0;

private:
    engine::Subscription _onLoaded;
};

TEST_F(KernelTest, WithEveryServiceForcedReadyTheKernelLoadsOnTheSecondFrame) {
    BuildKernelObject();
    EXPECT_FALSE(Kernel::IsReady());
    // Services are listed in scene order, with the Firebase front first and the ads manager last.
    ASSERT_EQ(Kernel::Services().size(), 4u);
    EXPECT_EQ(Kernel::Services()[0].Type, std::type_index(typeid(FireBaseController)));
    EXPECT_EQ(Kernel::Services()[3].Type, std::type_index(typeid(AdsManager)));

    // Activation alone does not make the kernel ready, even with every service forced; it takes
    // one frame more.
    harness->Frames(1);
    EXPECT_TRUE(Kernel::IsReady());
    EXPECT_TRUE(Kernel::IsLoaded());
    EXPECT_FALSE(Kernel::KernelLoaded().HasAction());  // fired and emptied
    harness->Frames(120);
    EXPECT_EQ(&Kernel::Resolve<FireBaseController>(), Kernel::ResolveDirty<FireBaseController>());
}

TEST_F(KernelTest, KernelLoadedFiresOnceWhenTheLastServiceTurnsReady) {
    LateService* late = nullptr;
    LoadedView* view = nullptr;
    g_hooks.clear();
    MakeKernel([&](engine::GameObject* root) {
        root->AddComponent<LoadingHook>();
        root->AddComponent<LoadedHook>();
        late = Service<LateService>(root, "late");
        // This view lives on an object of its own, outside the kernel's tree, and is still called
        // when the kernel is ready.
        view = engine::GameObject::Create("view")->AddComponent<LoadedView>();
    });
    // Set after activation, which is early enough because the service looks at the value in each
    // Update.
    late->readyAt = 12;
    // The loading hook has already run during activation, before the first frame; the loaded hook
    // waits for the services.
    EXPECT_EQ(g_hooks, std::vector<std::string>{"loading"});
    harness->Seconds(11.9);
    EXPECT_EQ(loadedCount, 0);
    EXPECT_EQ(view->calls, 0);
    // 11.9 + 0.2 = 12.1 s, just past the moment the service turns ready.
    harness->Seconds(0.2);
    EXPECT_TRUE(Kernel::IsReady());
    EXPECT_EQ(loadedCount, 1);
    EXPECT_EQ(view->calls, 1);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"loading", "loaded"}));
    // The run reaches 42.1 s, beyond the thirty-second limit, so a time-out check that was still
    // active would announce a second time.
    harness->Seconds(30);
    EXPECT_EQ(loadedCount, 1);
    EXPECT_EQ(Lines("is not ready"), 0);  // ready before the third period
    EXPECT_EQ(Errors("time out CheckService ready"), 0);
}

TEST_F(KernelTest, AServiceThatNeverTurnsReadyIsLoggedEveryPeriodFromFifteenSecondsAndTimesOutAtThirty) {
    LoadedView* view = nullptr;
    MakeKernel([&](engine::GameObject* root) {
        Service<LateService>(root, "never");
        view = root->AddComponent<LoadedView>();
    });
    // The samples sit on both sides of the first report: nothing at 14.9 s, one line at 15.1 s.
    harness->Seconds(14.9);
    EXPECT_EQ(Lines("is not ready"), 0);
    harness->Seconds(0.2);
    EXPECT_EQ(Lines("is not ready LateService"), 1);
    harness->Seconds(10);
    EXPECT_EQ(Lines("is not ready"), 3);  // 15, 20, 25 s
    EXPECT_EQ(loadedCount, 0);

    // The time-out fires the loaded event so that the game can go on, but it does not pretend that
    // the service is there: IsLoaded turns true and IsReady stays false.
    harness->Seconds(5);  // 30 s
    EXPECT_EQ(loadedCount, 1);
    EXPECT_EQ(Errors("time out CheckService ready"), 1);
    EXPECT_FALSE(Kernel::IsReady());
    EXPECT_TRUE(Kernel::IsLoaded());

    // Twenty more seconds show that the time-out is final: no second announcement and no late
    // change to ready.
    harness->Seconds(20);
    EXPECT_EQ(loadedCount, 1);
    EXPECT_FALSE(Kernel::IsReady());
    EXPECT_EQ(view->calls, 0);  // a view waits for readiness, which never comes
}

TEST_F(KernelTest, TheTimeOutReportsTheFirstServiceNotReadyToAnalytics) {
    MakeKernel([&](engine::GameObject* root) {
        engine::GameObject::Create("FireBaseController", &root->transform())
            ->AddComponent<FireBaseController>();
        // Both services stay unready and this one comes first in the scene, so only its name is
        // reported.
        Service<OtherLateService>(root, "never");
        Service<LateService>(root, "never either");
    });
    harness->Seconds(31);
    // The front's own start-up events, then the report.
    EXPECT_EQ(analytics->EventNames(),
              (std::vector<std::string>{"app_loading", "my_first_open", "service_not_ready"}));
    // The name is that of the C++ class, not of the scene object, which is called "never".
    EXPECT_EQ(analytics->Last("service_not_ready")->Parameters, (Params{{"name", "OtherLateService"}}));
}

TEST_F(KernelTest, InstalledMemoryPicksTheDeviceSegment) {
    // The ram column is the megabytes divided by 1000 and rounded down: 2999 gives 2 and 3000
    // gives 3. The pairs around 3000, 5000 and 7000 pin each segment's lower bound, and 512 shows
    // that 0 is a valid result.
    struct Case {
        int megabytes;
        int ram;
        DeviceSegment segment;
    } cases[] = {{2999, 2, DeviceSegment::low_end},        {3000, 3, DeviceSegment::mid_range_low},
                 {4999, 4, DeviceSegment::mid_range_low},  {5000, 5, DeviceSegment::mid_range_high},
                 {6999, 6, DeviceSegment::mid_range_high}, {7000, 7, DeviceSegment::high_end},
                 {512, 0, DeviceSegment::low_end}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.megabytes);
        Relaunch();
        // The memory size has to be set before the kernel runs its first frame, which is when it
        // is read.
        engine::Device::OverrideSystemMemorySize(c.megabytes);
        MakeKernel();
        EXPECT_EQ(Kernel::Segment(), DeviceSegment::low_end);  // until the first frame
        harness->Frames(1);
        EXPECT_EQ(Kernel::Ram(), c.ram);
        EXPECT_EQ(Kernel::Segment(), c.segment);
    }
}

TEST_F(KernelTest, ServicesRegisterOneSecondAfterStartInSceneOrder) {
    BuildKernelObject();
    harness->Seconds(0.9);
    EXPECT_EQ(Activations(), 0);
    // Registration falls between 0.9 s and 1.1 s.
    harness->Seconds(0.2);
    EXPECT_EQ(Activations(), 1);
    for (const auto& entry : Kernel::Services()) EXPECT_TRUE(entry.Service->IsRegistered());
    // Five more seconds without another activation: registration happens once and is not repeated.
    harness->Seconds(5);
    EXPECT_EQ(Activations(), 1);
}

TEST_F(KernelTest, ResolveFindsOnlyTheExactClass) {
    MakeKernel([&](engine::GameObject* root) { Service<OtherLateService>(root, "other"); });
    EXPECT_NE(Kernel::ResolveDirty<OtherLateService>(), nullptr);
    EXPECT_EQ(Kernel::ResolveDirty<LateService>(), nullptr);  // registered as its own class
    // The two lookups differ when nothing is found: ResolveDirty returns null, while Resolve
    // throws, so Resolve is for services that must exist.
    EXPECT_THROW(Kernel::Resolve<FireBaseController>(), std::logic_error);
}

TEST_F(KernelTest, ASecondServiceOfOneClassStopsStartUp) {
    auto* kernel = MakeKernel([&](engine::GameObject* root) {
        // Different object names do not help, because the class is the key and both objects have
        // the same one.
        Service<LateService>(root, "a");
        Service<LateService>(root, "b");
    });
    EXPECT_TRUE(kernel->StartupFailed());
    EXPECT_EQ(Errors("LateService; start-up stops"), 1);
    // Forty seconds is past the time-out. After a failed start-up even that does not fire the
    // loaded event.
    harness->Seconds(40);
    EXPECT_EQ(loadedCount, 0);
}

// A data asset that a remote JSON text can override.
struct GameSetting : DataAsset {
    int lives = 3;
    bool OverwriteFromJson(std::string_view json) {
        // With exceptions off, broken text gives a discarded value, which is not an object and so
        // fails the next check. `lives` is written only after all checks pass: {"lives":5.5}
        // returns false and leaves the asset as it was.
        auto j = Json::parse(json, nullptr, false);
        if (!j.is_object() || !j.contains("lives") || !j["lives"].is_number_integer()) return false;
        lives = j["lives"].get<int>();
        return true;
    }
};

TEST_F(KernelTest, ARemoteDatabaseOverridesItsAssetOnceRemoteValuesAreActive) {
    auto origin = std::make_shared<GameSetting>();
    // Scene configuration of a game that has a remotely overridden asset.
    auto* root = engine::GameObject::Create("Kernel", nullptr, false);
    auto* kernel = root->AddComponent<Kernel>();
    // The asset, its remote holder and the Firebase front are wired up while the object is
    // inactive, because start-up reads them.
    kernel->databases = {origin};
    auto* holder = root->AddComponent<BaseRemoteDatabase<GameSetting>>();
    kernel->remoteDatabases = {holder};
    auto* firebase = engine::GameObject::Create("FireBaseController", &root->transform())
                         ->AddComponent<FireBaseController>();
    auto* remote = firebase->gameObject().AddComponent<RemoteConfigController>();
    firebase->remoteConfigController = remote;
    kernel->fireBase = firebase;
    root->SetActive(true);
    EXPECT_EQ(Kernel::GetDatabase<GameSetting>(), origin);  // nothing cached, nothing remote

    // Published after activation but still in time, since the service registers, and with it
    // fetches, only about a second later.
    client->Publish({{"game_setting", R"({"lives":5})"}});
    harness->Seconds(1.2);
    auto db = Kernel::GetDatabase<GameSetting>();
    ASSERT_NE(db, nullptr);
    // The override is applied to a copy. The asset from the scene keeps its 3 lives, and callers
    // get a separate object with 5.
    EXPECT_NE(db, origin);
    EXPECT_EQ(db->lives, 5);
    EXPECT_EQ(origin->lives, 3);

    // The next launch, offline: the cached text overrides the asset before any fetch.
    Relaunch();
    auto* root2 = engine::GameObject::Create("Kernel", nullptr, false);
    auto* kernel2 = root2->AddComponent<Kernel>();
    // The same asset, still holding 3, goes into a kernel without a Firebase front. No fetch can
    // happen here, so the 5 read below has to come from the text cached by the previous launch.
    kernel2->databases = {origin};
    kernel2->remoteDatabases = {root2->AddComponent<BaseRemoteDatabase<GameSetting>>()};
    root2->SetActive(true);
    ASSERT_NE(Kernel::GetDatabase<GameSetting>(), nullptr);
    EXPECT_EQ(Kernel::GetDatabase<GameSetting>()->lives, 5);
}

TEST_F(KernelTest, TheInterstitialShortcutSendsItsEventToBothServices) {
    BuildKernelObject();
    harness->Seconds(1.2);  // registered, and the dependency check has answered
    // Level and mode are read from preferences when the event is logged, so setting them after
    // start-up is enough.
    engine::Preferences::SetInt("user_property_level", 14);
    engine::Preferences::SetString("user_property_mode", "classic");
    Kernel::LogInterstitial("next_level", {LogParameter("extra", 7)});
    EXPECT_EQ(analytics->Events.back().Name, "show_interstitial");
    // The caller's entries come first, followed by placement, level and mode.
    EXPECT_EQ(analytics->Events.back().Parameters, (Params{{"extra", std::int64_t{7}},
                                                           {"placement", "next_level"},
                                                           {"level", std::int64_t{14}},
                                                           {"mode", "classic"}}));
    const auto& attribution = analytics->Attribution;
    ASSERT_GE(attribution.size(), 2u);
    // Attribution gets two entries per interstitial: the detailed "af_ad_view" first, then a bare
    // "show_interstitial" with no values. The detailed one is therefore second from the end.
    const auto& view = attribution[attribution.size() - 2];
    EXPECT_EQ(view.Name, "af_ad_view");
    // Numbers carry no text for attribution: their keys come without a value.
    EXPECT_EQ(view.Values, (AfValues{{"extra", std::nullopt},
                                     {"placement", "next_level"},
                                     {"level", std::nullopt},
                                     {"mode", "classic"},
                                     {"af_adrev_ad_type", "show_interstitial"}}));
    EXPECT_EQ(attribution.back().Name, "show_interstitial");
    EXPECT_TRUE(attribution.back().Values.empty());

    // The video shortcut adds only the placement; level and mode are still in preferences but are
    // not sent.
    Kernel::LogStartVideo("booster_undo");
    EXPECT_EQ(analytics->Events.back().Parameters, (Params{{"placement", "booster_undo"}}));
    EXPECT_EQ(analytics->Attribution.back().Values,
              (AfValues{{"placement", "booster_undo"}, {"af_adrev_ad_type", "video"}}));

    // A list that already names the attribution ad type is a programming error.
    EXPECT_THROW(Kernel::LogInterstitial("next_level", {LogParameter("af_adrev_ad_type", "x")}),
                 std::logic_error);
}

TEST_F(KernelTest, TheFrameRateIsReportedEvery18000FramesOnlyWhileReady) {
    // The rate is rounded down to a multiple of three: 62.5 gives 60, 59.5 gives 57 and 47 gives
    // 45. A frame time of zero gives 0 and is not divided by.
    struct Case {
        float delta;
        int fps;
    } cases[] = {{1 / 62.5f, 60}, {1 / 59.5f, 57}, {1 / 47.0f, 45}, {0.0f, 0}};
    for (auto c : cases) EXPECT_EQ(Kernel::FpsValue(c.delta), c.fps) << c.delta;

    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        Relaunch();
        analytics->Clear();
        MakeKernel([&](engine::GameObject* root) {
            engine::GameObject::Create("FireBaseController", &root->transform())
                ->AddComponent<FireBaseController>();
            // In the second pass one service never turns ready. By the end of the run the time-out
            // has long made the kernel loaded, so the missing report shows that readiness is what
            // counts.
            if (!ready) Service<LateService>(root, "never");
        });
        // Exactly one full period, so a ready kernel sends a single report.
        harness->Frames(static_cast<int>(Kernel::STATISTICS_FRAMES));
        int reports = 0;
        for (const auto* e : analytics->Named("statistics")) {
            ++reports;
            auto value = e->Value("fps_value");
            // The rate is sent as text. The check is fatal because reading an absent value or
            // another type below would throw.
            ASSERT_TRUE(value && std::holds_alternative<std::string>(*value));
            int fps = std::stoi(std::get<std::string>(*value));
            // A range and not one number, since slight variation in the frame time can move the
            // result from 60 to 57.
            EXPECT_TRUE(fps >= 57 && fps <= 60 && fps % 3 == 0) << fps;
        }
        EXPECT_EQ(reports, ready ? 1 : 0);
    }
}

}  // namespace
}  // namespace sdk_test
