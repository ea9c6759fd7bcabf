/*
 * Checks the mapping between world units and screen pixels, and the placing of a fixed-aspect
 * picture inside a window. The projection tests create a camera in the fixture's world and compare
 * its results with positions worked out by hand. The letterbox test needs no world object and
 * calls Screen::Fit directly with a table of windows.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class CameraTest : public render_test::RenderTest {};

struct ProjectionCase {
    int width, height;
    Vec3 world;
    Vec2 screen;
};

// The field is 14.4 units wide whatever the shape; the height follows the aspect ratio.
TEST_F(CameraTest, ProjectsWorldPointsForTwoAspectRatios) {
    const ProjectionCase cases[] = {
        // 9:16 (540 x 960): 37.5 px per unit.
        {540, 960, {0, 0, 0}, {270, 480}},
        {540, 960, {-7.2f, 0, 0}, {0, 480}},
        {540, 960, {7.2f, 0, 0}, {540, 480}},
        {540, 960, {0, 12.8f, 0}, {270, 0}},     // y up: 25.6 units tall, the top edge at +12.8
        {540, 960, {0, 25.6f, 0}, {270, -480}},  // beyond the edge: not clamped
        {540, 960, {1, -2, 5}, {307.5f, 555}},
        // 3:4 (1200 x 1600): 83.33 px per unit, 19.2 units tall.
        {1200, 1600, {7.2f, 9.6f, 0}, {1200, 0}},
        {1200, 1600, {-3.6f, -4.8f, 0}, {300, 1200}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.width, c.height);
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        Vec2 expected = c.screen;
        Vec2 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, expected.x, 0.01f)
            << c.width << "x" << c.height << " world " << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, expected.y, 0.01f)
            << c.width << "x" << c.height << " world " << c.world.x << "," << c.world.y;
        // Only x and y are compared after the round trip, because a screen point carries no depth:
        // the case at z = 5 could not give its z back.
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_NEAR(cam->Aspect(), static_cast<float>(c.width) / c.height, 1e-6f);
        EXPECT_NEAR(cam->WorldHeight(), 14.4f * c.height / c.width, 1e-4f);
        // Removes this case's camera, so the next one starts without an older Main Camera; cam
        // must not be used past here.
        World::Reset();
    }
}

TEST_F(CameraTest, FollowsItsObjectAndFallsBackWithoutOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* go = GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    go->transform().SetPosition({2, 3, -10});
    EXPECT_EQ(Camera::Main(), cam);
    Vec2 centre = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Works without a camera: it takes the screen size as arguments and maps the world origin to
    // the middle of the screen.
    Vec2 origin = Camera::DefaultWorldToScreen(540, 960).Apply({0, 0});
    EXPECT_NEAR(origin.x, 270, 1e-3f);
    EXPECT_NEAR(origin.y, 480, 1e-3f);
}

TEST_F(CameraTest, FixedAspectLetterboxesTheWindow) {
    struct Case {
        int w, h;
        std::optional<float> aspect;
        Screen::Viewport expected;
    };
    const Case cases[] = {
        {540, 960, std::nullopt, {0, 0, 540, 960}},
        {1000, 960, 9.0f / 16.0f, {230, 0, 540, 960}},  // wide window: bars left and right
        {540, 1200, 9.0f / 16.0f, {0, 120, 540, 960}},  // tall window: bars above and below
        {540, 960, 0.75f, {0, 120, 540, 720}},
        {540, 960, -1.0f, {0, 0, 540, 960}},  // nonsense aspect is ignored
    };
    for (const auto& c : cases) {
        // The picture takes the largest size that fits and is centred. At 1000 x 960 and 9:16 the
        // width is 960 * 9 / 16 = 540, leaving (1000 - 540) / 2 = 230 on each side; at 540 x 960
        // and 0.75 the height is 540 / 0.75 = 720, leaving 120 above and below.
        Screen::Viewport v = Screen::Fit(c.w, c.h, c.aspect);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
