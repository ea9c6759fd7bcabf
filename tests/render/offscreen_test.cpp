/*
 * Checks real pixels: scenes are rendered by an offscreen backend and single pixels of the
 * captured frame are compared with colours worked out by hand. The fixture creates the backend
 * after the base setup, because doing so sets the screen to 144 x 256, where one world unit is 10
 * px and one canvas unit 0.1 px. Tests change the scene, call Frame and read the result; pixel (0,
 * 0) is the top left. The last test covers the null backend without the fixture, so it restores
 * the screen size on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

// Must match the BackgroundColor given to the camera in SetUp, byte for byte.
constexpr std::uint32_t SKY = 0x3366ccff;  // the camera's background in these tests

std::uint32_t Rgba(int r, int g, int b, int a = 255) {
    // Red goes in the top byte and alpha in the lowest, so opaque red is 0xff0000ff. The casts
    // come before the shifts because 255 shifted left by 24 does not fit in a signed 32-bit int.
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

class OffscreenTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        BackendOptions options;
        options.Width = 144;  // 10 px per world unit
        options.Height = 256;
        auto made = CreateBackend(BackendKind::Offscreen, options);
        // Skipping returns from SetUp here with backend still null; TearDown runs all the same,
        // and resetting a null pointer does nothing.
        if (!made) GTEST_SKIP() << "offscreen backend unavailable here: " << made.Error();
        backend = std::move(made.Value());
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->BackgroundColor = {0x33 / 255.0f, 0x66 / 255.0f, 0xcc / 255.0f, 1};
    }
    void TearDown() override {
        backend.reset();
        RenderTest::TearDown();
    }
    FramePixels Frame() {
        backend->Render();
        return backend->Capture();
    }
    std::unique_ptr<Backend> backend;
};

TEST_F(OffscreenTest, DrawsSpritesWhereTheCameraPutsThem) {
    EXPECT_EQ(Screen::Width(), 144);
    EXPECT_EQ(Screen::Height(), 256);
    auto* cat = GameObject::Create("cat")->AddComponent<SpriteRenderer>();
    cat->SetSprite("test/red");  // 1 x 1 unit = 10 x 10 px
    cat->transform().SetPosition({-3, 2, 0});
    FramePixels px = Frame();
    ASSERT_EQ(px.Width, 144);
    ASSERT_EQ(px.Height, 256);
    // World (-3, 2) is at pixel (72 - 30, 128 - 20).
    EXPECT_EQ(px.At(42, 108), Rgba(255, 0, 0));
    // The sprite covers x 37 to 47 and y 103 to 113, so this point is just inside one corner and
    // the next, y = 114, just below the bottom edge.
    EXPECT_EQ(px.At(38, 104), Rgba(255, 0, 0));
    EXPECT_EQ(px.At(42, 114), SKY);
    EXPECT_EQ(px.At(72, 128), SKY);
    EXPECT_EQ(px.At(0, 0), SKY);
}

TEST_F(OffscreenTest, MirroredAndTintedSpritesLookRight) {
    auto* branch = GameObject::Create("branch");
    branch->transform().SetLocalScale({-1, 1, 1});  // right-side branch
    auto* r = branch->AddComponent<SpriteRenderer>();
    r->SetSprite("test/halves");  // 2 x 1 units: red left, green right
    FramePixels px = Frame();
    EXPECT_EQ(px.At(66, 128), Rgba(0, 255, 0));  // mirrored: green now on the left
    EXPECT_EQ(px.At(78, 128), Rgba(255, 0, 0));

    r->SetColor({1, 1, 1, 0.5f});
    px = Frame();
    std::uint32_t blended = px.At(78, 128);
    int red = blended >> 24, blue = (blended >> 8) & 0xff;
    // Half alpha mixes the sprite with the background: red (255 + 51) / 2 = 153, blue 204 / 2 =
    // 102. The tolerance of 3 allows for rounding.
    EXPECT_NEAR(red, (255 + 0x33) / 2, 3);
    EXPECT_NEAR(blue, 0xcc / 2, 3);

    r->SetColor({0, 0, 1, 1});  // a blue tint turns red into black
    px = Frame();
    EXPECT_EQ(px.At(78, 128), Rgba(0, 0, 0));
}

TEST_F(OffscreenTest, HigherLayerCoversLowerAndMissingSpriteShowsPlaceholder) {
    auto* low = GameObject::Create("low")->AddComponent<SpriteRenderer>();
    low->SetSprite("test/red");
    low->SetLayer(2);
    auto* high = GameObject::Create("high")->AddComponent<SpriteRenderer>();
    high->SetSprite("no/such/sprite");
    high->SetLayer(3);
    high->SetSize({0.5f, 0.5f});
    FramePixels px = Frame();
    // 5 x 5 px of placeholder over 10 x 10 px of red.
    EXPECT_EQ(px.At(70, 126), Rgba(255, 0, 255));  // magenta checker in front
    EXPECT_EQ(px.At(76, 124), Rgba(255, 0, 0));    // red around it
    // The failed load is logged as an error, which the base fixture collects; drawing goes on with
    // the placeholder.
    ASSERT_FALSE(Errors.empty());
    EXPECT_NE(Errors[0].find("no/such/sprite"), std::string::npos);
    high->SetLayer(1);
    px = Frame();
    EXPECT_EQ(px.At(70, 126), Rgba(255, 0, 0));
}

TEST_F(OffscreenTest, UiDrawsOverTheWorldWithFillsAndTexts) {
    auto* world = GameObject::Create("cat")->AddComponent<SpriteRenderer>();
    world->SetSprite("test/red");
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->SetLayer(3);
    // A white bar along the bottom, 200 reference units high (20 px), radially half filled.
    auto* bar = GameObject::Create("bar", &canvasObject->transform())->AddComponent<Image>();
    bar->Rect().SetAnchors({0, 0}, {1, 0});
    bar->Rect().SetPivot({0.5f, 0});
    // Stretched to the canvas width by its anchors, and growing upward from the bottom edge
    // because the pivot's y is 0, the bar covers rows 236 to 255.
    bar->Rect().SetSizeDelta({0, 200});
    auto* dial = GameObject::Create("dial", &canvasObject->transform())->AddComponent<Image>();
    dial->Rect().SetSizeDelta({400, 400});  // 40 x 40 px at the centre, over the red cat
    dial->SetColor({0, 0, 0, 1});
    dial->Fill = Image::FillType::Radial360;
    dial->SetFillAmount(0.5f);
    FramePixels px = Frame();
    EXPECT_EQ(px.At(72, 250), Rgba(255, 255, 255));
    EXPECT_EQ(px.At(72, 230), SKY);
    EXPECT_EQ(px.At(82, 128), Rgba(0, 0, 0));  // right half of the dial filled (clockwise from top)
    // x = 62 is in the dial's empty left half and beyond the cat, which covers only 67 to 77, so
    // the background shows.
    EXPECT_EQ(px.At(62, 128), SKY);
    EXPECT_EQ(px.At(70, 126), Rgba(255, 0, 0));  // left of the centre: the cat shows

    if (!Fonts::Available()) GTEST_SKIP() << "no fonts here";
    auto* label = GameObject::Create("label", &canvasObject->transform())->AddComponent<Text>();
    label->Rect().SetAnchors({0, 1}, {1, 1});
    label->Rect().SetPivot({0.5f, 1});
    label->Rect().SetSizeDelta({0, 400});
    label->FontSize = 300;
    label->SetColor({1, 1, 0, 1});
    for (const char* text : {"Level 7", "鱼币不足！", "关卡 12"}) {
        label->SetText(text);
        px = Frame();
        // Counts fully yellow pixels in the label's 40 rows at the top; the shift drops alpha, and
        // edge pixels blended with the background are not counted.
        int yellow = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 144; ++x)
                if ((px.At(x, y) >> 8) == 0xffff00) ++yellow;
        EXPECT_GT(yellow, 40) << text;
        Vec2 size = label->PreferredSize();
        EXPECT_GT(size.x, 500) << text;
    }
    EXPECT_FALSE(Fonts::CjkPath().empty());
}

TEST_F(OffscreenTest, ScreenshotIsAPngOfTheFrame) {
    auto* cat = GameObject::Create("cat")->AddComponent<SpriteRenderer>();
    cat->SetSprite("test/red");
    backend->Render();
    auto dir = std::filesystem::temp_directory_path() / ("velloran_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "shot.png";
    Status st = backend->SaveScreenshot(path);
    ASSERT_TRUE(st.Ok()) << st.Error();
    // Read it back through the sprite loader.
    Resources::SetContentRoot(dir.parent_path());
    std::filesystem::create_directories(dir / "art");
    // The sprite name "shot" is looked up under art in the content root, so the file has to move
    // there before Get can find it.
    std::filesystem::rename(path, dir / "art" / "shot.png");
    Resources::SetContentRoot(dir);
    SpriteHandle shot = Sprite::Get("shot");
    ASSERT_FALSE(shot->IsPlaceholder());
    EXPECT_EQ(shot->PixelWidth(), 144);
    EXPECT_EQ(shot->PixelHeight(), 256);
    const auto& p = shot->Pixels();
    // Row 128, column 72, in rows of 144 pixels with 4 bytes each; it falls in the red sprite at
    // the centre.
    std::size_t centre = (128 * 144 + 72) * 4;
    EXPECT_EQ(p[centre], 255);
    EXPECT_EQ(p[centre + 1], 0);
    std::filesystem::remove_all(dir);

    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent-folder/x.png").Ok());
}

TEST(NullBackend, RunsWithoutDisplayOrFonts) {
    BackendOptions options;
    options.Aspect = 0.5f;
    auto made = CreateBackend(BackendKind::Null, options);
    ASSERT_TRUE(made.Ok()) << made.Error();
    EXPECT_EQ(made.Value()->Kind(), BackendKind::Null);
    EXPECT_EQ(Screen::Width(), 480);
    EXPECT_EQ(Screen::Height(), 960);
    made.Value()->PollEvents();
    made.Value()->Render();
    made.Value()->Present();
    EXPECT_FALSE(made.Value()->SaveScreenshot("x.png").Ok());
    // This backend yields no pixels, so a capture is empty and a screenshot reports failure.
    EXPECT_EQ(made.Value()->Capture().Width, 0);
    Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);

    BackendOptions bad;
    // An aspect of zero is refused when the backend is created.
    bad.Aspect = 0;
    EXPECT_FALSE(CreateBackend(BackendKind::Null, bad).Ok());
}

}  // namespace
