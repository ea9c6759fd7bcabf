/*
 * Builds the item prefabs in code and the scene objects that use them. Each maker assembles one
 * kind of item from the small helpers at the top, and RegisterItemTemplates files the makers under
 * names in the engine's template registry. BuildItemObjects runs that registration, then creates
 * the item manager with its pools, the clearing effect and the canvas for bomb numbers. The pools
 * and the number spawner hold template names, not makers, so a name has to match in both places.
 */
#include "items/ItemTemplates.h"

#include <string>

#include "common/Enums.h"
#include "common/GameDefine.h"
#include "core/AttachableHolder.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "items/ItemMgr.h"
#include "items/ItemPool.h"
#include "items/KeyItemClock.h"
#include "items/KeyItemHammer.h"
#include "items/KeyItemKey.h"
#include "items/LockedItemCage.h"
#include "items/LockedItemIce.h"
#include "items/LockedItemPrison.h"
#include "items/LockedItemSleep.h"
#include "items/TimedItemBomb.h"
#include "items/TxtBombIndicator.h"
#include "items/TxtBombIndicatorSpawner.h"
#include "items/VFXClearItem.h"

namespace Velloran {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// Items on cats are hung at ITEM_DEFAULT_SCALE; their pictures scale back up by its inverse, so
// offsets below are world units from the cat's root, multiplied into the item's space.
constexpr float INV = 1.0f / GameDefine::ITEM_DEFAULT_SCALE;
constexpr int GAME = static_cast<int>(SortingLayer::Game);
// Cats draw at orders 1..8; keys and bombs over every cat, their effects over those.
constexpr int KEY_ORDER = 12;
// One above KEY_ORDER, so the badge covers the bomb skeleton it sits on.
constexpr int BADGE_ORDER = 13;
// Above keys and badges, so the bars cover what hangs on the cats behind them; only effects draw
// higher.
constexpr int PRISON_ORDER = 20;
constexpr int EFFECT_ORDER = 30;

// Turns an offset in world units into the item's shrunken space. If the item scale were 0.5, INV
// would be 2, x = 0.35 would be stored as 0.7, and the item's scale would bring it back to 0.35.
Vec3 OnCat(float x, float y) {
    return {x * INV, y * INV, 0};
}

// The default scale INV cancels the item's own scale, so a child's art shows at its natural size.
// Pass 1 for children that should keep the item's scale.
GameObject* Child(GameObject* parent, const char* name, Vec3 at, float scale = INV) {
    auto* go = GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    return go;
}

engine::SkeletonAnimation* Skeleton(GameObject* parent, const char* skeleton, const char* skin, Vec3 at,
                                    int order, float scale = INV) {
    auto* go = Child(parent, "Skeleton", at, scale);
    auto* anim = go->AddComponent<engine::SkeletonAnimation>(skeleton, skin);
    anim->SetLayer(GAME);
    anim->SetOrder(order);
    return anim;
}

engine::SpriteRenderer* Picture(GameObject* parent, const char* name, const char* sprite, Vec3 at,
                                int order) {
    auto* go = Child(parent, name, at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetLayer(GAME);
    r->SetOrder(order);
    return r;
}

// A null sprite leaves the particle system's own ParticleSprite untouched. The effect starts at
// EFFECT_ORDER, which a maker can lower afterwards.
engine::ParticleSystem* Effect(GameObject* parent, const char* name, Vec3 at, const char* sprite) {
    auto* go = Child(parent, name, at, 1);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    if (sprite) ps->ParticleSprite = engine::Sprite::Get(sprite);
    ps->SetLayer(GAME);
    ps->SetOrder(EFFECT_ORDER);
    return ps;
}

// One duration sets both how long the system runs and how long a particle lives. Size, colour and
// looping are left alone, so callers set those separately.
void Burst(engine::ParticleSystem* ps, int count, float duration, float speedMin, float speedMax,
           float gravity) {
    ps->Burst = count;
    ps->Duration = duration;
    ps->Lifetime = duration;
    ps->SpeedMin = speedMin;
    ps->SpeedMax = speedMax;
    ps->Gravity = gravity;
}

// An empty child whose position marks a lock. The caller gets a weak handle, as the item's own
// hierarchy holds the object.
engine::Weak<GameObject> LockPoint(GameObject* item, const char* name, Vec3 at) {
    return Child(item, name, at, 1);
}

// Like the other makers, it creates the object inactive and activates it last, once the component
// fields are filled. Enable hooks such as KeyItemKey::OnEnable read those fields, and would find
// them null if the object were active from the start.
GameObject* MakeBomb(Transform* parent) {
    auto* go = GameObject::Create("Bomb", parent, false);
    auto* holder = go->AddComponent<AttachableHolder>();
    auto* bomb = go->AddComponent<TimedItemBomb>();
    bomb->skeletonAnimation = Skeleton(go, "bomb", "", {}, KEY_ORDER);
    // The badge sits where the skeleton's "bomb" bone is; the number follows that bone.
    auto* badge = Picture(go, "Indicator", "item/bomb_badge", OnCat(0.35f, 0.85f), BADGE_ORDER);
    holder->SetHolder(&badge->gameObject());
    bomb->psDeactive = Effect(go, "Deactive", OnCat(0.35f, 0.32f), "item/clear_sparkle");
    Burst(bomb->psDeactive, 14, 0.5f, 0.8f, 1.8f, 0);
    bomb->psDeactive->StartSize = 0.35f;
    bomb->psExplode = Effect(go, "Explode", OnCat(0.35f, 0.32f), nullptr);
    Burst(bomb->psExplode, 40, 0.9f, 2.0f, 5.0f, 4.0f);
    // The blast has no picture of its own, so colour carries it: opaque orange turning to grey
    // while alpha falls from 1 to 0.
    bomb->psExplode->StartColor = {1.0f, 0.62f, 0.2f, 1};
    bomb->psExplode->EndColor = {0.35f, 0.3f, 0.3f, 0};
    go->SetActive(true);
    return go;
}

GameObject* MakeCage(Transform* parent) {
    auto* go = GameObject::Create("Cage", parent, false);
    auto* cage = go->AddComponent<LockedItemCage>();
    // The order matters, as a skin is picked by its place in this list; the skeleton below starts
    // with the first one.
    cage->skinNames = {"silver", "golden"};
    cage->skeletonAnimation = Skeleton(go, "cage", "silver", {}, KEY_ORDER);
    cage->lockPositions = {LockPoint(go, "Lock", OnCat(0, 0.45f))};
    go->SetActive(true);
    return go;
}

GameObject* MakePrison(Transform* parent) {
    auto* go = GameObject::Create("Prison", parent, false);
    auto* prison = go->AddComponent<LockedItemPrison>();
    // Hung on the branch at factor 1: the skeleton is in world units already.
    prison->skeletonAnimation = Skeleton(go, "prison", "", {}, PRISON_ORDER, 1);
    // Two locks, mirrored about the prison's centre. The offsets skip OnCat because at factor 1
    // there is no item scale to undo.
    prison->lockPositions = {LockPoint(go, "Lock0", {-0.54f, 0.46f, 0}),
                             LockPoint(go, "Lock1", {0.54f, 0.46f, 0})};
    go->SetActive(true);
    return go;
}

GameObject* MakeIce(Transform* parent) {
    auto* go = GameObject::Create("Ice", parent, false);
    auto* ice = go->AddComponent<LockedItemIce>();
    // The field takes the picture's GameObject, not its renderer, hence the step through
    // gameObject().
    ice->iceRenderer = &Picture(go, "IcePicture", "item/ice", OnCat(0, 0.68f), KEY_ORDER)->gameObject();
    ice->psIceBreak = Effect(go, "IceBreak", OnCat(0, 0.68f), "item/ice_shard");
    Burst(ice->psIceBreak, 16, 0.9f, 1.5f, 3.5f, 6.0f);
    // Same point as the picture and the shards, so all three share one centre on the cat.
    ice->lockPositions = {LockPoint(go, "Lock", OnCat(0, 0.68f))};
    go->SetActive(true);
    return go;
}

GameObject* MakeSleep(Transform* parent) {
    auto* go = GameObject::Create("Sleep", parent, false);
    auto* sleep = go->AddComponent<LockedItemSleep>();
    auto* zzz = Effect(go, "Zzz", OnCat(0.15f, 1.25f), "item/sleep_zzz");
    // Set up by hand rather than through Burst, because this effect loops for as long as the cat
    // sleeps instead of firing once.
    zzz->Loop = true;
    zzz->Duration = 1.0f;
    zzz->Rate = 1.2f;
    zzz->Lifetime = 1.6f;
    zzz->SpeedMin = 0.3f;
    zzz->SpeedMax = 0.5f;
    zzz->DirectionDegrees = 70;
    zzz->SpreadDegrees = 30;
    zzz->StartSize = 0.3f;
    zzz->EndSize = 0.5f;
    // Effect put it at EFFECT_ORDER; this brings it down to the level of the keys, below badges
    // and prison bars.
    zzz->SetOrder(KEY_ORDER);
    sleep->psSleep = zzz;
    sleep->lockPositions = {LockPoint(go, "Lock", OnCat(0, 0.7f))};
    go->SetActive(true);
    return go;
}

GameObject* MakeKey(Transform* parent) {
    auto* go = GameObject::Create("Key", parent, false);
    auto* key = go->AddComponent<KeyItemKey>();
    // Indexed by the key type in KeyItemKey::SetType. The picture below starts with entry 0, which
    // agrees with the default keyType of 0.
    key->keySprites = {"item/key_0", "item/key_1"};
    key->spriteRenderer = Picture(go, "Picture", "item/key_0", OnCat(0, 0.2f), KEY_ORDER);
    go->SetActive(true);
    return go;
}

GameObject* MakeHammer(Transform* parent) {
    auto* go = GameObject::Create("Hammer", parent, false);
    auto* hammer = go->AddComponent<KeyItemHammer>();
    // Skin names count from 1 but the list counts from 0, so ChangeSkin(0) shows "c1" and
    // ChangeSkin(2) shows "c3".
    for (int c = 1; c <= CAT_TYPE_COUNT; ++c) hammer->skinNames.push_back("c" + std::to_string(c));
    // Over its cat's body, as the key and the clock are.
    hammer->skeletonAnimation = Skeleton(go, "hammer", "c1", OnCat(0.15f, 0.4f), KEY_ORDER);
    go->SetActive(true);
    return go;
}

GameObject* MakeClock(Transform* parent) {
    auto* go = GameObject::Create("Clock", parent, false);
    auto* clock = go->AddComponent<KeyItemClock>();
    clock->skeletonAnimation = Skeleton(go, "clock", "", {}, KEY_ORDER);
    clock->psGlow = Effect(go, "Glow", {}, "item/clear_sparkle");
    Burst(clock->psGlow, 12, 0.6f, 0.8f, 1.6f, 0);
    go->SetActive(true);
    return go;
}

// The label for a bomb's countdown. Unlike the items it is a UI object with a RectTransform, and
// it takes no raycasts, so it does not catch touches meant for the board.
GameObject* MakeIndicator(Transform* parent) {
    auto* go = GameObject::Create("TxtBombIndicator", parent, false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSize({90, 60});
    auto* txt = go->AddComponent<engine::Text>();
    txt->FontSize = 30;
    txt->RaycastTarget = false;
    txt->SetColor({0.25f, 0.19f, 0.18f, 1});  // the art's outline colour, on the light badge
    go->AddComponent<TxtBombIndicator>();
    go->SetActive(true);
    return go;
}

using Maker = GameObject* (*)(Transform*);
// Both tables are indexed by the ItemType value and must keep the same order. A new kind needs an
// entry in each: a short initialiser still compiles and leaves null pointers at the end.
constexpr const char* NAMES[ITEM_TYPE_COUNT] = {"Item.Bomb",  "Item.Cage", "Item.Prison", "Item.Ice",
                                                "Item.Sleep", "Item.Key",  "Item.Hammer", "Item.Clock"};
constexpr Maker MAKERS[ITEM_TYPE_COUNT] = {MakeBomb,  MakeCage, MakePrison, MakeIce,
                                           MakeSleep, MakeKey,  MakeHammer, MakeClock};

}  // namespace

// The range check lets a caller pass an unset type such as -1 and get an empty name instead of a
// read outside the table.
const char* ItemTemplateName(int type) {
    return type >= 0 && type < ITEM_TYPE_COUNT ? NAMES[type] : "";
}

void RegisterItemTemplates() {
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t) engine::Templates::Register(NAMES[t], MAKERS[t]);
    engine::Templates::Register("TxtBombIndicator", MakeIndicator);
}

// Meant to run once per scene build, since each call creates a new manager, effect and canvas.
void BuildItemObjects() {
    RegisterItemTemplates();

    // Kept inactive until the pools are in place, so the manager does not wake with an empty list.
    auto* manager = GameObject::Create("ItemMgr", nullptr, false);
    auto* mgr = manager->AddComponent<ItemMgr>();
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t) {
        auto* poolObject =
            GameObject::Create(std::string("ItemPool.") + std::string(ToString(static_cast<ItemType>(t))),
                               &manager->transform());
        auto* pool = poolObject->AddComponent<ItemPool>();
        pool->TemplateName = NAMES[t];
        // Pushed in ItemType order, so pools[t] serves type t; the loop must not skip or reorder
        // kinds.
        mgr->pools.push_back(pool);
    }
    manager->SetActive(true);

    auto* vfx = GameObject::Create("VFXClearItem", nullptr, false);
    auto* sparkle = vfx->AddComponent<engine::ParticleSystem>();
    sparkle->ParticleSprite = engine::Sprite::Get("item/clear_sparkle");
    Burst(sparkle, 40, 1.2f, 3.0f, 7.0f, 2.0f);
    sparkle->StartSize = 0.45f;
    // Foreground, not the Game layer the items draw on.
    sparkle->SetLayer(static_cast<int>(SortingLayer::Foreground));
    vfx->AddComponent<VFXClearItem>();
    vfx->SetActive(true);

    auto* numbers = GameObject::Create("TxtBombIndicatorSpawner", nullptr, false);
    auto* canvas = numbers->AddComponent<engine::Canvas>();
    canvas->SetLayer(static_cast<int>(SortingLayer::Foreground));
    canvas->SetOrder(0);
    auto* spawner = numbers->AddComponent<TxtBombIndicatorSpawner>();
    // Must equal the name given to MakeIndicator in RegisterItemTemplates.
    spawner->TemplateName = "TxtBombIndicator";
    numbers->SetActive(true);
}

}  // namespace Velloran
