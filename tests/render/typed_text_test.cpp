// A partly revealed text is drawn where the whole text will be: every pixel of ink typed so far is
// ink in the finished text too, whatever the alignment, the wrapping and the script.
#include "tests/render/RenderFixture.h"

#include <memory>

#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace render_test {
namespace {

using namespace engine;

// Renders one white label on a black background through an offscreen backend, so that frames with
// different numbers of revealed characters can be compared pixel by pixel. Tests are skipped where
// the backend or the fonts are unavailable.
class TypedTextLook : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        BackendOptions options;
        options.Width = 540;
        options.Height = 960;
        auto made = CreateBackend(BackendKind::Offscreen, options);
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does,
        // so it must cope with a null backend.
        if (!made) GTEST_SKIP() << "offscreen backend unavailable here: " << made.Error();
        backend = std::move(made.Value());
        if (!Fonts::Available()) GTEST_SKIP() << "no fonts here";
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->BackgroundColor = {0, 0, 0, 1};
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>()->SetLayer(3);
        label = GameObject::Create("label", &canvas->transform())->AddComponent<Text>();
        label->Rect().SetSizeDelta({1000, 700});
        label->FontSize = 90;
        // White on black makes any one colour channel a measure of glyph coverage, which Ink
        // depends on.
        label->SetColor({1, 1, 1, 1});
    }
    void TearDown() override {
        // The backend goes first, while what the base fixture set up is still in place.
        backend.reset();
        RenderTest::TearDown();
    }
    // Lit pixels of the frame with `shown` visible characters.
    std::vector<bool> Ink(int shown) {
        label->MaxVisibleCharacters = shown;
        backend->Render();
        FramePixels px = backend->Capture();
        std::vector<bool> ink(static_cast<std::size_t>(px.Width) * px.Height);
        // The top byte of a packed pixel is red. The threshold of 160 out of 255 drops faint
        // antialiased edges, which would otherwise count as ink.
        for (int y = 0; y < px.Height; ++y)
            for (int x = 0; x < px.Width; ++x) ink[std::size_t(y) * px.Width + x] = (px.At(x, y) >> 24) > 160;
        return ink;
    }
    std::unique_ptr<Backend> backend;
    Text* label = nullptr;
};

struct Reveal {
    const char* text;
    Text::HAlign align;
};

TEST_F(TypedTextLook, TypedInkIsWhereTheWholeTextPutsIt) {
    const Reveal cases[] = {
        {"Watch me sort them, then you try: tap a branch, then tap where its cats go.", Text::HAlign::Center},
        {"Fill a branch with one colour and its cats go home happy.", Text::HAlign::Left},
        {"把同一种颜色的猫咪放在同一根树枝上，它们就会开心地回家！", Text::HAlign::Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label->SetText(c.text);
        label->Horizontal = c.align;
        int total = Utf8::CountVisible(c.text);
        // The finished text is the reference frame. It has to be drawn with the same string and
        // alignment as the partial frames below.
        auto whole = Ink(total);
        // One third and two thirds of the text: 30 visible characters would be tested at 10 and
        // 20.
        for (int shown : {total / 3, 2 * total / 3}) {
            auto part = Ink(shown);
            int typed = 0, moved = 0, whole_count = 0;
            for (std::size_t i = 0; i < part.size(); ++i) {
                typed += part[i];
                // Counts ink that the finished text lacks at the same spot, the sign of a line
                // that was centred or wrapped by its typed part alone.
                moved += part[i] && !whole[i];
                whole_count += whole[i];
            }
            EXPECT_GT(typed, 0) << shown;
            // Guards the comparison itself: if the character limit were ignored, both frames would
            // match and nothing would appear to have moved.
            EXPECT_LT(typed, whole_count) << shown;
            // Glyph edges where the typed part ends may differ by a pixel, nothing more.
            EXPECT_LT(moved, typed / 50 + 4) << shown << " of " << total << " characters";
        }
    }
    label->MaxVisibleCharacters = 0;
    // The label still holds the last sentence, so an empty frame can only come from the limit of
    // zero.
    auto none = Ink(0);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0) << "nothing typed, nothing drawn";
}

}  // namespace
}  // namespace render_test
