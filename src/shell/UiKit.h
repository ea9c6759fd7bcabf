#pragma once

#include <string>
#include <string_view>

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace Velloran::UiKit {

// Keeps the handlers that builders attach to a control; they end with its object.
class Hooks : public engine::Component {
public:
    std::vector<engine::Subscription> Subscriptions;
};

// Runs `fn` on every click of the button, for as long as the button's object lives.
void OnClick(engine::Button* button, std::function<void()> fn);

// Small builders for the shell's screens, in canvas units of the 1440 x 1920 reference layout.
// Objects are made active unless said otherwise.

struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0, 0};
    engine::Vec2 size{100, 100};
};

// The dark brown of the shell's texts on light panels.
inline constexpr engine::Color TEXT_DARK{0.25f, 0.19f, 0.18f, 1};
inline constexpr engine::Color TEXT_MUTED{0.55f, 0.45f, 0.38f, 1};  // empty-state and off labels

// A root canvas on `layer` / `order` that matches the screen's width (tall phones get more height).
engine::Canvas* MakeCanvas(engine::GameObject* object, int layer, int order);
// The same for the game screen's HUD: on screens wider than the reference (tablets) it fits the
// height instead, so nothing leaves the screen.
engine::Canvas* MakeHudCanvas(engine::GameObject* object, int layer, int order);
engine::GameObject* Node(engine::Transform* parent, std::string name, const Place& place, bool active = true);
// Fills its parent's rectangle.
engine::GameObject* StretchNode(engine::Transform* parent, std::string name, bool active = true);
engine::Image* Picture(engine::Transform* parent, std::string name, std::string_view sprite,
                       const Place& place, engine::Color color = engine::Color::White());
engine::Image* Filler(engine::Transform* parent, std::string name, engine::Color color, bool active = true);
engine::Text* Label(engine::Transform* parent, std::string name, std::string text, float fontSize,
                    const Place& place, engine::Color color = engine::Color::White());
// A sprite button with an optional caption; every press clicks.
engine::Button* MakeButton(engine::Transform* parent, std::string name, std::string_view sprite,
                           const Place& place, std::string caption = {});
// An on/off switch that a press flips (so the automation driver's press reaches it like a tap).
engine::Toggle* MakeSwitch(engine::Transform* parent, std::string name, const Place& place,
                           std::string caption);

// A popup box: a stretched root holding a board ("Panel") with a title, in the middle of the screen.
engine::GameObject* PopupBox(engine::Transform* parent, const std::string& name, const std::string& title,
                             bool active = false);
// The board of a popup box.
engine::Transform& PanelOf(engine::GameObject* box);
// A wide button on the board of a popup box.
engine::Button* BoxButton(engine::GameObject* box, const std::string& name, const std::string& caption,
                          engine::Vec2 position, const char* sprite = "ui/button_green");
// The round close button in the board's top right corner.
engine::Button* CloseButton(engine::GameObject* box, const std::string& name = "btnClose");

}  // namespace Velloran::UiKit
