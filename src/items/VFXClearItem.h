#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class ParticleSystem;
}

namespace Velloran {

// The sparkle played once the level's last item has been used.
class VFXClearItem : public engine::Component {
public:
    void Play();
    engine::ParticleSystem* Effect() const { return _particleSystem; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::ParticleSystem* _particleSystem = nullptr;
    engine::Subscription _onCleared;
};

}  // namespace Velloran
