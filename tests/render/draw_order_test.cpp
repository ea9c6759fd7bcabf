/*
 * Checks which items the renderer puts in its draw list, in what order, and with which matrix and
 * tint. Tests build a small scene from sprites or UI images, call Renderer::CollectAll on a
 * DrawList and read the items, so no backend is needed. The list runs back to front: a later item
 * covers an earlier one. Sprites and canvases share the same layer numbers, so one scene can mix
 * the two.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class DrawOrderTest : public render_test::RenderTest {
protected:
    SpriteRenderer* MakeSprite(const char* name, int layer, int order, Transform* parent = nullptr) {
        auto* r = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
        r->SetSprite("test/red");
        r->SetLayer(layer);
        r->SetOrder(order);
        return r;
    }
    // Names of the drawn objects' sprites are all the same, so identify items by their x position.
    std::vector<float> DrawnX() {
        DrawList list;
        Renderer::CollectAll(list);
        std::vector<float> xs;
        // tx is the x translation of the item's matrix, which for these root sprites equals their
        // world x.
        for (auto& item : list.Items()) xs.push_back(item.Matrix.tx);
        return xs;
    }
};

TEST_F(DrawOrderTest, SortsByLayerThenOrderThenCreation) {
    struct Shape {
        int layer, order;
    };
    // Made in this order; x = index identifies each.
    const Shape plans[] = {{1, 5}, {0, 9}, {6, 0}, {1, 5}, {1, -3}, {3, 0}, {0, 9}};
    for (int i = 0; i < static_cast<int>(std::size(plans)); ++i)
        MakeSprite("s", plans[i].layer, plans[i].order)->transform().SetPosition({float(i), 0, 0});
    // Back to front: layer 0 (order 9: #1 then #6), layer 1 (#4 order -3, then #0 and #3 by creation),
    // layer 3 (#5), layer 6 (#2).
    EXPECT_EQ(DrawnX(), (std::vector<float>{1, 6, 4, 0, 3, 5, 2}));
}

TEST_F(DrawOrderTest, SkipsHiddenDisabledAndInactiveRenderers) {
    auto* a = MakeSprite("a", 0, 0);
    auto* b = MakeSprite("b", 0, 0);
    auto* c = MakeSprite("c", 0, 0);
    auto* d = MakeSprite("d", 0, 0);
    // Only a is moved off x = 0, so a renderer that should have been skipped would show up as an
    // extra 0 in the result.
    a->transform().SetPosition({1, 0, 0});
    b->SetVisible(false);
    c->SetEnabled(false);
    d->gameObject().SetActive(false);
    auto* transparent = MakeSprite("e", 0, 0);
    transparent->SetColor(Color::White().WithAlpha(0));
    EXPECT_EQ(DrawnX(), (std::vector<float>{1}));
}

TEST_F(DrawOrderTest, MatrixCarriesMirroringRotationAndSize) {
    auto* parent = GameObject::Create("branch");
    parent->transform().SetLocalScale({-1, 1, 1});  // a right-side branch is mirrored
    parent->transform().SetPosition({7.2f, 1, 0});
    auto* r = MakeSprite("cat", 0, 0, &parent->transform());
    r->gameObject().transform().SetLocalPosition({2, 0, 0});
    r->gameObject().transform().SetLocalRotation(90);
    DrawList list;
    Renderer::CollectAll(list);
    ASSERT_EQ(list.Size(), 1u);
    const Affine2D& m = list.Items()[0].Matrix;
    // 100 x 100 pixels = 1 x 1 unit; mirrored parent: local x 2 lands at 7.2 - 2.
    Vec2 centre = m.Apply({0, 0});
    EXPECT_NEAR(centre.x, 5.2f, 1e-5f);
    EXPECT_NEAR(centre.y, 1, 1e-5f);
    // The parent's x scale of -1 makes the determinant negative, while its size stays the quad's
    // area of 1 x 1; the rotation changes neither.
    EXPECT_LT(m.Determinant(), 0);  // mirrored
    EXPECT_NEAR(std::abs(m.Determinant()), 1, 1e-5f);
    // A quarter turn to the left would point the top edge left; the mirror makes it point right.
    Vec2 top = m.Apply({0, 0.5f});
    // The rotation turns (0, 0.5) into (-0.5, 0), and the parent's mirror then makes it +0.5,
    // added to the centre at 5.2.
    EXPECT_NEAR(top.x, 5.2f + 0.5f, 1e-5f);
    EXPECT_NEAR(top.y, 1, 1e-5f);

    r->SetSize({2, 3});
    r->SetFlipX(true);
    // Taken straight from the renderer, with no new collection, so it shows the size and flip just
    // set. The area is 2 x 3 = 6.
    Affine2D flipped = r->QuadMatrix();
    EXPECT_GT(flipped.Determinant(), 0);  // two mirrors cancel
    EXPECT_NEAR(std::abs(flipped.Determinant()), 6, 1e-4f);
}

TEST_F(DrawOrderTest, CanvasDrawsInHierarchyOrderAtItsLayer) {
    // Order 100 counts only within layer 1, so this sprite still comes before the canvas at layer
    // 3.
    MakeSprite("world", 1, 100)->transform().SetPosition({-1, 0, 0});
    auto* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetLayer(3);
    auto* back = GameObject::Create("back", &canvasObject->transform())->AddComponent<Image>();
    auto* front = GameObject::Create("front", &canvasObject->transform())->AddComponent<Image>();
    // child is made after front yet expected before it, which separates hierarchy order from
    // creation order.
    auto* child = GameObject::Create("child", &back->transform())->AddComponent<Image>();
    back->SetColor({1, 0, 0, 1});
    child->SetColor({0, 1, 0, 1});
    front->SetColor({0, 0, 1, 1});
    auto* tutorial = MakeSprite("tutorial cat", 4, 0);
    tutorial->SetColor({1, 1, 0, 1});

    DrawList list;
    Canvas::LayoutAll();
    Renderer::CollectAll(list);
    std::vector<Color> colours;
    for (auto& item : list.Items()) colours.push_back(item.Tint);
    ASSERT_EQ(colours.size(), 5u);
    EXPECT_EQ(list.Items()[0].Space, DrawSpace::World);
    EXPECT_EQ(colours[1], (Color{1, 0, 0, 1}));  // parent before its child
    EXPECT_EQ(colours[2], (Color{0, 1, 0, 1}));
    EXPECT_EQ(colours[3], (Color{0, 0, 1, 1}));  // later sibling on top
    EXPECT_EQ(colours[4], (Color{1, 1, 0, 1}));  // a higher layer beats the UI
    EXPECT_EQ(list.Items()[1].Space, DrawSpace::Screen);
}

TEST_F(DrawOrderTest, CanvasGroupAlphaMultipliesDown) {
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* panel = GameObject::Create("panel", &canvasObject->transform());
    panel->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    auto* inner = GameObject::Create("inner", &panel->transform());
    inner->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    auto* image = inner->AddComponent<Image>();
    image->SetColor({1, 1, 1, 0.8f});
    DrawList list;
    Renderer::CollectAll(list);
    ASSERT_EQ(list.Size(), 1u);
    // 0.8 * 0.5 * 0.5 = 0.2: the group on the image's own object counts as well as the one on its
    // parent.
    EXPECT_NEAR(list.Items()[0].Tint.a, 0.2f, 1e-6f);

    // A zero in a parent group makes the product zero, and the image is then left out of the list
    // instead of being added with alpha 0.
    panel->GetComponent<CanvasGroup>()->Alpha = 0;
    list.Clear();
    Renderer::CollectAll(list);
    EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
