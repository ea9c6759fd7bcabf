#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// Keeps its object on a named bone of a skeleton: the bone's world position (z is kept) and,
// when FollowRotation, its world rotation. It checks every frame that the skeleton still exists;
// once it is gone the object simply stays where it was.
class BoneFollower : public Component {
public:
    Weak<SkeletonAnimation> Target;
    std::string BoneName;
    bool FollowRotation = true;

    void SetBone(SkeletonAnimation* target, std::string bone) {
        Target = target;
        BoneName = std::move(bone);
        _reported.clear();
    }

    // Moves the object now (also done every frame after the routines).
    void Follow();

    void LateUpdate() override { Follow(); }

private:
    std::string _reported;  // the unknown bone already logged
};

}  // namespace engine
