/*
 * Checks the path from anchors, pivots and sizes in canvas units to positions in screen pixels,
 * and on to the items that are drawn. The fixture builds one canvas, and elements are parented to
 * it or to each other. Tests set the layout fields, run a layout pass and then compare positions,
 * hit tests or draw items with hand-computed values. The pixel figures rest on a 540 x 960 screen
 * matched by width, where one unit is 0.375 px.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class UiLayoutTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
    }
    RectTransform* Element(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent ? parent : &root->transform())->AddComponent<RectTransform>();
    }
    // Takes the middle of the local rectangle rather than the element's origin, because the origin
    // sits at the pivot and the pivot need not be central. The point then goes from local to
    // canvas to screen space.
    Vec2 ScreenCentre(RectTransform* rt) {
        Vec2 lo = rt->RectMin(), hi = rt->RectMax();
        Vec2 c = rt->LocalToCanvas().Apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
        return canvas->CanvasToScreen(c);
    }
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, ReferenceLayoutScalesToTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
        Vec2 size;
    };
    // The reference is 1440 x 1920. Matching width on a 540 x 960 screen gives 540 / 1440 = 0.375
    // and a height of 960 / 0.375 = 2560; matching height gives 960 / 1920 = 0.5 and a width of
    // 540 / 0.5 = 1080.
    const Case cases[] = {
        {540, 960, 0, 0.375f, {1440, 2560}},  // match width: taller than the reference
        {1440, 1920, 0, 1, {1440, 1920}},
        {720, 960, 1, 0.5f, {1440, 1920}},  // match height
        {540, 960, 1, 0.5f, {1080, 1920}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->MatchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f);
        EXPECT_NEAR(root->GetComponent<RectTransform>()->Size().y, c.size.y, 0.01f);
    }
}

TEST_F(UiLayoutTest, AnchorsPivotAndAnchoredPositionPlaceElements) {
    // A bar stretched along the top, 200 high, and a 100 x 100 icon at its right end.
    auto* bar = Element("bar");
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    // On a stretched axis the delta is added to the anchored span, so the width is 1440 - 40 =
    // 1400. The vertical anchors coincide, so there 200 is the height itself.
    bar->SetSizeDelta({-40, 200});
    bar->SetAnchoredPosition({0, -10});
    auto* icon = Element("icon", &bar->transform());
    icon->SetAnchor({1, 0.5f});
    icon->SetPivot({1, 0.5f});
    icon->SetSizeDelta({100, 100});
    icon->SetAnchoredPosition({-20, 0});
    canvas->Layout();

    EXPECT_NEAR(bar->Size().x, 1400, 1e-3f);
    EXPECT_NEAR(bar->Size().y, 200, 1e-3f);
    // 540 x 960 screen, 0.375 px per unit; the bar's centre is 10 + 100 units below the top.
    Vec2 barCentre = ScreenCentre(bar);
    EXPECT_NEAR(barCentre.x, 270, 1e-3f);
    // Screen y grows downwards from the top edge: 110 units are 41.25 px.
    EXPECT_NEAR(barCentre.y, 110 * 0.375f, 1e-3f);
    // The icon's right edge is 20 + 20 units from the screen's right edge.
    Vec2 iconCentre = ScreenCentre(icon);
    // 40 units to the icon's right edge plus half its width of 100, so 540 - 33.75 = 506.25 px.
    EXPECT_NEAR(iconCentre.x, 540 - (40 + 50) * 0.375f, 1e-3f);
    EXPECT_NEAR(iconCentre.y, barCentre.y, 1e-3f);

    // The screen changes shape: stretched and anchored elements follow.
    Screen::SetSize(540, 1080);
    // The width is unchanged, so the scale stays 0.375 and only the canvas height grows, to 2880
    // units. Distances from the top and right edges must therefore stay the same.
    canvas->Layout();
    EXPECT_NEAR(ScreenCentre(bar).y, 110 * 0.375f, 1e-3f);
    EXPECT_NEAR(ScreenCentre(icon).x, 540 - 90 * 0.375f, 1e-3f);
}

TEST_F(UiLayoutTest, MovingTheTransformUpdatesTheAnchoredPosition) {
    auto* panel = Element("panel");
    panel->SetAnchor({0.5f, 0});
    panel->SetAnchoredPosition({0, 300});
    canvas->Layout();
    // A tween moves the Transform; the layout keeps the move instead of snapping back.
    Vec3 p = panel->transform().LocalPosition();
    panel->transform().SetLocalPosition({p.x + 720, p.y, p.z});
    // Read before the next layout pass: the move has to reach the anchored position at once, or
    // that pass would put the panel back at its old place.
    EXPECT_NEAR(panel->AnchoredPosition().x, 720, 1e-3f);
    canvas->Layout();
    EXPECT_NEAR(panel->AnchoredPosition().x, 720, 1e-3f);
    EXPECT_NEAR(panel->transform().LocalPosition().x, p.x + 720, 1e-3f);
    EXPECT_NEAR(panel->AnchoredPosition().y, 300, 1e-3f);
}

TEST_F(UiLayoutTest, ContainsPointHonoursScaleAndRotation) {
    auto* button = Element("button");
    button->SetSizeDelta({200, 100});
    button->transform().SetLocalRotation(90);
    canvas->Layout();
    EXPECT_TRUE(button->ContainsCanvasPoint({0, 90}));  // turned upright: 100 wide, 200 tall
    EXPECT_FALSE(button->ContainsCanvasPoint({90, 0}));
    // The upright shape is now 50 wide and 100 tall, reaching 50 units above its centre: 90 falls
    // outside and 45 inside. No second layout pass is needed for this.
    button->transform().SetLocalScale(0.5f);
    EXPECT_FALSE(button->ContainsCanvasPoint({0, 90}));
    EXPECT_TRUE(button->ContainsCanvasPoint({0, 45}));
}

TEST_F(UiLayoutTest, ImageNativeSizeAndFill) {
    auto* image = GameObject::Create("bar", &root->transform())->AddComponent<Image>();
    image->SetSprite("test/halves");
    image->SetNativeSize();
    // One picture pixel becomes one canvas unit.
    EXPECT_EQ(image->Rect().SizeDelta(), (Vec2{200, 100}));
    // Out-of-range amounts are clamped to 0 and 1, as the two checks show.
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->FillAmount(), 0);

    image->Fill = Image::FillType::Horizontal;
    image->SetFillAmount(0.25f);
    DrawList list;
    // Layout runs before collecting, since the draw matrices are built from the rectangles it
    // places.
    Canvas::LayoutAll();
    Renderer::CollectAll(list);
    ASSERT_EQ(list.Size(), 1u);
    const DrawItem& item = list.Items()[0];
    ASSERT_TRUE(item.HasSource);
    EXPECT_NEAR(item.Source.w, 50, 1e-3f);  // a quarter of the picture's width
    // The quad covers the left quarter of the 200-unit rectangle: 50 units = 18.75 px wide.
    EXPECT_NEAR(std::abs(item.Matrix.a), 50 * 0.375f, 1e-3f);
    // The quad's left edge is at -0.5 in its own space. It must stay at the rectangle's left edge,
    // 270 - 37.5 = 232.5 px, so the bar empties from the right.
    EXPECT_NEAR(item.Matrix.Apply({-0.5f, 0}).x, 270 - 100 * 0.375f, 1e-3f);

    image->Fill = Image::FillType::Radial360;
    image->SetFillAmount(0.5f);
    // Items would otherwise pile up from the first collection and break the count of one.
    list.Clear();
    Renderer::CollectAll(list);
    ASSERT_EQ(list.Size(), 1u);
    // Centre, top, two corners on the right, bottom.
    EXPECT_EQ(list.Items()[0].FanCount, 5u);
}

TEST_F(UiLayoutTest, TextSizeIsEstimatedWithoutFonts) {
    auto* text = GameObject::Create("label", &root->transform())->AddComponent<Text>();
    text->SetText("Level 12");
    text->FontSize = 100;
    text->Wrap = false;
    Vec2 size = text->PreferredSize();
    // Only lower bounds are checked, because an estimate has no exact width to compare with.
    EXPECT_GT(size.x, 300);
    EXPECT_GT(size.y, 90);
    text->SetText("鱼币不足！");
    Vec2 wide = text->PreferredSize();
    EXPECT_GT(wide.x, 400);  // five full-width characters
    EXPECT_FALSE(text->RaycastTarget);
}

}  // namespace
