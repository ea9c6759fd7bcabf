#include <gtest/gtest.h>

#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace engine;

namespace {

class WindowBackendTest : public render_test::RenderTest {};

// The window backend on SDL's display-less video driver: the same code path players get, with a
// fixed aspect letterboxed into a wider window. Software drawing only, so no GL driver is loaded.
TEST_F(WindowBackendTest, LetterboxesAFixedAspectAndDraws) {
    testing_support::HeadlessWindow headless;
    BackendOptions options;
    options.Width = 400;
    options.Height = 400;
    options.Aspect = 0.5f;
    options.VSync = false;
    auto made = CreateBackend(BackendKind::Window, options);
    if (!made) GTEST_SKIP() << "no window possible here: " << made.Error();
    auto backend = std::move(made.Value());
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 400);
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->BackgroundColor = {0, 0, 1, 1};
    auto* r = GameObject::Create("cat")->AddComponent<SpriteRenderer>();
    r->SetSprite("test/red");
    backend->PollEvents();
    backend->Render();
    FramePixels px = backend->Capture();
    ASSERT_EQ(px.Width, 200);
    ASSERT_EQ(px.Height, 400);
    EXPECT_EQ(px.At(100, 200), 0xff0000ffu);  // centre of the picture
    EXPECT_EQ(px.At(5, 5), 0x0000ffffu);
    backend->Present();
    EXPECT_FALSE(World::Get().QuitRequested());
}

}  // namespace
