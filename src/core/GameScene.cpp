/*
 * Loads the level files and builds the objects of the game scene in code. BuildGameScene registers
 * the board templates first, then creates the camera, background, pools, popups and items, and the
 * game manager last. Pools refer to templates by name alone, so a pool's TemplateName has to match
 * a registered name exactly. Objects whose parts depend on each other are created inactive, filled
 * with components and then activated, so they go live complete. LevelOnScreen reports when the
 * running scene has a board with branches.
 */
#include "core/GameScene.h"

#include "common/Enums.h"
#include "core/Branch.h"
#include "core/BranchHandler.h"
#include "core/BranchMgr.h"
#include "core/Cat.h"
#include "core/CatAnimation.h"
#include "core/CatMgr.h"
#include "core/CatPool.h"
#include "core/CatSkinHandler.h"
#include "core/GameCache.h"
#include "core/GameController.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/ScreenShape.h"
#include "core/ThemeHandler.h"
#include "data/BaseSkinSO.h"
#include "data/LevelData.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "items/ItemTemplates.h"
#include "meta/Coin.h"
#include "shell/PopupMgr.h"

namespace Velloran {

// Both files are loaded before either is put to use, so a failure in the second leaves the current
// levels as they were and returns the loader's error text. An empty path loads nothing and hands a
// null map to LevelFiles::Use for that kind.
engine::Status SetLevelFiles(const std::string& normalPath, const std::string& challengePath) {
    std::string error;
    std::shared_ptr<const MapData> normal;
    if (!normalPath.empty()) {
        normal = LevelFiles::Load(normalPath, error);
        if (!normal) return engine::Status::Failure(error);
    }
    std::shared_ptr<const MapData> challenge;
    if (!challengePath.empty()) {
        challenge = LevelFiles::Load(challengePath, error);
        if (!challenge) return engine::Status::Failure(error);
    }
    LevelFiles::Use(std::move(normal), std::move(challenge));
    return {};
}

namespace {

// Above any cat on a branch (their orders run up to the branch's capacity).
constexpr int CAT_SPARKLE_ORDER = 50;

engine::GameObject* MakeBranch(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Branch", parent, false);
    go->AddComponent<Branch>();
    // The tappable row: from the root at the edge to past the tip, in the branch's own space.
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    // Offset is the middle of the box: 7.0 wide around x 3.5 covers 0 to 7, and 1.6 high around y
    // 0.3 covers -0.5 to 1.1, which takes in the cats' bodies above the bough.
    box->Size = {7.0f, 1.6f};
    box->Offset = {3.5f, 0.3f};
    auto* picture = engine::GameObject::Create("Picture", &go->transform(), true);
    // The picture grows from its left edge with the bough's top, where cats sit, on its middle line.
    picture->transform().SetLocalPosition({3.6f, 0, 0});
    auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
    // Branches, cats and sparkles share the Game layer, so their order numbers decide what is
    // drawn in front.
    sprite->SetLayer(static_cast<int>(SortingLayer::Game));
    sprite->SetOrder(0);
    picture->AddComponent<BranchHandler>();
    // Activated only now, with the collider, picture and handler in place.
    go->SetActive(true);
    return go;
}

// Sparkles round a cat in a premium skin: a few slow glints over its body, drawn above the cats.
engine::ParticleSystem* MakeSparkles(engine::Transform* cat, const char* name, engine::Color tint) {
    // Created inactive and returned that way: activating the cat does not by itself start the
    // sparkles, so whoever holds the returned system has to switch its object on.
    auto* go = engine::GameObject::Create(name, cat, false);
    go->transform().SetLocalPosition({0, 0.6f, 0});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->ParticleSprite = engine::Sprite::Get("cat/sparkle");
    ps->Loop = true;
    ps->Duration = 1.0f;
    // Six glints a second living one second each keep about six alive, well under the cap of 16.
    ps->Rate = 6;
    ps->Lifetime = 1.0f;
    // Out past the cat's outline, so they show on the sky as well as on fur of any colour.
    ps->SpeedMin = 0.45f;
    ps->SpeedMax = 0.95f;
    ps->StartColor = tint;
    // The same tint at zero alpha, so a glint fades out without changing colour.
    ps->EndColor = tint.WithAlpha(0);
    ps->StartSize = 0.42f;
    ps->EndSize = 0.1f;
    ps->MaxParticles = 16;
    ps->SetLayer(static_cast<int>(SortingLayer::Game));
    ps->SetOrder(CAT_SPARKLE_ORDER);
    return ps;
}

// Types count from 0 and names from 1: type 0 becomes "Cat1". RegisterBoardTemplates and the pools
// in BuildGameScene use the same shift, so all three have to change together.
engine::GameObject* MakeCat(engine::Transform* parent, int type) {
    auto* go = engine::GameObject::Create("Cat" + std::to_string(type + 1), parent, false);
    go->transform().SetLocalScale(0.9f);
    auto* skeleton =
        go->AddComponent<engine::SkeletonAnimation>(CatSkinSO::SkeletonOf(type), CatSkinSO::DEFAULT_SKIN);
    skeleton->SetLayer(static_cast<int>(SortingLayer::Game));
    go->AddComponent<CatAnimation>();
    auto* cat = go->AddComponent<Cat>();
    // Set while the object is still inactive, so the components find the right type once the cat
    // goes live.
    cat->Type = type;
    auto* skin = go->AddComponent<CatSkinHandler>();
    skin->psPremium = MakeSparkles(&go->transform(), "psPremium", {1.0f, 0.86f, 0.32f, 1});
    go->SetActive(true);
    return go;
}

engine::GameObject* MakeCoin(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Coin", parent, false);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("ui/coin");
    sprite->SetSize({0.5f, 0.5f});
    // A layer of its own, apart from the Game layer that branches and cats are drawn in.
    sprite->SetLayer(static_cast<int>(SortingLayer::Foreground));
    go->AddComponent<Coin>();
    go->SetActive(true);
    return go;
}

}  // namespace

// Registers factories only; no branch, cat or coin is made until a template is asked for by name.
// This has to come before anything that creates objects from these names.
void RegisterBoardTemplates() {
    engine::Templates::Register("Branch", [](engine::Transform* parent) { return MakeBranch(parent); });
    // The factory runs long after this loop has ended, so it captures its type by value.
    for (int t = 0; t < CAT_TYPE_COUNT; ++t)
        engine::Templates::Register("Cat" + std::to_string(t + 1),
                                    [t](engine::Transform* parent) { return MakeCat(parent, t); });
    engine::Templates::Register("Coin", [](engine::Transform* parent) { return MakeCoin(parent); });
    engine::Templates::Register("GameController", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("GameController", parent);
        go->AddComponent<GameController>();
        return go;
    });
}

void BuildGameScene() {
    RegisterBoardTemplates();

    auto* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Passed on before the other objects are built, so code that reads the screen shape while they
    // are set up gets this camera's aspect.
    ScreenShape::SetAspect(camera->Aspect());

    auto* background = engine::GameObject::Create("Background");
    auto* bg = background->AddComponent<engine::SpriteRenderer>();
    bg->SetLayer(static_cast<int>(SortingLayer::Default));
    background->AddComponent<ThemeHandler>();

    auto* branches = engine::GameObject::Create("BranchMgr");
    auto* branchPool = branches->AddComponent<BranchMgr>();
    branchPool->TemplateName = "Branch";

    // Inactive until the loop below has filled the pool list, so CatMgr does not go live with some
    // types missing.
    auto* cats = engine::GameObject::Create("CatMgr", nullptr, false);
    auto* catMgr = cats->AddComponent<CatMgr>();
    for (int t = 0; t < CAT_TYPE_COUNT; ++t) {
        auto* poolObject = engine::GameObject::Create("CatPool" + std::to_string(t + 1), &cats->transform());
        auto* pool = poolObject->AddComponent<CatPool>();
        pool->TemplateName = "Cat" + std::to_string(t + 1);
        // Pools are added in type order, so the position in the list equals the type: pools[0]
        // makes "Cat1".
        catMgr->pools.push_back(pool);
    }
    cats->SetActive(true);

    auto* coins = engine::GameObject::Create("CoinMgr");
    coins->AddComponent<CoinMgr>()->TemplateName = "Coin";

    engine::GameObject::Create("PopupMgr")->AddComponent<PopupMgr>();

    BuildItemObjects();

    // Comes last, when the pools, popups and item objects it works with exist. It stays inactive
    // while components are added, so GameMgr goes live with GameCache and GameHint already on the
    // same object.
    auto* manager = engine::GameObject::Create("GameMgr", nullptr, false);
    manager->AddComponent<GameCache>();
    manager->AddComponent<GameHint>();
    manager->AddComponent<GameMgr>();
    manager->SetActive(true);
}

// The scene's name alone is not enough: the scene can be running before a level has put branches
// on the board. The checks run left to right, so the branch list is read only once a GameMgr
// exists.
bool LevelOnScreen() {
    return engine::World::Get().ActiveScene().Name() == "Game" && GameMgr::HasInstance() &&
           !GameSpawner::Branches().empty();
}

}  // namespace Velloran
