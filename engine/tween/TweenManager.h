#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
class TweenCore;
}

// Steps every top-level tween once a frame, after the routines. It registers itself with the world the
// first time a tween is made; World::Reset drops every tween without running callbacks (their targets
// are gone by then).
class TweenManager {
public:
    static TweenManager& Get();

    void Add(std::shared_ptr<detail::TweenCore> core);
    void Step();
    void Reset();

    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    int SetPlaying(const Object* target, bool playing);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const;
    void Reserve(std::size_t count) { _tweens.reserve(count); }

private:
    TweenManager() = default;
    void Compact();

    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
    bool _stepping = false;
};

}  // namespace engine
