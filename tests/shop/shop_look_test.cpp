// The shop drawn offscreen on a tall and a short phone: a skin tab's shop view (deal cards with
// their ribbon and price, the catalogue row with a locked card, the deal timer, the redraw button)
// and the pack tab, checked at the pixels where each piece must show. Set VELLORAN_SCREENSHOT_DIR
// to keep the pictures.
#include "tests/shop/ShopFixture.h"
#include "tests/support/PhoneLook.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/Backend.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace shop_test {
namespace {

using Shape = testing_support::PhoneShape;

struct Rgb {
    int r, g, b;
};

class ShopLook : public testing_support::PhoneLook<ShopTest> {
protected:
    void Draw(const std::string& name) {
        harness->Seconds(1);  // the window's pop-in and the cats' reveal are over
        backend->Render();
        pixels = backend->Capture();
        if (const char* dir = std::getenv("VELLORAN_SCREENSHOT_DIR")) {
            auto path = std::filesystem::path(dir) / ("shop_" + name + "_" + GetParam().name + ".png");
            EXPECT_TRUE(backend->SaveScreenshot(path).Ok());
        }
    }
    // The colour at a point of the element: (0, 0) its lower left corner, (1, 1) its upper right.
    Rgb At(const engine::GameObject& object, float u, float v) {
        auto* rect = object.GetComponent<engine::RectTransform>();
        const engine::Canvas* canvas = nullptr;
        for (const engine::GameObject* o = &object; o; o = o->Parent())
            if (auto* c = o->GetComponent<engine::Canvas>()) canvas = c;
        engine::Vec2 lo = rect->RectMin(), hi = rect->RectMax();
        engine::Vec2 local{lo.x + (hi.x - lo.x) * u, lo.y + (hi.y - lo.y) * v};
        engine::Vec2 p = canvas->CanvasToScreen(rect->LocalToCanvas().Apply(local));
        std::uint32_t px = pixels.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return {static_cast<int>(px >> 24), static_cast<int>((px >> 16) & 0xff),
                static_cast<int>((px >> 8) & 0xff)};
    }
    static bool Green(Rgb c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
    static bool Red(Rgb c) { return c.r > 180 && c.r > c.g + 80 && c.r > c.b + 80; }
    static bool Light(Rgb c) { return c.r > 225 && c.g > 215 && c.b > 190; }
    static bool Slate(Rgb c) { return c.r < 130 && c.g < 130 && c.b < 150 && c.b >= c.r - 10; }

    engine::FramePixels pixels;
};

TEST_P(ShopLook, ASkinTabShowsItsDealsAndItsCatalogue) {
    OpenTab("tab_branch");
    auto& panel = Panel(Velloran::SkinType::Branch);
    // The row starts at the first locked card.
    Velloran::ShopItem* locked = nullptr;
    for (auto* card : panel.Cards())
        if (!locked && card->gameObject().ActiveSelf() && Shown(card->panelLocked)) locked = card;
    ASSERT_NE(locked, nullptr);
    float x = locked->gameObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
    panel.unlockScroll->SetScrollOffset(x - panel.cardWidth * 0.5f);
    Draw("branch");
    ASSERT_EQ(pixels.Width, GetParam().width);
    for (auto* deal : panel.Deals()) {
        SCOPED_TRACE(deal->Data()->AssetName);
        EXPECT_TRUE(Green(At(deal->btnBuy->gameObject(), 0.92f, 0.5f))) << "the buy button";
        EXPECT_TRUE(Red(At(*deal->panelSaleOff.Get(), 0.5f, 0.9f))) << "the discount ribbon";
        EXPECT_TRUE(Light(At(deal->gameObject(), 0.04f, 0.5f))) << "the card's frame";
    }
    EXPECT_TRUE(Slate(At(*locked->panelLocked.Get(), 0.06f, 0.5f))) << "the locked plate";
    EXPECT_TRUE(Light(At(locked->gameObject(), 0.04f, 0.5f))) << "the locked card's frame";
    auto timer = At(*panel.txtDealTime->gameObject().Parent(), 0.6f, 0.2f);
    EXPECT_LT(timer.r + timer.g + timer.b, 300) << "the timer's dark pill";
    auto redraw = At(panel.btnResetDeal->gameObject(), 0.95f, 0.5f);
    EXPECT_TRUE(redraw.b > 160 && redraw.r > 120 && redraw.g < redraw.b) << "the purple redraw button";
}

TEST_P(ShopLook, ThePackTabShowsItsBoosterGrid) {
    ASSERT_TRUE(Press("btnShop").Ok());
    Draw("pack");
    auto* grid = engine::FindObject("tab_pack_content");
    ASSERT_NE(grid, nullptr);
    auto* buy = engine::Button::Find("btnBuy");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(Green(At(buy->gameObject(), 0.92f, 0.5f)));
}

INSTANTIATE_TEST_SUITE_P(Phones, ShopLook, ::testing::Values(Shape{"9x16", 540, 960}, Shape{"3x4", 540, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shop_test
