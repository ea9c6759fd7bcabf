#include "shell/ModeTutorials.h"

#include <string>

#include "common/Enums.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/TurnOffTutorialOnClick.h"
#include "data/TutorialTexts.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

using engine::Transform;
using engine::Vec2;

// Under the raised cats (orders 1 to 8, 20 and up while jumping) and items (12 and up), which share
// the Tutorial layer with it while a lesson shows.
constexpr int MODE_TUTORIAL_ORDER = -10;
constexpr engine::Color MODE_TUTORIAL_DIM{0.08f, 0.06f, 0.12f, 0.78f};

// The card hangs from the top of the screen, above the cats of the highest branch a level has (4
// rows a side: they end 4.6 units above the middle), and the hint sits between the lowest branch
// (3.4 units below) and the booster bar.
constexpr Vec2 CARD_SIZE{1360, 470};
constexpr float CARD_TOP_MARGIN = 30;
constexpr Vec2 WELL_CENTRE{-460, 11};  // the picture well of ui/tutorial_card, from the card's centre
constexpr float CONTINUE_Y = -400;

// A sitting cat made of its rig's parts, looking left, `scale` times its world size (1.2 x 1.4
// units, one unit 100 canvas units), centred on `at`.
void TutCat(Transform* parent, int colour, Vec2 at, float scale, bool asleep = false) {
    struct Part {
        const char* name;
        std::string sprite;
        Vec2 centre, size;  // in the rig's 120 x 140 cat frame, y down
    };
    const std::string skin = "cat/c" + std::to_string(colour + 1) + "a_";
    const Part parts[] = {
        {"Shadow", "cat/shadow", {55, 138}, {100, 20}},
        {"Tail", skin + "tail", {98, 97}, {44, 70}},
        {"Body", skin + "body", {55, 100}, {90, 80}},
        {"Head", skin + "head", {48, 36}, {84, 72}},
        {"Eyes", asleep ? "cat/eyes_closed" : "cat/eyes_open", {44, 40}, {48, 20}},
    };
    auto* cat = UiKit::Node(parent, "Cat", {{0.5f, 0.5f}, at, {120 * scale, 140 * scale}});
    for (const Part& p : parts) {
        Vec2 offset{(p.centre.x - 60) * scale, (70 - p.centre.y) * scale};
        UiKit::Picture(&cat->transform(), p.name, p.sprite, {{0.5f, 0.5f}, offset, p.size * scale})
            ->RaycastTarget = false;
    }
}

// One of the items' pictures at `scale` times its size in pixels.
engine::Image* TutItem(Transform* parent, const char* sprite, Vec2 size, Vec2 at, float scale) {
    auto* image = UiKit::Picture(parent, sprite, sprite, {{0.5f, 0.5f}, at, size * scale});
    image->RaycastTarget = false;
    return image;
}

// The lock on the left on a big cat, the cat with its key smaller on the right, and the key's way.
void LockAndKeyPicture(Transform* well, const char* lock, Vec2 lockSize, int keyCat, const char* key,
                       Vec2 keySize, Vec2 keyAt, float keyScale = 1.0f, bool asleep = false) {
    constexpr Vec2 LOCKED_AT{-62, 6};
    constexpr float LOCKED_SCALE = 1.5f;
    TutCat(well, 1, LOCKED_AT, LOCKED_SCALE, asleep);
    if (lock) TutItem(well, lock, lockSize, LOCKED_AT + Vec2{0, 8}, LOCKED_SCALE);
    TutCat(well, keyCat, {112, -96}, 1.0f);
    TutItem(well, key, keySize, keyAt, keyScale);
    TutItem(well, "ui/tutorial_arrow", {160, 100}, {104, 56}, 0.85f);
}

void BoomPicture(Transform* well) {
    TutCat(well, 0, {-34, 10}, 1.8f);
    TutItem(well, "item/bomb", {70, 70}, {52, -66}, 2.0f);
    auto* badge = TutItem(well, "item/bomb_badge", {44, 44}, {104, 24}, 2.0f);
    auto* number = UiKit::Label(&badge->gameObject().transform(), "Count", "3", 56,
                                {{0.5f, 0.5f}, {0, 0}, {88, 88}}, UiKit::TEXT_DARK);
    number->RaycastTarget = false;
}

void PrisonPicture(Transform* well) {
    // A short bough whose top surface (its picture's middle line) the cats and the fence stand on.
    constexpr float BOUGH_Y = 44, FENCE_SCALE = 0.62f;
    TutItem(well, "branch/branch_0", {720, 120}, {0, BOUGH_Y}, 0.5f);
    for (int i = 0; i < 3; ++i)
        TutCat(well, 4 + i, {-100.0f + 100.0f * static_cast<float>(i), BOUGH_Y + 68 * FENCE_SCALE},
               FENCE_SCALE);
    // The fence's bottom bar (y 150 of 180) rests on the bough.
    TutItem(well, "item/prison", {540, 180}, {0, BOUGH_Y + 60 * FENCE_SCALE}, FENCE_SCALE);
    // One key of each kind, for the fence's silver and golden padlocks.
    const struct {
        int cat;
        const char* key;
        float x;
    } keys[] = {{2, "item/key_0", -80}, {1, "item/key_1", 80}};
    for (const auto& k : keys) {
        TutCat(well, k.cat, {k.x, -112}, 0.9f);
        TutItem(well, k.key, {70, 36}, {k.x + 6, -132}, 1.3f);
    }
}

void ModePicture(GameMode mode, Transform* well) {
    switch (mode) {
        case GameMode::Boom:
            BoomPicture(well);
            break;
        case GameMode::Cage:
            LockAndKeyPicture(well, "item/cage_silver", {130, 160}, 3, "item/key_0", {70, 36}, {110, -116},
                              1.4f);
            break;
        case GameMode::Prison:
            PrisonPicture(well);
            break;
        case GameMode::Ice:
            LockAndKeyPicture(well, "item/ice", {130, 150}, 2, "item/hammer_3", {80, 80}, {140, -126});
            break;
        case GameMode::Clock:
            LockAndKeyPicture(well, nullptr, {}, 5, "item/clock", {80, 80}, {112, -118}, 1.0f, true);
            TutItem(well, "item/sleep_zzz", {64, 64}, {-4, 150}, 1.2f);
            break;
        case GameMode::None:
            break;
    }
}

engine::GameObject* BuildModePanel(Transform* root, GameMode mode, const TutorialTexts& texts) {
    const int m = static_cast<int>(mode);
    auto* panel = UiKit::StretchNode(root, "panelTutItem_" + std::string(ToString(mode)), false);
    // The dim takes every press on the screen, so the board gets none while the overlay shows.
    panel->AddComponent<engine::Image>()->SetColor(MODE_TUTORIAL_DIM);
    panel->AddComponent<TurnOffTutorialOnClick>();

    auto* card = UiKit::Picture(&panel->transform(), "Card", "ui/tutorial_card",
                                {{0.5f, 1}, {0, -CARD_TOP_MARGIN - CARD_SIZE.y / 2}, CARD_SIZE});
    auto* well =
        UiKit::Node(&card->gameObject().transform(), "Picture", {{0.5f, 0.5f}, WELL_CENTRE, {372, 380}});
    ModePicture(mode, &well->transform());

    const bool hasText = m < static_cast<int>(texts.modes.size());
    auto* title =
        UiKit::Label(&card->gameObject().transform(), "txtTitle", hasText ? texts.modes[m].title : "", 84,
                     {{0.5f, 0.5f}, {214, 135}, {840, 110}}, UiKit::TEXT_DARK);
    title->Horizontal = engine::Text::HAlign::Left;
    auto* line = UiKit::Label(&card->gameObject().transform(), "txtLine", hasText ? texts.modes[m].text : "",
                              56, {{0.5f, 0.5f}, {214, -62}, {840, 270}}, UiKit::TEXT_DARK);
    line->Horizontal = engine::Text::HAlign::Left;
    line->Vertical = engine::Text::VAlign::Top;

    auto* hint = UiKit::Node(&panel->transform(), "Continue", {{0.5f, 0.5f}, {0, CONTINUE_Y}, {1100, 120}});
    UiKit::Label(&hint->transform(), "txtContinue", texts.modesContinue, 64,
                 {{0.5f, 0.5f}, {-40, 0}, {900, 110}});
    UiKit::Picture(&hint->transform(), "Hand", "ui/hand", {{0.5f, 0.5f}, {466, -24}, {100, 122}});
    hint->AddComponent<TutContinuePulse>();
    return panel;
}

}  // namespace

void BuildModeTutorials() {
    auto* hint =
        GameMgr::HasInstance() ? GameMgr::Instance()->gameObject().GetComponent<GameHint>() : nullptr;
    if (!hint) return;
    auto* root = engine::GameObject::Create("ModeTutorials", nullptr, false);
    root->AddComponent<engine::RectTransform>();
    UiKit::MakeCanvas(root, static_cast<int>(SortingLayer::Tutorial), MODE_TUTORIAL_ORDER);
    const auto& texts = TutorialTexts::Get();
    hint->panelTutItems.clear();
    for (int m = 0; m < GAME_MODE_COUNT; ++m)
        hint->panelTutItems.emplace_back(BuildModePanel(&root->transform(), static_cast<GameMode>(m), texts));
    root->SetActive(true);
}

void TutContinuePulse::OnEnable() {
    transform().SetLocalScale(1.0f);
    _pulse = engine::Tweens::Scale(transform(), 1.06f, 0.7f)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void TutContinuePulse::OnDisable() {
    _pulse.Kill();
    transform().SetLocalScale(1.0f);
}

}  // namespace Velloran
