// Skins on the board: equipping a cat, branch or theme skin dresses what is on the board at once.
#include <algorithm>
#include <array>

#include "core/BranchHandler.h"
#include "core/CatSkinHandler.h"
#include "core/ThemeHandler.h"
#include "data/Content.h"
#include "data/Inventory.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/core/BoardFixture.h"

namespace Velloran::testing {
namespace {

// The board on the shipped catalogues, so the cats wear the game's skeletons and skins.
class BoardSkinsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto status = LoadContentFromResources(*player);
        ASSERT_TRUE(status.Ok()) << status.Error();
        player->InitData();
    }

    void Equip(const std::string& asset) {
        BaseSkinSO* skin = player->CatInventory->FindByAssetName(asset);
        if (!skin) skin = player->BranchInventory->FindByAssetName(asset);
        if (!skin) skin = player->ThemeInventory->FindByAssetName(asset);
        ASSERT_NE(skin, nullptr) << asset;
        skin->Status.IsOwned = true;
        player->EquipSkin(skin);
    }

    std::vector<Cat*> CatsOf(int colour) {
        std::vector<Cat*> out;
        for (Branch* b : GameSpawner::Branches())
            for (Cat* c : b->Cats())
                if (c->Type == colour) out.push_back(c);
        return out;
    }

    static std::string BodySprite(Cat* cat) {
        auto& skeleton = cat->gameObject().GetComponent<engine::SkeletonAnimation>()->GetSkeleton();
        const auto* body = skeleton.AttachmentOf(*skeleton.FindSlot("body"));
        return body ? body->Sprite : std::string();
    }

    ThemeHandler* Background() {
        auto* go = engine::FindObject("Background");
        return go ? go->GetComponent<ThemeHandler>() : nullptr;
    }
};

TEST_F(BoardSkinsTest, EquippingACatSkinDressesEveryCatOfThatColourAtOnceAndNoOther) {
    StartAt(BASIC);
    ASSERT_EQ(CatsOf(0).size(), 4u);
    ASSERT_EQ(CatsOf(1).size(), 4u);
    Tap(1);  // the two cats of colour 1 on branch 1 hop, selected
    harness->Frames(2);

    Equip("cat_c1b");
    for (Cat* c : CatsOf(0)) {
        EXPECT_EQ(c->SkinHandler()->SkinName(), "2");
        EXPECT_EQ(BodySprite(c), "cat/c1b_body") << "switched without waiting a frame";
    }
    for (Cat* c : CatsOf(1)) EXPECT_EQ(BodySprite(c), "cat/c2a_body") << "another colour keeps its skin";

    // A skin of another skeleton: the cats change skeletons and take up the pose they were in.
    player->CatInventory->FindByAssetName("cat_c2c")->Skin = "cat_5";
    Equip("cat_c2c");
    for (Cat* c : B(1).Cats()) {
        EXPECT_EQ(c->Animation()->Skeleton()->SkeletonName(), "cat_5");
        EXPECT_EQ(BodySprite(c), "cat/c5c_body");
        auto* track = c->Animation()->Skeleton()->State().GetCurrent(0);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->AnimationName(), "select") << "a selected cat keeps hopping in its new skin";
    }

    // The automation view names the skin each cat shows.
    const Json state = State();
    for (const auto& branch : state["branches"])
        for (const auto& cat : branch["cats"])
            EXPECT_EQ(cat["skin"], cat["type"] == 0 ? "cat_c1b" : "cat_c2c") << cat.dump();

    // Cats spawned later, from the pools, come in the equipped skin too.
    Cmd({{"cmd", "goto_level"}, {"level", BASIC}});
    harness->Seconds(1.1);
    for (Cat* c : CatsOf(0)) EXPECT_EQ(BodySprite(c), "cat/c1b_body");
}

TEST_F(BoardSkinsTest, APremiumSkinSparklesOnlyOnceSettledAndStopsWithItsBranch) {
    Equip("cat_c1c");
    player->CurrentLevel = BASIC;
    BuildGameScene();
    harness->Frames(2);
    ASSERT_EQ(CatsOf(0).size(), 4u);
    for (Cat* c : CatsOf(0)) {
        EXPECT_TRUE(c->SkinHandler()->IsPremium());
        EXPECT_FALSE(c->SkinHandler()->EffectShowing()) << "still sliding in";
    }
    harness->Seconds(1.1);
    for (Cat* c : CatsOf(0)) EXPECT_TRUE(c->SkinHandler()->EffectShowing()) << "the spawn wobble started";
    for (Cat* c : CatsOf(1)) EXPECT_FALSE(c->SkinHandler()->EffectShowing()) << "a plain skin";

    // Switching skins on a settled board turns the sparkle off and on at once.
    Equip("cat_c1a");
    for (Cat* c : CatsOf(0)) EXPECT_FALSE(c->SkinHandler()->EffectShowing());
    Equip("cat_c2c");
    for (Cat* c : CatsOf(1)) EXPECT_TRUE(c->SkinHandler()->EffectShowing());

    std::vector<Cat*> leaving = B(1).Cats();
    B(1).Hide();
    for (Cat* c : leaving) EXPECT_FALSE(c->SkinHandler()->EffectShowing()) << "its branch slides out";
    harness->Seconds(1);
    for (Cat* c : leaving) EXPECT_FALSE(c->SkinHandler()->EffectShowing()) << "back in the pool";
    // The next spawn waits for its own wobble again.
    Cmd({{"cmd", "goto_level"}, {"level", BASIC}});
    harness->Frames(2);
    for (Cat* c : CatsOf(1)) EXPECT_FALSE(c->SkinHandler()->EffectShowing());
    harness->Seconds(1.1);
    for (Cat* c : CatsOf(1)) EXPECT_TRUE(c->SkinHandler()->EffectShowing());
}

TEST_F(BoardSkinsTest, EquippingAThemeOrABranchSkinChangesTheBoard) {
    Equip("theme_4");
    StartAt(BASIC);
    ASSERT_NE(Background(), nullptr);
    EXPECT_EQ(Background()->Sprite(), "theme/theme_4") << "the equipped theme at scene start";

    Equip("theme_15");
    auto* bg = Background()->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(bg->GetSprite()->Name(), "theme/theme_15");

    Equip("branch_7");
    for (Branch* b : GameSpawner::Branches())
        EXPECT_EQ(b->gameObject().GetComponentInChildren<BranchHandler>()->Sprite(), "branch/branch_7");
    Tap(0);
    Tap(3);
    harness->Seconds(1);
    EXPECT_EQ(Colours(3), (std::vector<int>{1, 1})) << "the board plays on in its new dress";
}

// The background covers the whole view on tall and short phones and keeps its ground at the
// bottom of the screen.
TEST_F(BoardSkinsTest, TheBackgroundCoversEveryPhoneShape) {
    StartAt(BASIC);
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{540, 960}, Shape{480, 1040}, Shape{600, 800}, Shape{432, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        engine::Screen::SetSize(s.width, s.height);
        harness->Frames(1);
        auto* camera = engine::Camera::Main();
        auto* bg = Background()->gameObject().GetComponent<engine::SpriteRenderer>();
        engine::Vec2 size = bg->Size();
        engine::Vec3 at = bg->transform().Position();
        float halfW = camera->WorldWidth() / 2, halfH = camera->WorldHeight() / 2;
        EXPECT_LE(at.x - size.x / 2, -halfW + 1e-3f);
        EXPECT_GE(at.x + size.x / 2, halfW - 1e-3f);
        EXPECT_NEAR(at.y - size.y / 2, -halfH, 1e-3f) << "the ground sits on the bottom edge";
        EXPECT_GE(at.y + size.y / 2, halfH - 1e-3f);
        EXPECT_NEAR(size.x / size.y, 1440.0f / 3200.0f, 1e-4f) << "never stretched";
    }
}

// Pictures of the board in three themes: the sky at the top and the ground at the bottom take the
// theme's own colours, and no phone shape shows the camera's clear colour at a corner.
TEST_F(BoardSkinsTest, OffscreenPicturesShowTheBoardInEachTheme) {
    engine::Sprite::ClearCache();
    auto backend = engine::CreateBackend(engine::BackendKind::Offscreen, {});  // 540 x 960
    if (!backend) GTEST_SKIP() << backend.Error();
    StartAt(BASIC);
    using Rgb = std::array<int, 3>;
    auto median = [&](const engine::FramePixels& px, int y) {
        // Across the row, clear of the trunks at the edges: a star or a bubble does not decide.
        std::array<std::vector<int>, 3> channels;
        for (int x = 60; x <= px.Width - 60; x += 40) {
            std::uint32_t c = px.At(x, y);
            for (int k = 0; k < 3; ++k)
                channels[static_cast<std::size_t>(k)].push_back(static_cast<int>((c >> (24 - 8 * k)) & 0xff));
        }
        Rgb out{};
        for (int k = 0; k < 3; ++k) {
            auto& v = channels[static_cast<std::size_t>(k)];
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            out[static_cast<std::size_t>(k)] = v[v.size() / 2];
        }
        return out;
    };
    auto near = [](Rgb got, Rgb want) {
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > 14) return false;
        return true;
    };
    struct Look {
        const char* theme;
        Rgb sky, ground;
    };
    for (Look look : {Look{"theme_2", {0x2C, 0x3E, 0x66}, {0x2E, 0x3C, 0x5E}},
                      Look{"theme_10", {0xFF, 0xD6, 0xE8}, {0xFF, 0xE3, 0xEF}},
                      Look{"theme_5", {0x9E, 0xD8, 0xE8}, {0xE9, 0xDD, 0xB8}}}) {
        SCOPED_TRACE(look.theme);
        Equip(look.theme);
        harness->Frames(1);
        backend.Value()->Render();
        engine::FramePixels px = backend.Value()->Capture();
        ASSERT_EQ(px.Width, 540);
        Rgb sky = median(px, 12), ground = median(px, 952);
        EXPECT_TRUE(near(sky, look.sky)) << sky[0] << " " << sky[1] << " " << sky[2];
        EXPECT_TRUE(near(ground, look.ground)) << ground[0] << " " << ground[1] << " " << ground[2];
    }
}

}  // namespace
}  // namespace Velloran::testing
