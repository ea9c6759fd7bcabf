/*
 * Keeps a shared list of tweens and advances the running ones once per frame. Add appends to the
 * list, Step moves what it finds there, and Compact then drops killed and nested entries. Kill and
 * KillAll leave their entries in place until the next Step compacts the list, so other methods
 * have to skip killed and nested cores themselves. Callbacks may add tweens while a loop is
 * running, which is why the loops that can trigger them go by index.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenCore;

TweenManager& TweenManager::Get() {
    // Never destroyed, like the world it is registered with.
    static TweenManager* manager = [] {
        auto* m = new TweenManager();
        World::Get().AddSystem(
            World::Phase::AfterRoutines, [m] { m->Step(); }, [m] { m->Reset(); });
        return m;
    }();
    return *manager;
}

void TweenManager::Add(std::shared_ptr<TweenCore> core) {
    _tweens.push_back(std::move(core));
}

void TweenManager::Step() {
    _stepping = true;
    const std::int64_t frame = Time::FrameCount();
    const double scaled = Time::DeltaTime();
    const double unscaled = Time::UnscaledDeltaTime();
    // Tweens made by callbacks during this pass join at the end and first move next frame.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy rather than a reference, because a callback that adds a tween can make the vector
        // reallocate.
        std::shared_ptr<TweenCore> core = _tweens[i];  // kept alive through its own callbacks
        if (core->Killed || core->Nested) continue;
        if (!core->TreeAlive()) {
            core->KillNow(false);
            continue;
        }
        // A tween with StartFrame 100 is passed over in frame 100 and first moves in frame 101.
        if (!core->Playing || core->Completed || core->StartFrame == frame) continue;
        core->MoveTo(core->Position + (core->IgnoreTimeScale ? unscaled : scaled), true);
    }
    _stepping = false;
    Compact();
}

void TweenManager::Compact() {
    // No callback runs here, so clearing them (and the handle cycles they may hold) is safe.
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& core) {
        if (core->Killed) {
            core->ClearCallbacks();
            return true;
        }
        // Nested cores leave the list with their callbacks intact; only killed ones are cleared.
        return core->Nested;
    });
}

void TweenManager::Reset() {
    // The list is emptied before any core is killed, so the loop walks a local vector that nothing
    // else can change.
    auto tweens = std::move(_tweens);
    _tweens.clear();
    for (auto& core : tweens) {
        core->KillNow(false);
        core->ClearCallbacks();
    }
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Completing may start new tweens (of this target too); they are looked at as well.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<TweenCore> core = _tweens[i];
        if (core->Killed || core->Nested || !core->Touches(target)) continue;
        // Read before CompleteNow, since completing may run callbacks that change the answer;
        // KillNow gets the earlier state.
        bool alive = core->TreeAlive();
        if (complete && alive) core->CompleteNow();
        core->KillNow(alive);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<TweenCore> core = _tweens[i];
        if (core->Killed || core->Nested) continue;
        bool alive = core->TreeAlive();
        if (complete && alive) core->CompleteNow();
        core->KillNow(alive);
        ++killed;
    }
    return killed;
}

// Counts each tween it matched, including those already in the requested state.
int TweenManager::SetPlaying(const Object* target, bool playing) {
    if (!target) return 0;
    int changed = 0;
    for (auto& core : _tweens) {
        if (core->Killed || core->Nested || core->Completed || !core->Touches(target)) continue;
        core->Playing = playing;
        ++changed;
    }
    return changed;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    // Playing is not tested, so a paused tween still counts.
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const std::shared_ptr<TweenCore>& core) {
        return !core->Killed && !core->Nested && !core->Completed && core->TreeAlive() &&
               core->Touches(target);
    });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(),
                      [](const std::shared_ptr<TweenCore>& c) { return !c->Killed && !c->Nested; }));
}

}  // namespace engine
