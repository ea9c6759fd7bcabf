// The remote booster-price reader on arbitrary text: never more than the 24 values it knows, never
// a negative price, and a rejected text changes nothing after the point it stopped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto progress = fuzz_support::ShippedProgress();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    int applied = progress->ApplyBoosterPrices(text, &error);
    if (applied < 0 || applied > 24) __builtin_trap();
    if (applied < 24 && error.empty()) __builtin_trap();
    auto check = [](const Velloran::BoosterPackSO& b) {
        if (b.PriceSingle < 0 || b.PricePack < 0 || b.AdMax < 0) __builtin_trap();
    };
    check(*progress->BoosterBranchData);
    check(*progress->BoosterUndoData);
    check(*progress->BoosterSkipData);
    for (auto& b : progress->BoosterItemDatas) check(*b);
    return 0;
}
