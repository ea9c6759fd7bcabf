// An obstacle's overlay drawn offscreen over its first level: the screen dimmed, the cage's cats
// and items bright above the dim, the card with its picture and words, the tap hint. Set
// VELLORAN_SCREENSHOT_DIR to keep the pictures.
#include "tests/shell/GameSceneFixture.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameHint.h"
#include "core/GameSpawner.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace shell_test {
namespace {

using OverlayRgb = std::array<int, 3>;

int Luma(const OverlayRgb& c) {
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
}

bool Near(const OverlayRgb& c, const OverlayRgb& want, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - want[i]) > tolerance) return false;
    return true;
}

// The fixture's level 10 is the first cage level: the caged cat sits on branch 2, the key on the
// second cat of branch 0; branch 1's cats take no part.
class ModeTutorialLook : public GameSceneTest {
protected:
    int FirstLevel() const override { return 10; }
    void BeforeScene() override {
        auto made = engine::CreateBackend(engine::BackendKind::Offscreen, {});  // 540 x 960, 9:16
        if (made) backend = std::move(made.Value());
    }

    engine::FramePixels Frame() {
        backend->Render();
        return backend->Capture();
    }
    static OverlayRgb At(const engine::FramePixels& px, engine::Vec2 p) {
        std::uint32_t v = px.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
    }
    // A point on a cat's body (its rig's body is 0.9 x 0.8 units above its root), clear of the key
    // hung on its middle.
    static engine::Vec2 OnBody(int branch, int cat) {
        auto* c = Velloran::GameSpawner::Branches().at(branch)->Cats().at(cat);
        engine::Vec3 root = c->transform().Position();
        return engine::Camera::Main()->WorldToScreenPoint({root.x, root.y + 0.5f, 0});
    }

    std::unique_ptr<engine::Backend> backend;
};

TEST_F(ModeTutorialLook, TheCageOverlayDimsTheBoardUnderItsRaisedCatsAndItsCard) {
    if (!backend) GTEST_SKIP() << "offscreen backend unavailable here";
    harness->Seconds(0.5);
    ASSERT_TRUE(State()["flow"]["modeLesson"].get<bool>());
    engine::FramePixels shown = Frame();
    if (const char* dir = std::getenv("VELLORAN_SCREENSHOT_DIR")) {
        auto status = backend->SaveScreenshot(std::filesystem::path(dir) / "mode_tutorial_cage.png");
        EXPECT_TRUE(status.Ok()) << status.Error();
    }
    const engine::Vec2 keyCat = OnBody(0, 1), bystander = OnBody(1, 0);
    const engine::Vec2 backdrop{270, 740};  // the hills between the tap hint and the booster bar

    // 0.375 pixels per reference unit; the card hangs 30 units below the top, 470 tall.
    // Its picture well's top right corner (card-local (-310, 161)) is bare well colour, and below
    // the words on the right is bare card.
    EXPECT_TRUE(Near(At(shown, {153, 39}), {0xF6, 0xE3, 0xC6}, 14)) << "picture well";
    EXPECT_TRUE(Near(At(shown, {480, 165}), {0xFF, 0xF7, 0xE8}, 14)) << "card";
    int dark = 0, white = 0;
    for (int x = 193; x < 345; ++x)
        if (Luma(At(shown, {static_cast<float>(x), 49})) < 110) ++dark;  // the title's middle row
    for (int x = 100; x < 420; ++x)
        if (auto c = At(shown, {static_cast<float>(x), 630}); c[0] > 220 && c[1] > 220 && c[2] > 220) ++white;
    EXPECT_GE(dark, 12) << "the title is written";
    EXPECT_GE(white, 12) << "the tap hint is written";

    Tap(2);  // any press closes it
    harness->Frames(2);
    ASSERT_FALSE(State()["flow"]["modeLesson"].get<bool>());
    engine::FramePixels closed = Frame();
    EXPECT_LT(Luma(At(shown, backdrop)) * 2, Luma(At(closed, backdrop))) << "the board is dimmed";
    EXPECT_LT(Luma(At(shown, bystander)) * 2, Luma(At(closed, bystander))) << "a cat of no lesson is dimmed";
    EXPECT_TRUE(Near(At(shown, keyCat), At(closed, keyCat), 40)) << "the key's cat is drawn above the dim";
    EXPECT_GT(Luma(At(shown, keyCat)), 90) << keyCat.x << "," << keyCat.y << " " << At(shown, keyCat)[0]
                                           << " " << At(shown, keyCat)[1] << " " << At(shown, keyCat)[2];
}

// Every overlay's words fit its card at the sizes they are drawn: the title on one line, the line
// within the space below it.
TEST_F(ModeTutorialLook, EveryOverlaysWordsFitItsCard) {
    auto* hint = Mgr().gameObject().GetComponent<Velloran::GameHint>();
    ASSERT_EQ(hint->panelTutItems.size(), 5u);
    for (auto& panel : hint->panelTutItems) {
        ASSERT_TRUE(panel);
        auto* card = panel->transform().Find("Card");
        ASSERT_NE(card, nullptr) << panel->Name();
        for (const char* name : {"txtTitle", "txtLine"}) {
            auto* text = card->Find(name)->gameObject().GetComponent<engine::Text>();
            auto* rect = text->gameObject().GetComponent<engine::RectTransform>();
            EXPECT_FALSE(text->GetText().empty()) << panel->Name() << " " << name;
            EXPECT_LE(text->PreferredSize().y, rect->Size().y) << panel->Name() << " " << name;
        }
        auto* title = card->Find("txtTitle")->gameObject().GetComponent<engine::Text>();
        EXPECT_LT(title->PreferredSize().y, title->FontSize * 2) << panel->Name() << " title wraps";
    }
}

}  // namespace
}  // namespace shell_test
