/*
 * Checks that sprite lookup yields a usable handle whether or not the picture can be loaded. Good
 * files give their own size and pixels, while bad names, bad files and bad pixel data give a
 * placeholder and an error line. The tests read those lines from the fixture's Errors list, so the
 * list has to be cleared wherever a count is taken per name. One test follows the placeholder on
 * into the draw list.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class SpriteTest : public render_test::RenderTest {};

TEST_F(SpriteTest, LoadsSizeFromTheFileAndCachesByName) {
    SpriteHandle s = Sprite::Get("test/halves");
    EXPECT_FALSE(s->IsPlaceholder());
    EXPECT_EQ(s->PixelWidth(), 200);
    EXPECT_EQ(s->PixelHeight(), 100);
    // 200 x 100 pixels become 2 x 1 world units, that is 100 pixels per unit.
    EXPECT_EQ(s->Size(), (Vec2{2, 1}));
    EXPECT_EQ(Sprite::Get("test/halves"), s);
    const auto& px = s->Pixels();
    ASSERT_EQ(px.size(), 200u * 100u * 4u);
    EXPECT_EQ(px[0], 255);              // left half red
    // Four bytes per pixel in RGBA order: this is the green byte of pixel 150 in the first row,
    // past the middle at 100.
    EXPECT_EQ(px[(150 * 4) + 1], 255);  // right half green
    EXPECT_TRUE(Errors.empty());
}

TEST_F(SpriteTest, MissingSpriteGivesOnePlaceholderAndOneErrorLine) {
    const char* names[] = {"cat/no_such_cat", "../../etc/passwd", ""};
    for (const char* name : names) {
        Errors.clear();
        SpriteHandle s = Sprite::Get(name);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->IsPlaceholder()) << name;
        EXPECT_EQ(s->PixelWidth(), 100);
        ASSERT_EQ(Errors.size(), 1u) << name;
        // The message has to quote the requested name, so that a log line leads back to the faulty
        // reference.
        EXPECT_NE(Errors[0].find(std::string("'") + name + "'"), std::string::npos) << Errors[0];
        // Magenta checker, opaque.
        const auto& px = s->Pixels();
        ASSERT_EQ(px.size(), 100u * 100u * 4u);
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], 0);
        EXPECT_EQ(px[2], 255);
        Sprite::Get(name);
        EXPECT_EQ(Errors.size(), 1u) << "logged once per name";
    }

    // A renderer given a missing sprite still submits one item, so the gap shows on screen instead
    // of vanishing.
    auto* r = GameObject::Create("cat")->AddComponent<SpriteRenderer>();
    r->SetSprite("cat/no_such_cat");
    DrawList list;
    Renderer::CollectAll(list);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_TRUE(list.Items()[0].Picture->IsPlaceholder());
}

TEST_F(SpriteTest, NotAPngIsRefusedClearly) {
    SpriteHandle s = Sprite::Get("test/not_a_png");
    EXPECT_TRUE(s->IsPlaceholder());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("not a PNG"), std::string::npos) << Errors[0];
}

TEST_F(SpriteTest, FromPixelsChecksItsInput) {
    SpriteHandle ok = Sprite::FromPixels("dot", 1, 1, {1, 2, 3, 4});
    EXPECT_FALSE(ok->IsPlaceholder());
    EXPECT_EQ(ok->Pixels()[3], 4);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes and gets three.
    SpriteHandle bad = Sprite::FromPixels("short", 2, 2, {1, 2, 3});
    EXPECT_TRUE(bad->IsPlaceholder());
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_NE(ok->Id(), bad->Id());
}

}  // namespace
