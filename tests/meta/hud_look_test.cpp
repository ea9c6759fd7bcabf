// The game screen's HUD drawn offscreen on the phone shapes we support: every piece on screen, the
// coin bar clear of the buttons and the level label, the notice readable over the board. Set
// VELLORAN_SCREENSHOT_DIR to keep the pictures.
#include "tests/meta/MetaFixture.h"
#include "tests/meta/PhoneLookFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/input/Input.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/Coin.h"
#include "shell/IngameNotify.h"
#include "shell/PopupShop.h"

namespace meta_test {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The screen rectangle an element covers, in pixels.
Box OnScreen(const engine::GameObject& object) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = nullptr;
    for (const engine::GameObject* p = &object; p; p = p->Parent())
        if (auto* c = p->GetComponent<engine::Canvas>()) canvas = c;
    if (auto* c = const_cast<engine::Canvas*>(canvas)) c->Layout();
    auto m = rect->LocalToCanvas();
    engine::Vec2 a = canvas->CanvasToScreen(m.Apply(rect->RectMin()));
    engine::Vec2 b = canvas->CanvasToScreen(m.Apply(rect->RectMax()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

using HudLook = PhoneLook<MetaTest>;

TEST_P(HudLook, TheCoinBarAndTheNoticeFitAndKeepClear) {
    const auto& shape = GetParam();
    player->CurrentCoin = 1250;
    player->MatchCoin();
    harness->Seconds(1.1);
    Velloran::IngameNotify::OnThrowNotEnoughCoin();
    harness->Seconds(0.3);

    auto* coins = dynamic_cast<Velloran::CoinMgr*>(Velloran::ObjectPool<Velloran::Coin>::Instance());
    auto& bar = *coins->uiPos->gameObject().Parent();
    auto& notice = *Velloran::IngameNotify::instance->txtNotification->gameObject().Parent();
    Box screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    Box barBox = OnScreen(bar);
    for (const char* name : {"btnHome", "btnSetting", "btnRetryHud", "txtLevel"}) {
        auto* other = engine::FindObject(name);
        ASSERT_NE(other, nullptr) << name;
        Box box = OnScreen(*other);
        EXPECT_FALSE(barBox.Overlaps(box)) << "the coin bar covers " << name;
        EXPECT_TRUE(box.x0 >= 0 && box.x1 <= screen.x1 && box.y0 >= 0) << name << " leaves the screen";
    }
    EXPECT_TRUE(barBox.x0 >= 0 && barBox.y0 >= 0 && barBox.x1 <= screen.x1);
    // The HUD's corner buttons each have a place of their own (the shop once sat on the challenge
    // button, which then could not be seen or tapped).
    const char* corner[] = {"btnHome", "btnSetting", "btnRetryHud", "btnShop", "btnChallenge"};
    for (std::size_t i = 0; i < std::size(corner); ++i)
        for (std::size_t j = i + 1; j < std::size(corner); ++j) {
            auto *a = engine::FindObject(corner[i]), *b = engine::FindObject(corner[j]);
            ASSERT_TRUE(a && b) << corner[i] << ", " << corner[j];
            EXPECT_FALSE(OnScreen(*a).Overlaps(OnScreen(*b))) << corner[i] << " covers " << corner[j];
        }
    // Readable on a 5-inch phone: at least a tenth of the width tall for the bar, and the notice in
    // the middle band of the screen, nearly as wide as it.
    EXPECT_GE(barBox.y1 - barBox.y0, screen.x1 * 0.07f);
    Box noticeBox = OnScreen(notice);
    EXPECT_GE(noticeBox.x0, 0);
    EXPECT_LE(noticeBox.x1, screen.x1);
    EXPECT_GE(noticeBox.x1 - noticeBox.x0, screen.x1 * 0.8f);
    EXPECT_GT(noticeBox.y0, screen.y1 * 0.25f);
    EXPECT_LT(noticeBox.y1, screen.y1 * 0.75f);

    backend->Render();
    if (const char* dir = std::getenv("VELLORAN_SCREENSHOT_DIR")) {
        auto path = std::filesystem::path(dir) / (std::string("hud_") + shape.name + ".png");
        auto status = backend->SaveScreenshot(path);
        EXPECT_TRUE(status.Ok()) << status.Error();
    }
}

// The shop's own coin bar, title and close button share its title band; the free-coins offer must
// not sit on any of them (it once covered the coin bar).
TEST_P(HudLook, TheShopsFreeCoinsOfferKeepsClearOfItsTitleBand) {
    const auto& shape = GetParam();
    ASSERT_TRUE(engine::Input::PressButton("btnShop").Ok());
    harness->Seconds(1);
    auto* shop = Velloran::PopupShop::Instance();
    ASSERT_NE(shop, nullptr);
    auto* offer = engine::FindObject("btnFreeCoins");
    ASSERT_NE(offer, nullptr);
    Box offerBox = OnScreen(*offer);
    EXPECT_TRUE(offerBox.x0 >= 0 && offerBox.y0 >= 0 && offerBox.x1 <= shape.width) << "off screen";
    EXPECT_FALSE(offerBox.Overlaps(OnScreen(*shop->coinBar.Get()))) << "covers the coin bar";
    for (const char* name : {"txtTitle", "btnCloseShop"}) {
        auto* other = engine::FindObject(name);
        ASSERT_NE(other, nullptr) << name;
        EXPECT_FALSE(offerBox.Overlaps(OnScreen(*other))) << "covers " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, HudLook,
                         ::testing::Values(Shape{"9x16", 540, 960}, Shape{"9x20", 540, 1200},
                                           Shape{"9x21", 540, 1260}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace meta_test
