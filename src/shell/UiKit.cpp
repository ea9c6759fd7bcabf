/*
 * Builds the shell's interface elements in layers. Node and StretchNode create an object with a
 * RectTransform, Picture, Filler and Label put a graphic on it, and MakeButton, MakeSwitch and
 * PopupBox combine those into whole controls. Handlers go through OnClick, which stores each
 * subscription in a Hooks component on the button's own object, so callers have nothing to keep.
 * PanelOf, BoxButton and CloseButton work on a box that PopupBox has made.
 */
#include "shell/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/AudioManager.h"

namespace Velloran::UiKit {
namespace {

// Reuses a RectTransform that the object already has, so a node never gets a second one.
engine::RectTransform* Rect(engine::GameObject* o) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    return rt ? rt : o->AddComponent<engine::RectTransform>();
}

void Apply(engine::GameObject* o, const Place& place) {
    auto* rt = Rect(o);
    rt->SetAnchor(place.anchor);
    // With a centred pivot, a place's position runs from the anchor point to the element's centre,
    // not to one of its corners.
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(place.position);
    rt->SetSizeDelta(place.size);
}

void ClickSound(engine::Button* button) {
    OnClick(button, [] {
        AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_CLICK, AudioManager::SoundType::SFX,
                                            false);
    });
}

}  // namespace

void OnClick(engine::Button* button, std::function<void()> fn) {
    // One Hooks component per object gathers all its handlers, so a second call adds a handler and
    // leaves the earlier ones subscribed.
    auto* hooks = button->gameObject().GetComponent<Hooks>();
    if (!hooks) hooks = button->gameObject().AddComponent<Hooks>();
    hooks->Subscriptions.push_back(button->OnClick.Subscribe(std::move(fn)));
}

engine::Canvas* MakeCanvas(engine::GameObject* object, int layer, int order) {
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->MatchWidthOrHeight = 0;
    canvas->SetLayer(layer);
    canvas->SetOrder(order);
    return canvas;
}

engine::Canvas* MakeHudCanvas(engine::GameObject* object, int layer, int order) {
    auto* canvas = MakeCanvas(object, layer, order);
    // The reference aspect is 1440 / 1920 = 0.75. A 1080 x 1920 phone has 0.5625 and matches the
    // width; a screen at 0.8 matches the height. The choice is made once, when the canvas is
    // built, and does not follow a later change of the screen's shape.
    canvas->MatchWidthOrHeight = engine::Screen::Aspect() > 1440.0f / 1920.0f ? 1.0f : 0.0f;
    return canvas;
}

engine::GameObject* Node(engine::Transform* parent, std::string name, const Place& place, bool active) {
    auto* o = engine::GameObject::Create(std::move(name), parent, active);
    Apply(o, place);
    return o;
}

engine::GameObject* StretchNode(engine::Transform* parent, std::string name, bool active) {
    auto* o = engine::GameObject::Create(std::move(name), parent, active);
    auto* rt = Rect(o);
    // Anchors on opposite corners make the size delta a difference from the parent's size, so zero
    // means exactly as large as the parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return o;
}

engine::Image* Picture(engine::Transform* parent, std::string name, std::string_view sprite,
                       const Place& place, engine::Color color) {
    auto* o = Node(parent, std::move(name), place);
    auto* image = o->AddComponent<engine::Image>();
    // An empty sprite name leaves the image without a sprite call, so it keeps only its colour.
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

engine::Image* Filler(engine::Transform* parent, std::string name, engine::Color color, bool active) {
    auto* o = StretchNode(parent, std::move(name), active);
    auto* image = o->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

engine::Text* Label(engine::Transform* parent, std::string name, std::string text, float fontSize,
                    const Place& place, engine::Color color) {
    auto* o = Node(parent, std::move(name), place);
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    label->FontSize = fontSize;
    label->SetColor(color);
    return label;
}

engine::Button* MakeButton(engine::Transform* parent, std::string name, std::string_view sprite,
                           const Place& place, std::string caption) {
    auto* image = Picture(parent, std::move(name), sprite, place);
    auto* button = image->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // The caption fills the button's rectangle and its font follows the height: a button 150 units
    // high gets 150 * 0.42 = 63.
    if (!caption.empty())
        Label(&image->gameObject().transform(), "Caption", std::move(caption), place.size.y * 0.42f,
              {{0.5f, 0.5f}, {0, 0}, place.size}, {0.25f, 0.19f, 0.18f, 1});
    // Subscribed before the button is returned, so the sound is attached ahead of the caller's own
    // handlers.
    ClickSound(button);
    return button;
}

engine::Toggle* MakeSwitch(engine::Transform* parent, std::string name, const Place& place,
                           std::string caption) {
    auto* row = Node(parent, std::move(name), place);
    auto* back = row->AddComponent<engine::Image>();
    back->SetSprite("ui/toggle_off");
    // The button comes first so that it takes the tap; it flips the toggle beside it.
    auto* button = row->AddComponent<engine::Button>();
    auto* toggle = row->AddComponent<engine::Toggle>();
    toggle->PressedScale = 1;
    auto* knob = Picture(&row->transform(), "Checkmark", "ui/toggle_on", {{0.5f, 0.5f}, {0, 0}, place.size});
    // The knob covers the whole row, and without this it would catch the taps meant for the button
    // on the row.
    knob->RaycastTarget = false;
    toggle->SetCheckmark(knob);
    // The handler holds the toggle weakly and checks it on each click, so it does nothing once the
    // toggle is gone.
    engine::Weak<engine::Toggle> weak(toggle);
    OnClick(button, [weak] {
        if (auto* t = weak.Get()) t->SetIsOn(!t->IsOn());
    });
    ClickSound(button);
    if (!caption.empty())
        Label(&row->transform(), "Caption", std::move(caption), 64, {{0, 0.5f}, {-300, 0}, {420, 100}},
              {0.25f, 0.19f, 0.18f, 1});
    return toggle;
}

engine::GameObject* PopupBox(engine::Transform* parent, const std::string& name, const std::string& title,
                             bool active) {
    auto* root = StretchNode(parent, name, active);
    auto* panel =
        Picture(&root->transform(), "Panel", "ui/popup_panel", {{0.5f, 0.5f}, {0, 0}, {1100, 1000}});
    // Anchored to the middle of the board's top edge: 160 units high and centred 170 below it, the
    // title spans 90 to 250 units from the top.
    Label(&panel->gameObject().transform(), "Title", title, 96, {{0.5f, 1}, {0, -170}, {900, 160}},
          TEXT_DARK);
    return root;
}

engine::Transform& PanelOf(engine::GameObject* box) {
    // The child is looked up by the name PopupBox gives it, and the result is dereferenced
    // unchecked. Pass only such a box, and rename "Panel" in both places together.
    return *box->transform().Find("Panel");
}

engine::Button* BoxButton(engine::GameObject* box, const std::string& name, const std::string& caption,
                          engine::Vec2 position, const char* sprite) {
    return MakeButton(&PanelOf(box), name, sprite, {{0.5f, 0.5f}, position, {420, 150}}, caption);
}

engine::Button* CloseButton(engine::GameObject* box, const std::string& name) {
    // Centred 90 units in from both edges and 110 wide, the button keeps a margin of 90 - 55 = 35
    // units to the board's corner sides.
    return MakeButton(&PanelOf(box), name, "ui/close", {{1, 1}, {-90, -90}, {110, 110}});
}

}  // namespace Velloran::UiKit
