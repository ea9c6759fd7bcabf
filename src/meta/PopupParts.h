#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "shell/UiKit.h"

namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

class CoinBarPopup;

// Pieces the reward popups share, in canvas units of the reference layout.
namespace PopupParts {

using UiKit::TEXT_DARK;
constexpr engine::Color TEXT_LIGHT{1, 0.98f, 0.93f, 1};

// A popup body: the panel with a ribbon and its title across the top. The panel is `size` large.
engine::GameObject* Board(engine::Transform* parent, std::string name, const std::string& title,
                          engine::Vec2 size, engine::Vec2 position);
// A popup's coin bar at the top right of the screen (switched off until the popup plays it), and
// the icon its coins land on.
struct PopupCoinBar {
    CoinBarPopup* bar = nullptr;
    engine::RectTransform* icon = nullptr;
};
PopupCoinBar CoinBar(engine::Transform* parent);
// Aims the reward bursts of the popup on screen: from `origin` into its coin bar's icon.
void AimCoinBursts(engine::RectTransform* origin, bool win, engine::RectTransform* icon);
// A green button with a video mark and a caption; the caption's text is returned through `caption`.
engine::Button* VideoButton(engine::Transform* parent, std::string name, const std::string& text,
                            engine::Vec2 position, engine::Text** caption = nullptr);
// Calls `method` of `owner` on every click of the button, for as long as both live.
template <class T>
void OnClick(engine::Button* button, T* owner, void (T::*method)()) {
    engine::Weak<T> weak(owner);
    UiKit::OnClick(button, [weak, method] {
        if (auto* o = weak.Get()) (o->*method)();
    });
}
// A particle effect kept over the UI element `parent`, drawn above its canvas at layer / order.
engine::ParticleSystem* UiParticles(engine::Transform* parent, std::string name, int layer, int order);
// Confetti shot from a top corner of the screen (`side` -1 left, 1 right) towards the middle.
engine::ParticleSystem* Confetti(engine::Transform* parent, std::string name, int side, int layer, int order);

// The frame of a celebrating popup on its full-screen root: the ad banner's place, confetti from both
// top corners, the board with its title, and the crown over it (hidden until the board has popped in).
struct CelebrationFrame {
    engine::GameObject* adBanner = nullptr;
    engine::ParticleSystem* confettiLeft = nullptr;
    engine::ParticleSystem* confettiRight = nullptr;
    engine::GameObject* board = nullptr;
    engine::GameObject* crown = nullptr;
};
CelebrationFrame BuildCelebrationFrame(engine::Transform* root, const std::string& title, int layer);
// The green button that leads on, under a popup's other buttons; switched off until the popup shows it.
engine::Button* NextButton(engine::Transform* parent, std::string name, const std::string& caption = "Next");

// The opening of a reward popup: its ad banner on, both confetti effects playing, and its board
// popping from 0.9 to full size (elastic) before the crown appears on it.
void Celebrate(engine::GameObject* adBanner, std::initializer_list<engine::ParticleSystem*> confetti,
               engine::GameObject* board, const engine::Weak<engine::GameObject>& crown);
// Its closing: the confetti stopped and cleared, the banner off.
void StopCelebration(engine::GameObject* adBanner, std::initializer_list<engine::ParticleSystem*> confetti);

// A coin video of the reward popups: nothing (but the no-video notice) unless one is ready; else
// the claim is logged and the video requested, `onRewarded` running when it pays out.
void RequestCoinVideo(const std::string& placement, const std::string& logKey,
                      std::function<void()> onRewarded);

// A remote setting read once at start-up: a whole number of seconds (a negative or absurd value
// keeps `fallback`), and a level (clamped to the levels the progress can hold).
float RemoteSeconds(std::string_view key, float fallback);
int RemoteLevel(std::string_view key);

// Brings a button in from nothing, or takes it out and switches it off.
void ZoomIn(engine::GameObject& object);
void ZoomOut(engine::GameObject& object);

}  // namespace PopupParts
}  // namespace Velloran
