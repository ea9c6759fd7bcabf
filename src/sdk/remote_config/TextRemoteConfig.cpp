/*
 * Writes one remote number into a label each frame once the start delay has passed; before that,
 * or when the label is gone, Update returns without touching the text.
 */
#include "sdk/remote_config/TextRemoteConfig.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "sdk/remote_config/RemoteConfigHelper.h"

void TextRemoteConfig::Update() {
    auto* label = text.Get();
    if (!label || engine::Time::TimeSinceStart() < SHOW_AFTER) return;
    if (useString)
        label->SetText(fmt::format("{}= {} {}", ToString(key), stringKey,
                                   RemoteConfigHelper::GetValueDouble(std::string_view(stringKey))));
    else
        label->SetText(fmt::format("{}= {}", ToString(key), RemoteConfigHelper::GetValueDouble(key)));
}
