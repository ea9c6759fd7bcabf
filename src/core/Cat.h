#pragma once

#include <string>

#include "common/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class CatAnimation;
namespace Velloran {
class CatSkinHandler;
}
namespace engine {
class SkeletonAnimation;
}

namespace Velloran {

// One cat on a branch. Pooled per colour; a branch owns the active ones.
class Cat : public engine::Component, public IHideable, public ITutorialElement {
public:
    int Type = 0;       // CatType 0..8
    int ItemType = -1;  // ItemType of the key item or bomb it carries, -1 for none

    engine::Event<> OnSpawnFinished;  // the spawn wobble starts
    engine::Event<> OnBranchHidden;   // its branch starts sliding out

    bool IsJumping() const { return _isJumping; }
    bool IsFinished() const { return _isFinished; }
    float CatScale() const { return _catScale; }
    int ZIndex() const { return _zIndex; }
    void SetZOrder(int order);
    // Draw layer of the cat's renderer (SortingLayer value).
    int Layer() const { return _layer; }
    CatAnimation* Animation() const { return _anim; }
    // Its skin and sparkles; null for a cat built without one.
    CatSkinHandler* SkinHandler() const { return _skinHandler; }

    void Spawn(int catType, engine::Vec3 pos, int maxCatPerBranch);
    void Hide() override;
    void HideRenderer();
    bool RendererVisible() const { return _rendererVisible; }

    // True while a lock (cage, ice, sleep) hangs on the cat; SetLocked forces it (board tests).
    bool IsLocked() const;
    void SetLocked(bool locked) { _locked = locked; }
    // Item hooks: keys fly, bombs are defused, items go back to their pools.
    void TriggerItems();
    void DeactiveBomb();
    void HideItems();

    void Shake();
    void Jump();
    void Land();
    void Cheer();
    void Idle();
    void Freeze();
    void Unfreeze();
    void Sleep();
    void WakeUp();
    void Select();
    void Deselect();
    void ChangeFaceDirection(bool leftSide);

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    // Scale a cat of the template keeps on screens of this shape.
    static float OrgScaleFor(float templateScale, float aspect);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    CatAnimation* _anim = nullptr;
    CatSkinHandler* _skinHandler = nullptr;
    engine::SkeletonAnimation* _renderer = nullptr;
    float _orgScale = 1;
    float _catScale = 1;
    int _zIndex = 0;
    int _layer = static_cast<int>(SortingLayer::Game);
    bool _isJumping = false;
    bool _isFinished = false;
    bool _locked = false;
    bool _rendererVisible = true;
};

}  // namespace Velloran
