#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

// Drives a cat's skeletal animation: the idle loop (two idles picked at random) and the looping
// poses (cheer, jump, select, sleep) that replace it.
class CatAnimation : public engine::Component {
public:
    std::string animCheer = "cheer";
    std::string animIdle = "idle";
    std::string animIdle2 = "idle2";
    std::string animJump = "jump";
    std::string animSelect = "select";
    std::string animSleep = "sleep";

    void PlayIdleAnim();
    void PlayCheerAnim();
    void PlayJumpAnim();
    void PlayLandAnim();
    void PlaySelectAnim();
    void PlaySleepAnim();
    // Holds (true) or releases (false) the current pose.
    void StopAnim(bool flag);
    // Plays the current pose again from its start (after the skeleton or its skin changed).
    void Reapply();

    const std::string& CurrentAnimation() const { return _current; }
    engine::SkeletonAnimation* Skeleton() const { return _skeleton; }
    bool IsHeld() const { return _held; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine IdleLoop();
    void PlayLooping(const std::string& name);
    engine::TrackEntry* SetTrack0(const std::string& name, bool loop);

    engine::SkeletonAnimation* _skeleton = nullptr;
    std::string _current;
    bool _held = false;
};
