#include "shell/StoryHud.h"

#include <string>

#include "common/Enums.h"
#include "core/GameStory.h"
#include "core/TMPTypingText.h"
#include "data/TutorialTexts.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/HudReactions.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

// Above the HUD and the booster row, below the popups.
constexpr int STORY_CANVAS_ORDER = 5;
// The panel sits on the banner's strip (1440 x 0.15 canvas units) and covers the booster row.
constexpr float STORY_PANEL_BOTTOM = 236;
constexpr engine::Vec2 STORY_PANEL_SIZE{1380, 440};
// Where the cat's feet rest on the panel, and how large it is drawn (cat art is 120 x 140 px).
constexpr engine::Vec2 STORY_CAT_FEET{-505, -172};
constexpr float STORY_CAT_SCALE = 2.2f;

engine::Text* StoryLine(engine::Transform* panel, const char* name, float fontSize,
                        const UiKit::Place& place) {
    auto* text = UiKit::Label(panel, name, "", fontSize, place, UiKit::TEXT_DARK);
    text->Horizontal = engine::Text::HAlign::Left;
    text->Vertical = engine::Text::VAlign::Top;
    text->RaycastTarget = false;
    text->gameObject().AddComponent<TMPTypingText>();
    return text;
}

std::string StoryText(std::size_t i) {
    const auto& lines = TutorialTexts::Get().story;
    return i < lines.size() ? lines[i] : std::string();
}

}  // namespace

void BuildGameStory() {
    auto* root = engine::GameObject::Create("GameStory", nullptr, false);
    UiKit::MakeHudCanvas(root, static_cast<int>(SortingLayer::UI), STORY_CANVAS_ORDER);
    auto* story = root->AddComponent<GameStory>();

    auto* blocker = UiKit::Node(&root->transform(), "storyBlocker", {}, false);
    blocker->AddComponent<BlockIngameControlOnVisibled>();
    story->boardBlocker = blocker;

    // Takes the taps on it, so the booster row under it stays out of the story's way.
    auto* panel =
        UiKit::Picture(&root->transform(), "storyPanel", "ui/story_panel",
                       {{0.5f, 0}, {0, STORY_PANEL_BOTTOM + STORY_PANEL_SIZE.y * 0.5f}, STORY_PANEL_SIZE});
    story->storyPanel = panel;
    auto& board = panel->gameObject().transform();

    auto* place = UiKit::Node(&board, "storyCatPlace", {{0.5f, 0.5f}, STORY_CAT_FEET, {120, 140}});
    story->storyCatPlace = place->GetComponent<engine::RectTransform>();
    auto* anchor = engine::GameObject::Create("storyCatAnchor", &place->transform(), false);
    anchor->AddComponent<UiWorldAnchor>()->Scale = STORY_CAT_SCALE;
    auto* catObject = engine::GameObject::Create("storyCat", &anchor->transform(), false);
    // The cat art looks left; this one looks across the panel at its words and the board.
    catObject->transform().SetLocalScale(engine::Vec3{-1, 1, 1});
    auto* cat = catObject->AddComponent<engine::SkeletonAnimation>("story_cat", "storyteller");
    cat->SetLayer(static_cast<int>(SortingLayer::UI));
    cat->SetOrder(STORY_CANVAS_ORDER + 1);
    cat->UnscaledTime = false;
    story->storyCat = cat;
    catObject->SetActive(true);
    anchor->SetActive(true);

    // Two lines each at most; the first line says what happens, the second what to do.
    auto* line1 = StoryLine(&board, "storyText1", 64, {{0.5f, 0.5f}, {175, 118}, {950, 150}});
    auto* line2 = StoryLine(&board, "storyText2", 54, {{0.5f, 0.5f}, {175, -74}, {950, 200}});
    story->storyText1 = line1->gameObject().GetComponent<TMPTypingText>();
    story->storyText2 = line2->gameObject().GetComponent<TMPTypingText>();

    story->btnSkip =
        UiKit::MakeButton(&board, "btnSkip", "ui/button", {{1, 1}, {-150, 10}, {230, 100}}, "Skip");

    story->stringStory1_ = StoryText(0);
    story->stringStory2_ = StoryText(1);
    story->stringStory3_ = StoryText(2);
    story->stringStory4_ = StoryText(3);
    root->SetActive(true);
}

}  // namespace Velloran
