#include <gtest/gtest.h>

#include "app/AppLoop.h"
#include "app/Options.h"
#include "core/LevelFiles.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/platform/Device.h"
#include "engine/platform/FramePacer.h"
#include "sdk/clients/HouseAds.h"
#include "sdk/kernel/Kernel.h"
#include "tests/support/Harness.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using namespace Velloran;

// The window loop holds the boot's 60 frames a second on its clock, whatever the renderer could
// do: here a software renderer that, left alone, runs hundreds of frames a second. The clock is
// faked, so the test measures frames against clock time without depending on the machine's speed.
TEST(AppLoop, TheWindowLoopHoldsTheBootsFrameRate) {
    testing_support::HeadlessWindow headless;
    testing_support::TempFolder data;
    testing_support::Harness harness;
    engine::SetTargetFrameRate(0);  // the boot sets it

    double now = 10;
    AppLoop loop;
    loop.SetClock({[&now] { return now += 0.0001; }, [&now](double s) { now += s; }});
    Options o;
    o.Backend = BackendKind::Window;
    o.BackendGiven = true;
    o.DataDir = data.Path().string();
    o.Seed = 3;
    o.MinLoadingTime = 0;
    o.Frames = 180;
    int init = loop.Init(o);
    if (init != 0) GTEST_SKIP() << "no window possible here";
    double start = now;
    double gameStart = engine::Time::UnscaledTime();
    EXPECT_EQ(loop.Run(), 0);
    loop.Shutdown();
    LevelFiles::Clear();

    EXPECT_EQ(engine::TargetFrameRate(), 60);
    EXPECT_NEAR(now - start, 3.0, 2.0 / 60);
    // Frame times come from the same clock, so game time keeps pace with it.
    EXPECT_NEAR(engine::Time::UnscaledTime() - gameStart, 3.0, 2.0 / 60);
}

// --offline reaches the kernel's connection check, and the ads options reach the house network.
TEST(AppLoop, TheOfflineAndAdsOptionsReachTheKernelAndTheAdNetwork) {
    testing_support::TempFolder data;
    testing_support::Harness harness;
    engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
    AppLoop loop;
    Options o;
    o.Backend = BackendKind::Null;
    o.BackendGiven = true;
    o.DataDir = data.Path().string();
    o.Seed = 3;
    o.MinLoadingTime = 0;
    o.Frames = 1;
    o.Offline = true;
    o.AdsFill = 0.25;
    o.AdsLatency = 2;
    ASSERT_EQ(loop.Init(o), 0);
    EXPECT_FALSE(Kernel::IsInternetConnection());
    EXPECT_EQ(Korvex::Clients::HouseAds::Settings().FillRate, 0.25);
    EXPECT_EQ(Korvex::Clients::HouseAds::Settings().LatencySeconds, 2);
    EXPECT_EQ(Korvex::Clients::HouseAds::Settings().Creatives.size(), 3u) << "the rest from ads.json";
    EXPECT_EQ(loop.Run(), 0);
    loop.Shutdown();
    LevelFiles::Clear();
    engine::Device::ClearOverrides();
}
