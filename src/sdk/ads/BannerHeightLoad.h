#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Reserves room for the banner in the game's UI: on start, and whenever a banner shows or goes,
// its rectangle's height becomes addHeight plus the banner's height a moment later (once the
// banner has its size).
class BannerHeightLoad : public engine::Component {
public:
    static constexpr double SETTLE_SECONDS = 0.2;

    float addHeight = 0;

protected:
    void Start() override;

private:
    void ApplyLater();
    engine::Subscription _onBannerShow;
};
