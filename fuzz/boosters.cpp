// The booster definitions on arbitrary text, with the other catalogues shipped: refused with one line naming
// the file and the entry, changing nothing, or read into catalogues the whole progress plays on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::FuzzCatalogue(1, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
