// What the house ads look like: pixels at known places of offscreen pictures on phone shapes.

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/clients/HouseAdsFixture.h"

namespace house_ads_test {
namespace {

using Rgb = std::array<int, 3>;

// 540 pixels across: the picture's height and the phone's shape.
const std::pair<int, std::string> PHONES[] = {{960, "9x16"}, {1200, "9x20"}};

class HouseAdsScreenTest : public HouseAdsTest {
protected:
    // An offscreen picture of `height` pixels for 540 across (960: 9:16, 1200: 9:20).
    bool Open(int height) {
        _backend.reset();
        engine::World::Reset();  // each shape starts from the first creative
        engine::BackendOptions o;
        o.Height = height;
        auto b = engine::CreateBackend(engine::BackendKind::Offscreen, o);
        if (!b) return false;
        _backend = std::move(b).Value();
        Client = MakeAdNetworkClient();
        return true;
    }
    engine::FramePixels Picture(const std::string& name) {
        H.Frames(1);
        _backend->Render();
        // Set VELLORAN_AD_SHOTS to a folder to look at the pictures.
        if (const char* dir = std::getenv("VELLORAN_AD_SHOTS"))
            (void)_backend->SaveScreenshot(std::string(dir) + "/" + name + ".png");
        return _backend->Capture();
    }
    static Rgb At(const engine::FramePixels& px, int x, int y) {
        std::uint32_t v = px.At(x, y);
        return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
    }
    void TearDown() override {
        Client.reset();
        H.Frames(1);
        _backend.reset();
        HouseAdsTest::TearDown();
    }

private:
    std::unique_ptr<engine::Backend> _backend;
};

bool Near(Rgb a, Rgb b, int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

TEST_F(HouseAdsScreenTest, FullScreenAdsAndABannerAsAPhoneShowsThem) {
    for (const auto& [height, shape] : PHONES) {
        SCOPED_TRACE(shape);
        if (!Open(height)) GTEST_SKIP() << "no offscreen backend";

        auto inters = Loaded(AdFormat::Interstitial);
        inters->Show();
        // The game's topmost canvas (the scene fade's layer and order), made after the ad: the ad
        // still covers it.
        auto* curtain = engine::GameObject::Create("curtain");
        auto* canvas = curtain->AddComponent<engine::Canvas>();
        canvas->SetLayer(6);
        canvas->SetOrder(1000);
        auto* red = engine::GameObject::Create("red", &curtain->transform());
        auto* rt = red->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        red->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
        auto px = Picture("interstitial_" + shape + "_timer");
        // 0.375 pixels per reference unit. The card fills the middle; the challenge card's trophy
        // is gold near its top, its lower panel cream where the title is drawn.
        int cy = height / 2;
        EXPECT_TRUE(Near(At(px, 300, cy - 80), {245, 184, 46}, 40)) << "trophy";
        EXPECT_TRUE(Near(At(px, 100, cy + 150), {255, 247, 232}, 20)) << "cream panel";
        EXPECT_TRUE(Near(At(px, 20, cy), {41, 31, 61}, 30)) << "backdrop over the game's curtain";
        // The close corner shows the timer's dark disc, not the close button, for 5 s.
        EXPECT_FALSE(engine::Button::Find("btnCloseAd"));
        H.Seconds(5);
        px = Picture("interstitial_" + shape);
        EXPECT_TRUE(engine::Button::Find("btnCloseAd"));
        ASSERT_TRUE(Press("btnCloseAd"));
        engine::GameObject::Destroy(curtain);

        auto rewarded = Loaded(AdFormat::Rewarded);
        rewarded->Show();
        H.Seconds(5);
        px = Picture("rewarded_" + shape);
        // The reward status is a dark pill centred at the top, over the plum backdrop; no close
        // button until the reward.
        int top = static_cast<int>(110 * 0.375);
        EXPECT_TRUE(Near(At(px, 170, top), {23, 17, 34}, 20)) << "status pill";
        EXPECT_TRUE(Near(At(px, 20, cy), {41, 31, 61}, 30)) << "backdrop at the left edge";
        EXPECT_FALSE(engine::Button::Find("btnCloseAd"));
        ASSERT_TRUE(Press("btnSkipAd"));

        auto banner = Loaded(AdFormat::Banner);
        px = Picture("banner_" + shape);
        int strip = static_cast<int>(banner->HeightPixels());
        EXPECT_EQ(strip, 81);
        // The strip's icon tile on the left, its cream face in the middle, the game's clear
        // background above it.
        EXPECT_TRUE(Near(At(px, 270, height - strip / 2), {255, 247, 232}, 25)) << "strip";
        EXPECT_FALSE(Near(At(px, 270, height - strip - 10), {255, 247, 232}, 25)) << "above the strip";
        EXPECT_TRUE(Near(At(px, 270, height - strip + 1), {64, 48, 46}, 40)) << "the strip's top line";
        banner.reset();
        inters.reset();
        rewarded.reset();
        H.Frames(1);
    }
}

TEST_F(HouseAdsScreenTest, TheAppOpenAdCarriesTheLogoAndTheNativeBannerSitsAtTheBottom) {
    for (const auto& [height, shape] : PHONES) {
        SCOPED_TRACE(shape);
        if (!Open(height)) GTEST_SKIP() << "no offscreen backend";
        auto appOpen = Loaded(AdFormat::AppOpen);
        appOpen->Show();
        auto px = Picture("app_open_" + shape);
        // The logo's cream face 330 units below the top; the close button at once.
        int logo = static_cast<int>(330 * 0.375);
        EXPECT_TRUE(Near(At(px, 122, logo), {255, 247, 232}, 20)) << "logo";
        EXPECT_TRUE(engine::Button::Find("btnCloseAd"));
        ASSERT_TRUE(Press("btnCloseAd"));

        auto native = Loaded(AdFormat::NativeBanner);
        native->Show();
        px = Picture("native_" + shape);
        int top = height - static_cast<int>(native->HeightPixels());
        // The cream panel from the bottom up to its height, the game's clear screen above it.
        EXPECT_TRUE(Near(At(px, 70, top + 120), {255, 247, 232}, 20)) << "panel beside the picture";
        auto art = At(px, 140, top + 60);
        EXPECT_TRUE(art[2] > art[0] + 40) << "the picture's blue sky, not the panel";
        EXPECT_FALSE(Near(At(px, 270, top - 10), {255, 247, 232}, 20)) << "above the panel";
        appOpen.reset();
        native.reset();
        H.Frames(1);
    }
}

}  // namespace
}  // namespace house_ads_test
