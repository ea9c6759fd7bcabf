// The save reader on arbitrary bytes: it either rejects them with SaveFormatError or yields a
// record that applies to the progress and writes back out as a record that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"
#include "data/PlayerData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Log::SetEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Velloran::PlayerData record;
    try {
        Velloran::FromJsonText(text, record);
    } catch (const Velloran::SaveFormatError&) {
        return 0;
    }
    // One progress for every run: applying a record overwrites all the state a record carries.
    static auto progress = fuzz_support::ShippedProgress();
    record.UnloadData(*progress);
    progress->CheckDailyReset();
    progress->RecheckSaleSkins();
    Velloran::PlayerData written;
    written.LoadData(*progress);
    Velloran::PlayerData reread;
    Velloran::FromJsonText(Velloran::ToJsonText(written), reread);  // must not throw
    if (!(reread == written)) __builtin_trap();
    return 0;
}
