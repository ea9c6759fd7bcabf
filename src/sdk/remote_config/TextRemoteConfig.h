#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/remote_config/RemoteConfigKey.h"

namespace engine {
class Text;
}

// A developer label that shows one remote number: from 3 seconds after start, every frame,
// "<key>= <value>" (or "<key>= <stringKey> <value of stringKey>" with useString).
class TextRemoteConfig : public engine::Component {
public:
    static constexpr double SHOW_AFTER = 3.0;

    RemoteConfigKey key = RemoteConfigKey::start_level_show_interstitial;
    bool useString = false;
    std::string stringKey;
    engine::Weak<engine::Text> text;

protected:
    void Update() override;
};
