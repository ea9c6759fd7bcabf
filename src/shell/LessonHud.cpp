#include "shell/LessonHud.h"

#include <string>

#include "common/Enums.h"
#include "core/GameHint.h"
#include "core/TutHandAnimator.h"
#include "data/TutorialTexts.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

constexpr int LESSON_CANVAS_ORDER = 2;  // over the booster buttons (order 1)
constexpr int LESSON_HAND_ORDER = 3;    // the panels' hands, over their panels
constexpr int HINT_HAND_ORDER = 10;     // the hint hand, over everything of the HUD
// Above the board, under the top buttons (centre-anchored canvas units).
constexpr engine::Vec2 INSTRUCTION_PLACE{0, 560};
// Under the board, over the booster buttons.
constexpr engine::Vec2 PANEL_PLACE{0, -560};
constexpr engine::Vec2 PANEL_SIZE{960, 330};
// Where the panel's hand taps: badge 2 of the picture, from the panel's middle.
constexpr engine::Vec2 PANEL_HAND_TAP{170, -40};
constexpr float PANEL_HAND_SCALE = 0.75f;
// The hint hand a little larger than its art, to be found at a glance on a phone.
constexpr float HINT_HAND_SCALE = 1.3f;

int LessonLayer() {
    return static_cast<int>(SortingLayer::UI);
}

engine::SkeletonAnimation* MakeHand(engine::Transform* parent, std::string name, int order) {
    auto* go = engine::GameObject::Create(std::move(name), parent, false);
    auto* hand = go->AddComponent<engine::SkeletonAnimation>("hand", "", "Idle", true);
    hand->SetLayer(LessonLayer());
    hand->SetOrder(order);
    return hand;
}

engine::GameObject* LessonPanel(engine::Transform* canvas, const char* name, const char* picture) {
    auto* panel = UiKit::Picture(canvas, name, picture, {{0.5f, 0.5f}, PANEL_PLACE, PANEL_SIZE});
    panel->RaycastTarget = false;
    auto* tap =
        UiKit::Node(&panel->gameObject().transform(), "handTap", {{0.5f, 0.5f}, PANEL_HAND_TAP, {140, 170}});
    auto* hand = MakeHand(&tap->transform(), "TutHand", LESSON_HAND_ORDER);
    hand->gameObject().AddComponent<UiWorldAnchor>()->Scale = PANEL_HAND_SCALE;
    hand->gameObject().AddComponent<TutHandAnimator>();
    hand->gameObject().SetActive(true);
    panel->gameObject().SetActive(false);
    return &panel->gameObject();
}

}  // namespace

void BuildLessonHud(GameHint& hint) {
    auto* root = engine::GameObject::Create("LessonCanvas", nullptr, false);
    UiKit::MakeHudCanvas(root, LessonLayer(), LESSON_CANVAS_ORDER);
    auto& t = root->transform();

    auto* text = UiKit::Label(&t, "txtInstruction", "", 72, {{0.5f, 0.5f}, INSTRUCTION_PLACE, {1360, 220}},
                              UiKit::TEXT_DARK);
    text->RaycastTarget = false;
    text->gameObject().SetActive(false);
    hint.txtInstruction = text;
    hint.localInstructions_ = TutorialTexts::Get().instructions;

    hint.panelTut1 = LessonPanel(&t, "panelTut1", "ui/lesson_tut1");
    hint.panelTut2 = LessonPanel(&t, "panelTut2", "ui/lesson_tut2");
    root->SetActive(true);

    // A world object drawn on the interface layer, so it points at branches and buttons alike.
    hint.hand = MakeHand(nullptr, "TutorialHand", HINT_HAND_ORDER);
    hint.hand->transform().SetLocalScale(HINT_HAND_SCALE);
}

}  // namespace Velloran
