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

// A root canvas on `layer` / `order` that matches the screen's width (tall phones get more height).
engine::Canvas* MakeCanvas(engine::GameObject* object, int layer, int order);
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

}  // namespace Velloran::UiKit
