/*
 * Checks how pointer input finds its target and what that target does with it. A tap is offered to
 * the UI first, and a world collider gets it only where no blocking UI lies under the point. Tests
 * build the scene with helpers from the fixture, then send events through Input as whole taps, as
 * separate down, move and up events, or by button name. At the fixture's 540 x 960 screen one
 * world unit is 37.5 px and one canvas unit 0.375 px, which is where the expected positions come
 * from.
 */
#include <gtest/gtest.h>

#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

// Input reaches it through ITapHandler on the collider's object, so in these tests taps counts
// only the taps that got past the UI.
class TapCounter : public Component, public ITapHandler {
public:
    int taps = 0;
    void OnTap() override { ++taps; }
};

class InputTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        // The base version resets the world, so it has to run before the camera and canvas are
        // created.
        RenderTest::SetUp();
        GameObject::Create("Main Camera")->AddComponent<Camera>();
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetLayer(3);
    }
    // A world object at (x, y) with a box collider of 1 x 1 and a sprite at layer/order.
    TapCounter* WorldTarget(const char* name, float x, float y, int layer = 1, int order = 0) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition({x, y, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetLayer(layer);
        r->SetOrder(order);
        // The collider decides whether a point hits, and the renderer's layer and order decide
        // which of several hits wins.
        go->AddComponent<BoxCollider2D>();
        return go->AddComponent<TapCounter>();
    }
    // A 400 x 200 button at the canvas centre (the screen centre).
    Button* MakeButton(const char* name, Transform* parent = nullptr, int* clicks = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : &canvasObject->transform());
        go->AddComponent<Image>()->Rect().SetSizeDelta({400, 200});
        auto* b = go->AddComponent<Button>();
        // The callback keeps the caller's pointer, so the counter must outlive any tap sent to
        // this button. The subscription is stored in the fixture and so lasts past the end of this
        // helper.
        if (clicks) subs.push_back(b->OnClick.Subscribe([clicks] { ++*clicks; }));
        return b;
    }
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<Subscription> subs;
};

TEST_F(InputTest, UiTakesTheTapBeforeTheWorld) {
    TapCounter* world = WorldTarget("branch", 0, 0);
    int clicks = 0;
    MakeButton("PlayButton", nullptr, &clicks);

    Input::TapScreen(270, 480);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->taps, 0);
    EXPECT_EQ(Input::LastTarget(), Input::Target::UI);

    // Outside the button (400 units = 150 px wide) the world gets it.
    Input::TapWorld(0, 0.0f);  // still under the button
    EXPECT_EQ(world->taps, 0);
    // x = 350 is past the button's right edge at 270 + 75 = 345, so clicks stays at the 2 from the
    // taps before. It is also 80 / 37.5 = 2.1 units from the world origin, outside the branch's
    // collider, so nothing counts it.
    Input::TapScreen(270 + 80, 480);
    EXPECT_EQ(clicks, 2);
    world->transform().SetPosition({4, 0, 0});
    Input::TapWorld(4, 0);
    EXPECT_EQ(world->taps, 1);
    EXPECT_EQ(Input::LastTarget(), Input::Target::World);
    EXPECT_EQ(Input::LastObject(), &world->gameObject());
}

TEST_F(InputTest, CanvasGroupDecidesWhetherTapsPassThrough) {
    TapCounter* world = WorldTarget("branch", 0, 0);
    auto* popup = GameObject::Create("popup", &canvasObject->transform());
    popup->AddComponent<RectTransform>()->SetSizeDelta({1440, 2560});
    auto* group = popup->AddComponent<CanvasGroup>();
    int clicks = 0;
    Button* button = MakeButton("OkButton", &popup->transform(), &clicks);

    struct Case {
        bool blocks, interactable;
        int clicks, worldTaps;
    };
    // Blocking but not interactable: the button greys out and swallows the tap.
    const Case cases[] = {{true, true, 1, 0}, {true, false, 0, 0}, {false, true, 0, 1}};
    for (const auto& c : cases) {
        group->BlocksRaycasts = c.blocks;
        group->Interactable = c.interactable;
        clicks = 0;
        world->taps = 0;
        // The button and the branch both lie under this point. With blocking off the tap passes
        // the button even though it is interactable, and the branch gets it.
        Input::TapWorld(0, 0);
        EXPECT_EQ(clicks, c.clicks) << c.blocks << c.interactable;
        EXPECT_EQ(world->taps, c.worldTaps) << c.blocks << c.interactable;
    }
    group->Interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    // Pressing by name obeys the group too, so a button in a disabled popup refuses it.
    EXPECT_FALSE(Input::PressButton("OkButton").Ok());
}

TEST_F(InputTest, FullScreenOverlayImageBlocksTheBoard) {
    TapCounter* world = WorldTarget("branch", 0, 0);
    auto* overlay = GameObject::Create("blackFiller", &canvasObject->transform())->AddComponent<Image>();
    // Anchors at opposite corners with a zero size delta stretch the image over the whole canvas.
    // It has no button, yet being an image is enough to stop the tap.
    overlay->Rect().SetAnchors({0, 0}, {1, 1});
    overlay->Rect().SetSizeDelta({0, 0});
    overlay->SetColor({0, 0, 0, 0.6f});
    Input::TapWorld(0, 0);
    EXPECT_EQ(world->taps, 0);
    overlay->gameObject().SetActive(false);
    Input::TapWorld(0, 0);
    EXPECT_EQ(world->taps, 1);
    // A label on top does not block.
    auto* label = GameObject::Create("label", &canvasObject->transform())->AddComponent<Text>();
    label->Rect().SetSizeDelta({1440, 2560});
    Input::TapWorld(0, 0);
    EXPECT_EQ(world->taps, 2);
}

TEST_F(InputTest, TopmostColliderWinsByLayerOrderThenNewest) {
    TapCounter* low = WorldTarget("low", 0, 0, 1, 5);
    TapCounter* high = WorldTarget("high", 0.2f, 0, 2, 0);
    // x = 0.1 lies in both boxes, low from -0.5 to 0.5 and high from -0.3 to 0.7, so the sort
    // alone decides who gets the tap.
    Input::TapWorld(0.1f, 0);
    EXPECT_EQ(high->taps, 1);
    EXPECT_EQ(low->taps, 0);

    high->gameObject().GetComponent<SpriteRenderer>()->SetLayer(1);  // same layer, lower order
    Input::TapWorld(0.1f, 0);
    EXPECT_EQ(low->taps, 1);

    high->gameObject().GetComponent<SpriteRenderer>()->SetOrder(5);  // equal: the newer one
    Input::TapWorld(0.1f, 0);
    EXPECT_EQ(high->taps, 2);

    high->gameObject().SetActive(false);
    Input::TapWorld(0.1f, 0);
    EXPECT_EQ(low->taps, 2);
}

TEST_F(InputTest, CollidersFollowRotationScaleAndShape) {
    auto* go = GameObject::Create("branch");
    auto* box = go->AddComponent<BoxCollider2D>();
    box->Size = {4, 1};
    go->transform().SetPosition({-5, 2, 0});
    go->transform().SetLocalScale({-1, 1, 1});
    // The box spans x -7 to -3 and y 1.5 to 2.5 here. After the quarter turn below it spans x -5.5
    // to -4.5 and y 0 to 4.
    EXPECT_TRUE(box->OverlapPoint({-6.9f, 2.4f}));
    go->transform().SetLocalRotation(90);
    EXPECT_FALSE(box->OverlapPoint({-6.9f, 2}));
    EXPECT_TRUE(box->OverlapPoint({-5, 3.9f}));

    auto* coin = GameObject::Create("coin");
    auto* circle = coin->AddComponent<CircleCollider2D>();
    circle->Radius = 1;
    circle->Offset = {1, 0};
    EXPECT_TRUE(circle->OverlapPoint({1.9f, 0}));
    // This point lies in the circle's bounding square but about 1.2 from its centre at (1, 0),
    // since 0.9 * 0.9 + 0.8 * 0.8 = 1.45, so only a true distance check rejects it.
    EXPECT_FALSE(circle->OverlapPoint({0.1f, 0.8f}));
    coin->transform().SetLocalScale(2);
    // Scale applies to the offset as well as the radius: centre (2, 0) and radius 2 reach x = 4.
    EXPECT_TRUE(circle->OverlapPoint({3.9f, 0}));
}

TEST_F(InputTest, ClickNeedsReleaseOverTheSameButton) {
    int clicks = 0;
    MakeButton("a", nullptr, &clicks);
    Input::PointerDown({270, 480});
    Input::PointerUp({10, 10});  // slid off before letting go
    EXPECT_EQ(clicks, 0);

    Button* b = Button::Find("a");
    ASSERT_NE(b, nullptr);
    Input::PointerDown({270, 480});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_NEAR(b->transform().LocalScale().x, 0.95f, 1e-6f);
    EXPECT_EQ(b->TargetGraphic()->StateTint, b->PressedTint);
    // A few pixels of movement are still over the button, so this counts as a click and undoes the
    // pressed look.
    Input::PointerUp({275, 482});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_NEAR(b->transform().LocalScale().x, 1, 1e-6f);
}

TEST_F(InputTest, PressButtonFindsActiveButtonsByName) {
    int clicks = 0;
    Button* b = MakeButton("BtnRetry", nullptr, &clicks);
    EXPECT_TRUE(Input::PressButton("BtnRetry").Ok());
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(false);
    Status refused = Input::PressButton("BtnRetry");
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Error().find("not interactable"), std::string::npos);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Button::Find("BtnRetry"), nullptr);
    EXPECT_NE(Input::PressButton("BtnRetry").Error().find("BtnRetry"), std::string::npos);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PressButtonWithAScopePicksTheCardOfThatName) {
    // Three cards alike, each with a "btnBuy"; the middle one hidden.
    int clicks[3] = {};
    GameObject* cards[3];
    for (int i = 0; i < 3; ++i) {
        cards[i] = GameObject::Create(i == 1   ? "cat_c1b"
                                      : i == 0 ? "cat_c1a"
                                               : "cat_c1c",
                                      &canvasObject->transform());
        MakeButton("btnBuy", &cards[i]->transform(), &clicks[i]);
    }
    EXPECT_TRUE(Input::PressButton("cat_c1c", "btnBuy").Ok());
    EXPECT_EQ(clicks[2], 1);
    EXPECT_EQ(clicks[0], 0);
    // An inactive scope makes the press fail even though its button exists, and the error names
    // the scope.
    cards[1]->SetActive(false);
    Status missing = Input::PressButton("cat_c1b", "btnBuy");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("cat_c1b"), std::string::npos);
    EXPECT_FALSE(Input::PressButton("cat_c1a", "btnUse").Ok());
    EXPECT_EQ(clicks[1], 0);
}

TEST_F(InputTest, ToggleFlipsAndSliderFollowsThePointer) {
    auto* tgo = GameObject::Create("btnBGM", &canvasObject->transform());
    tgo->AddComponent<Image>()->Rect().SetSizeDelta({200, 200});
    auto* check = GameObject::Create("check", &tgo->transform())->AddComponent<Image>();
    auto* toggle = tgo->AddComponent<Toggle>();
    toggle->SetCheckmark(check);
    std::vector<bool> seen;
    auto sub = toggle->OnValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
    Input::TapScreen(270, 480);
    Input::TapScreen(270, 480);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->Enabled());
    // Updates the checkmark but skips OnValueChanged, so seen keeps its two entries.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(seen.size(), 2u);

    tgo->SetActive(false);
    auto* sgo = GameObject::Create("volume", &canvasObject->transform());
    sgo->AddComponent<Image>()->Rect().SetSizeDelta({800, 100});
    auto* slider = sgo->AddComponent<Slider>();
    auto* fill = GameObject::Create("fill", &sgo->transform())->AddComponent<RectTransform>();
    slider->SetFillRect(fill);
    // 800 units = 300 px wide centred on 270: a tap 75 px right of centre is three quarters.
    Input::TapScreen(270 + 75, 480);
    // The slider's left edge is at 270 - 150 = 120 px, so the value is (345 - 120) / 300 = 0.75,
    // and the fill's right anchor follows it.
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill->AnchorMax().x, 0.75f, 1e-4f);
    slider->SetValue(3);
    EXPECT_EQ(slider->Value(), 1);
}

TEST_F(InputTest, DraggingAScrollViewScrollsInsteadOfClicking) {
    // Created inactive, so that its size and ScrollView are in place before it is switched on.
    auto* go = GameObject::Create("shop", &canvasObject->transform(), false);
    go->AddComponent<RectTransform>()->SetSizeDelta({1000, 1000});
    auto* view = go->AddComponent<ScrollView>();
    go->SetActive(true);
    view->SetContentHeight(3000);
    int clicks = 0;
    Button* item = MakeButton("item", &view->Content()->transform(), &clicks);
    item->gameObject().GetComponent<RectTransform>()->SetAnchor({0.5f, 1});
    // 500 units below the content's top is the middle of the 1000-unit viewport, and so the screen
    // centre where the drags begin.
    item->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -500});
    Canvas::LayoutAll();

    // 1 canvas unit = 0.375 px; drag 150 px up = 400 units.
    Input::PointerDown({270, 480});
    Input::PointerMove({270, 400});
    Input::PointerMove({270, 330});
    Input::PointerUp({270, 330});
    EXPECT_EQ(clicks, 0);
    // Screen y grows downward, so moving up by (480 - 330) / 0.375 = 400 units raises the offset.
    EXPECT_NEAR(view->ScrollOffset(), 400, 1e-2f);

    Input::PointerDown({270, 480});
    Input::PointerMove({270, -4000});  // far past the end: clamped
    Input::PointerUp({270, -4000});
    // The largest offset is content minus viewport, 3000 - 1000 = 2000; the normalized position
    // runs the other way and is 0 at the end.
    EXPECT_NEAR(view->ScrollOffset(), 2000, 1e-2f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0, 1e-5f);
    view->ScrollToTop();
    EXPECT_NEAR(view->ScrollOffset(), 0, 1e-5f);

    // The item sits at the viewport's centre when scrolled to the top: a plain tap clicks it.
    Input::TapScreen(270, 480);
    EXPECT_EQ(clicks, 1);
    // Scrolled away, the viewport's mask hides it from taps.
    view->SetScrollOffset(1500);
    Input::TapScreen(270, 480);
    EXPECT_EQ(clicks, 1);
}

// A sideways row (the shop's catalogue): dragging left shows what lies further right, within the
// row's length, and an item scrolled under the viewport's edge takes no tap there.
TEST_F(InputTest, ASidewaysScrollViewScrollsAlongItsRow) {
    auto* go = GameObject::Create("row", &canvasObject->transform(), false);
    go->AddComponent<RectTransform>()->SetSizeDelta({1000, 400});
    auto* view = go->AddComponent<ScrollView>();
    view->SetHorizontal(true);
    go->SetActive(true);
    view->SetContentWidth(2500);
    EXPECT_FLOAT_EQ(view->ContentWidth(), 2500);
    int clicks = 0;
    Button* item = MakeButton("item", &view->Content()->transform(), &clicks);
    auto* rect = item->gameObject().GetComponent<RectTransform>();
    rect->SetAnchor({0, 0.5f});
    rect->SetAnchoredPosition({500, 0});  // the viewport's middle while at the left end
    Canvas::LayoutAll();

    Input::PointerDown({270, 480});
    Input::PointerMove({200, 480});
    Input::PointerMove({120, 480});  // 150 px left = 400 units
    Input::PointerUp({120, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(view->ScrollOffset(), 400, 1e-2f);
    Input::PointerDown({270, 480});
    Input::PointerMove({-4000, 480});
    Input::PointerUp({-4000, 480});
    EXPECT_NEAR(view->ScrollOffset(), 1500, 1e-2f);  // the row's end at the viewport's right edge
    view->SetScrollOffset(-50);
    EXPECT_NEAR(view->ScrollOffset(), 0, 1e-5f);

    Input::TapScreen(270, 480);
    EXPECT_EQ(clicks, 1);
    view->SetScrollOffset(700);  // the item now lies left of the viewport
    // The tap lands at x = 17.5. The item now spans -67.5 to 82.5 px, so the point is on it, but
    // the viewport begins at 270 - 187.5 = 82.5 px and the tap is not passed on.
    Input::TapScreen(270 - 0.375f * 700 + 10, 480);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, HandlerDestroyedBetweenPressAndReleaseIsSafe) {
    int clicks = 0;
    Button* b = MakeButton("gone", nullptr, &clicks);
    Input::PointerDown({270, 480});
    GameObject::Destroy(&b->gameObject());
    World::Get().Step(1.0 / 60);
    // The release arrives after the pressed button has been destroyed and a frame has passed: no
    // click fires, and the press state is still cleared.
    Input::PointerUp({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::IsPressed());
}

}  // namespace
