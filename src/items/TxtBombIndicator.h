#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class BoneFollower;
class GameObject;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

// The move counter floating over one bomb: it follows the bomb skeleton's "bomb" bone and shows
// the bomb's Time until the skeleton is hidden, then goes back to its pool.
class TxtBombIndicator : public engine::Component {
public:
    static constexpr const char* BONE = "bomb";

    int currentTime = 0;

    void Show();
    void AttachToBomb(engine::SkeletonAnimation* holder);

    engine::Text* Txt() const { return _txt; }
    engine::SkeletonAnimation* Followed() const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void DestroyFollower();
    void ReturnToPool();
    void Place();

    engine::Text* _txt = nullptr;
    // The follower sits on an anchor child: the text lives in canvas units, the bone in the world.
    engine::Weak<engine::GameObject> _anchor;
    engine::Weak<engine::BoneFollower> _follower;
};

}  // namespace Velloran
