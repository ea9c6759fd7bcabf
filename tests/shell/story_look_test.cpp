// The opening story drawn offscreen on a tall and a short phone: the panel, its two typed lines, the
// story cat and the skip button where the layout puts them, clear of the board's branches. Set
// VELLORAN_SCREENSHOT_DIR to keep the pictures.
#include "tests/shell/StoryFixture.h"
#include "tests/support/PhoneLook.h"
#include "tests/support/ScreenBox.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/Branch.h"
#include "core/GameSpawner.h"
#include "core/TMPTypingText.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Fonts.h"

namespace shell_test {
namespace {

using testing_support::Box;
using testing_support::OnScreen;

class StoryLook : public testing_support::PhoneLook<StoryTest> {
protected:
    // Pixels of `box` that pass `test`.
    int Count(const engine::FramePixels& px, const Box& box, const std::function<bool(int, int, int)>& test) {
        int n = 0;
        for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
            for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
                std::uint32_t c = px.At(x, y);
                n += test(static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff),
                          static_cast<int>((c >> 8) & 0xff));
            }
        return n;
    }
};

bool Cream(int r, int g, int b) {
    return std::abs(r - 0xFF) < 8 && std::abs(g - 0xF7) < 8 && std::abs(b - 0xE8) < 8;
}
bool Ink(int r, int g, int b) {
    return r < 120 && g < 110 && b < 110;
}
bool Ginger(int r, int g, int b) {
    return r > 200 && g > 100 && g < 190 && b < 110;
}

TEST_P(StoryLook, ThePanelLinesCatAndSkipButtonShowOnTheirPlaces) {
    StartStory();
    harness->Frames(215);  // both lines typed, the story's moves starting
    auto* story = Velloran::GameStory::Current();
    ASSERT_NE(story, nullptr);
    backend->Render();
    engine::FramePixels px = backend->Capture();
    ASSERT_EQ(px.Width, GetParam().width);

    Box panel = OnScreen(story->storyPanel->gameObject());
    EXPECT_GE(panel.x0, 0);
    EXPECT_LE(panel.x1, GetParam().width);
    EXPECT_LE(panel.y1, GetParam().height);
    // The card's plain bottom right corner, inside its rim.
    float w = panel.x1 - panel.x0, h = panel.y1 - panel.y0;
    EXPECT_TRUE(Count(px,
                      {panel.x1 - 0.08f * w, panel.y1 - 0.3f * h, panel.x1 - 0.05f * w, panel.y1 - 0.25f * h},
                      Cream) > 0)
        << "the panel shows";

    // The story cat stands on the panel's left end: ginger fur above its feet.
    Box feet = OnScreen(story->storyCatPlace->gameObject());
    float cx = (feet.x0 + feet.x1) * 0.5f, cy = (feet.y0 + feet.y1) * 0.5f;
    float catHeight = h * 0.6f;
    Box cat{cx - catHeight * 0.4f, cy - catHeight, cx + catHeight * 0.4f, cy};
    EXPECT_GT(Count(px, cat, Ginger), static_cast<int>(catHeight * catHeight * 0.05f)) << "the cat shows";

    if (engine::Fonts::Available()) {
        for (auto* line : {story->storyText1.Get(), story->storyText2.Get()}) {
            Box box = OnScreen(line->gameObject());
            EXPECT_GT(Count(px, box, Ink), static_cast<int>((box.x1 - box.x0) * (box.y1 - box.y0) * 0.01f))
                << line->gameObject().Name() << " is typed";
            EXPECT_GE(box.x0, panel.x0);
            EXPECT_LE(box.x1, panel.x1);
        }
    }

    Box skip = OnScreen(story->btnSkip->gameObject());
    std::uint32_t middle = px.At(static_cast<int>((skip.x0 + skip.x1) * 0.5f), static_cast<int>(skip.y0 + 4));
    int r = static_cast<int>(middle >> 24), g = static_cast<int>((middle >> 16) & 0xff),
        b = static_cast<int>((middle >> 8) & 0xff);
    EXPECT_FALSE(Cream(r, g, b) || Ink(r, g, b)) << "the skip button shows";

    // Clear of the board: the lowest branch's bough stays above the panel.
    float lowest = 0;
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (auto* branch : Velloran::GameSpawner::Branches())
        lowest = std::max(lowest, camera->WorldToScreenPoint(branch->transform().Position()).y);
    EXPECT_LT(lowest, panel.y0) << "the panel covers a branch";

    if (const char* dir = std::getenv("VELLORAN_SCREENSHOT_DIR")) {
        auto path = std::filesystem::path(dir) / (std::string("story_") + GetParam().name + ".png");
        auto status = backend->SaveScreenshot(path);
        EXPECT_TRUE(status.Ok()) << status.Error();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, StoryLook,
                         ::testing::Values(testing_support::PhoneShape{"9x16", 540, 960},
                                           testing_support::PhoneShape{"3x4", 720, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell_test
