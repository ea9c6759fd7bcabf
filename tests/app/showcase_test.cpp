#include <gtest/gtest.h>

#include <cstdint>

#include "app/Showcase.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/Backend.h"
#include "engine/render/Sprite.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};
// The average colour of a 7 x 7 box, so a cat's mark or outline under one pixel does not decide.
Rgb At(const FramePixels& px, int cx, int cy) {
    int r = 0, g = 0, b = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            std::uint32_t v = px.At(x, y);
            r += int(v >> 24), g += int((v >> 16) & 0xff), b += int((v >> 8) & 0xff);
        }
    return {r / 49, g / 49, b / 49};
}

}  // namespace

// A picture of the showcase: if rendering regresses (layers, projection, skeleton poses, colours),
// these pixels change.
TEST(Showcase, OffscreenPictureShowsTheSkyAndTheCatsWhereTheyStand) {
    testing_support::Harness h;
    Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
    Sprite::ClearCache();
    BackendOptions options;  // 540 x 960: 37.5 px per world unit
    auto backend = CreateBackend(engine::BackendKind::Offscreen, options);
    if (!backend) GTEST_SKIP() << backend.Error();
    Velloran::BuildShowcase();
    h.Frames(3);
    backend.Value()->Render();
    FramePixels px = backend.Value()->Capture();
    ASSERT_EQ(px.Width, 540);

    // Sky near the top centre: pale blue.
    Rgb sky = At(px, 270, 20);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r + 10);

    // The body of the outermost cat on the left branch (Cat1, orange).
    using L = Velloran::ShowcaseLayout;
    int x = static_cast<int>(270 + (-L::FIRST_CAT_X) * 37.5f);
    int y = static_cast<int>(480 - (L::LEFT_BRANCH_Y + 0.3f) * 37.5f);
    Rgb cat = At(px, x, y);
    EXPECT_GT(cat.r, 200) << cat.r << " " << cat.g << " " << cat.b;
    EXPECT_GT(cat.r, cat.b + 60) << cat.r << " " << cat.g << " " << cat.b;

    // The first cat on the right branch (Cat6, purple): mirrored placement from the right edge.
    int rx = static_cast<int>(270 + L::FIRST_CAT_X * 37.5f);
    int ry = static_cast<int>(480 - (L::RIGHT_BRANCH_Y + 0.3f) * 37.5f);
    Rgb purple = At(px, rx, ry);
    EXPECT_GT(purple.b, purple.g + 30) << purple.r << " " << purple.g << " " << purple.b;
    EXPECT_GT(purple.r, purple.g + 10) << purple.r << " " << purple.g << " " << purple.b;
}
