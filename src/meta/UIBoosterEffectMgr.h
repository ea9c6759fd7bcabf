#pragma once

#include <memory>

#include "common/ObjectPool.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

namespace Velloran {

class BoosterPackSO;

// Boosters granted by the booster popup fly as icons to their button on the game screen. Icons come
// from a pool, so a purchase allocates no objects once the pool is warm. Positions are in the
// canvas units of the pool's canvas; one world unit of the board is 100 of them.
class UIBoosterEffectMgr : public ObjectPool<engine::Image> {
public:
    int poolSize = 12;
    engine::Weak<engine::ParticleSystem> psStar;  // sparkles where the icons land, in world space
    float _duration = 0.4f;

    void Fly(const std::shared_ptr<BoosterPackSO>& data, engine::Vec3 start, int count);
    int Flying() const { return _flying; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Land(engine::Image* icon, engine::Vec3 target);
    engine::Subscription _bought;
    int _flying = 0;
};

// A booster bought in the shop pops out of its entry's icon and fades away above it.
class UIBoosterShopMgr : public ObjectPool<engine::Image> {
public:
    int poolSize = 4;

    void Pop(const engine::Image* icon);
    int Popping() const { return _popping; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription _bought;
    int _popping = 0;
};

// The world point under a point of a UI element's canvas (for world-space effects over the UI).
engine::Vec3 CanvasToWorld(const engine::GameObject& onCanvas, engine::Vec3 canvasPoint);

}  // namespace Velloran
