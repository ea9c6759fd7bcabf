/*
 * Assembles a small fixed scene in the world and then lets one component animate it. BuildShowcase
 * creates the camera, backdrop, two mirrored branches with their cats, a particle emitter and a
 * button, and finally hands pointers to these to ShowcaseDirector. The director subscribes to the
 * button in Start and runs an endless routine that repeats a burst, a sound and a hop. Its
 * pointers are filled in after AddComponent and used without null checks, so Start must not run
 * before BuildShowcase has finished.
 */
#include "app/Showcase.h"

#include <string>

#include "data/BaseSkinSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Velloran {

using namespace engine;

namespace {

// Draw layers of the showcase, in the game's order.
constexpr int LAYER_DEFAULT = 0, LAYER_GAME = 1, LAYER_UI = 3;

// The root sits on the screen edge at x = -7.2 or 7.2 and the picture's centre 3.6 further in. The
// right root is mirrored, so children of either branch use the same local x, counted from the edge
// towards the centre.
GameObject* ShowcaseBranch(const char* name, float y, bool right) {
    auto* go = GameObject::Create(name);
    go->transform().SetLocalPosition({right ? 7.2f : -7.2f, y, 0});
    if (right) go->transform().SetLocalScale({-1, 1, 1});  // the art grows from the left edge
    auto* picture = GameObject::Create("picture", &go->transform());
    picture->transform().SetLocalPosition({3.6f, 0, 0});
    auto* sr = picture->AddComponent<SpriteRenderer>();
    sr->SetSprite("branch/branch_0");
    sr->SetLayer(LAYER_GAME);
    return go;
}

GameObject* ShowcaseCat(Transform& branch, int colour, int slot) {
    auto* go = GameObject::Create("cat" + std::to_string(colour + 1), &branch);
    // FIRST_CAT_X is measured from the centre, so subtracting it from 7.2 gives the distance from
    // the branch's edge. Slot 0 lands at local 1.3, which is world -5.9 on the left and 5.9 on the
    // right; slot 4 lands at local 6.3, world -0.9 on the left.
    go->transform().SetLocalPosition(
        {7.2f - ShowcaseLayout::FIRST_CAT_X + slot * ShowcaseLayout::CAT_SPACING, 0, 0});
    auto* anim = go->AddComponent<SkeletonAnimation>(Velloran::CatSkinSO::SkeletonOf(colour),
                                                     Velloran::CatSkinSO::DEFAULT_SKIN,
                                                     slot % 2 ? "idle2" : "idle", true);
    anim->SetLayer(LAYER_GAME);
    // Each slot has its own order, so neighbours that overlap on a branch never tie.
    anim->SetOrder(1 + slot);
    return go;
}

// Plays the showcase's sounds and bursts, and keeps one cat hopping between the branches.
class ShowcaseDirector : public Component {
public:
    ParticleSystem* Burst = nullptr;
    Transform* Jumper = nullptr;
    AudioSource* Sound = nullptr;
    AudioSource* Click = nullptr;
    Button* LevelButton = nullptr;
    Text* Label = nullptr;

    void Start() override {
        _click = LevelButton->OnClick.Subscribe([this] {
            Click->Play();
            // The count goes up before the test: the first press shows the coin shortage, the
            // second brings the level label back, and so on.
            Label->SetText(++_presses % 2 ? "鱼币不足！" : "关卡 1");
        });
        StartRoutine(Run());
    }

    Routine Run() {
        bool up = true;
        while (true) {
            Burst->Emit(40);
            Sound->Play();
            Vec3 from = Jumper->Position();
            // Alternating the sign keeps the cat from drifting: it hops from y = -1.5 to -0.5 and
            // then back. The hop is over well before the two-second wait ends, so the next pass
            // reads a settled position.
            Vec3 to = {from.x, from.y + (up ? 1.0f : -1.0f), 0};
            Tweens::Jump(*Jumper, to, 0.8f, 1, 0.6f).SetEase(Ease::Linear);
            up = !up;
            co_await WaitForSeconds(2.0);
        }
    }

private:
    Subscription _click;
    int _presses = 0;
};

}  // namespace

void BuildShowcase() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->BackgroundColor = {0.55f, 0.78f, 0.92f, 1};

    auto* bg = GameObject::Create("Background")->AddComponent<SpriteRenderer>();
    bg->SetSprite("theme/theme_0");
    bg->SetSize({14.4f, 25.6f});
    bg->SetLayer(LAYER_DEFAULT);

    auto* left = ShowcaseBranch("BranchLeft", ShowcaseLayout::LEFT_BRANCH_Y, false);
    auto* right = ShowcaseBranch("BranchRight", ShowcaseLayout::RIGHT_BRANCH_Y, true);
    for (int c = 0; c < 5; ++c) ShowcaseCat(left->transform(), c, c);
    GameObject* jumper = nullptr;
    // The loop leaves the last cat in jumper: colour 8 in slot 3, the innermost one on the right
    // branch.
    for (int c = 5; c < 9; ++c) jumper = ShowcaseCat(right->transform(), c, c - 5);

    auto* sparkle = GameObject::Create("Sparkle");
    sparkle->transform().SetLocalPosition({0, 3.5f, 0});
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->ParticleSprite = Sprite::Get("ui/particle");
    ps->Lifetime = 1.2f;
    ps->SpeedMin = 1.5f;
    ps->SpeedMax = 3.5f;
    ps->Gravity = 2;
    ps->StartColor = {1, 0.85f, 0.3f, 1};
    ps->EndColor = {1, 0.5f, 0.2f, 0};
    ps->SetLayer(LAYER_GAME);
    // Cats use orders 1 to 5 in this same layer, so 50 puts the sparks in front of them.
    ps->SetOrder(50);

    auto* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetLayer(LAYER_UI);
    auto* buttonObject = GameObject::Create("btnLevel", &canvasObject->transform());
    auto* rect = buttonObject->AddComponent<RectTransform>();
    rect->SetAnchor({0.5f, 0.0f});
    rect->SetAnchoredPosition({0, 260});
    rect->SetSize({620, 200});
    buttonObject->AddComponent<Image>()->SetSprite("ui/button_green");
    auto* button = buttonObject->AddComponent<Button>();
    auto* labelObject = GameObject::Create("label", &buttonObject->transform());
    auto* labelRect = labelObject->AddComponent<RectTransform>();
    // Anchors in opposite corners with no size of their own make the label cover the whole button.
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSize({0, 0});
    auto* label = labelObject->AddComponent<Text>();
    label->SetText("关卡 1");
    label->FontSize = 90;

    auto* director = GameObject::Create("Showcase")->AddComponent<ShowcaseDirector>();
    director->Burst = ps;
    director->Jumper = &jumper->transform();
    director->Sound = director->gameObject().AddComponent<AudioSource>();
    director->Sound->Clip = AudioClip::Load("sfx_cat_choose");
    director->Sound->Volume = 0.6f;
    // A second source lets the click keep its own clip and volume, apart from the repeating cat
    // sound.
    director->Click = director->gameObject().AddComponent<AudioSource>();
    director->Click->Clip = AudioClip::Load("sfx_click");
    director->LevelButton = button;
    director->Label = label;
}

}  // namespace Velloran
