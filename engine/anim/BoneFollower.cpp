/*
 * Copies a bone's world position, and optionally its rotation, onto the follower's own transform.
 * A missing target, empty bone name or unknown bone leaves the object where it is.
 */
#include "engine/anim/BoneFollower.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void BoneFollower::Follow() {
    SkeletonAnimation* target = Target.Get();
    if (!target || BoneName.empty()) return;
    Affine2D world;
    if (!target->BoneToWorld(BoneName, world)) {
        // Follow runs every frame, so each unknown name is logged once until it changes or SetBone
        // clears it.
        if (_reported != BoneName) {
            _reported = BoneName;
            Log::Error("Bone follower '{}': skeleton '{}' has no bone '{}'", gameObject().Name(),
                       target->SkeletonName(), BoneName);
        }
        return;
    }
    Transform& t = transform();
    t.SetPosition({world.tx, world.ty, t.Position().z});
    if (FollowRotation) {
        // Under a mirrored skeleton the bone turns the other way round.
        float degrees =
            world.Determinant() < 0 ? std::atan2(-world.b, -world.a) : std::atan2(world.b, world.a);
        // The value from atan2 is in radians until this division.
        t.SetRotation(degrees / DEG_TO_RAD);
    }
}

}  // namespace engine
