// The readers of remote texts on arbitrary input, as a mirrored value an earlier fetch left: the
// by-level collections (integer and text) and the integer-list wrapper. They never throw, a value
// they answer is the caller's default or one the text holds, and a text they refuse leaves nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "sdk/remote_config/ByLevelCollection.h"
#include "sdk/remote_config/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Preferences::OpenInMemory();
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Preferences::SetString("remote_value_by_level_condition_interstitial_time_gap", text);
    engine::Preferences::SetString("remote_value_by_level_condition_admob_banner_id", text);

    IntByLevelCollectionRemote ints;
    ints.key = RemoteConfigKey::by_level_condition_interstitial_time_gap;
    auto status = ints.Load();
    if (!status && ints.data) __builtin_trap();
    for (int level : {-1, 0, 7, 1000000}) {
        int v = ints.GetValue(level, -12345);
        bool known = v == -12345;
        if (ints.data)
            for (const auto& e : *ints.data) known = known || e.value == v;
        if (!known) __builtin_trap();
    }

    StringByLevelCollectionRemote texts;
    texts.key = RemoteConfigKey::by_level_condition_admob_banner_id;
    if (!texts.Load() && texts.data) __builtin_trap();
    (void)texts.GetValue(5, "default");

    engine::Preferences::SetString("fuzz_levels", text);
    auto list = PlayerPrefArrayInt("fuzz_levels", {1, 2}).Value();
    (void)list;
    return 0;
}
