// The sound list (audio.json) on arbitrary text: refused with one line naming the file and the
// entry, leaving no references, or read into references of known ids with volumes in 0..1.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzContent.h"
#include "engine/audio/AudioClip.h"
#include "shell/AssetReferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<AudioClipReference> refs;
    auto status = AssetReferences::Parse(text, refs);
    if (!status) {
        if (!refs.empty() || status.Error().rfind("audio.json: ", 0) != 0 ||
            status.Error().find('\n') != std::string::npos)
            __builtin_trap();
    }
    for (const auto& r : refs)
        if (!r.audioClip || !(r.volume >= 0 && r.volume <= 1) || AudioManager::Name(r.id).empty())
            __builtin_trap();
    engine::AudioClip::ClearCache();  // every clip name the fuzzer makes up would stay cached
    return 0;
}
