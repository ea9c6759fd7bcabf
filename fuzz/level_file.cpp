// A level file on arbitrary text, through the reader the game and the tools use: it is refused with
// one line naming the file, or its records are checked, each fault on one line; a record that
// passes the checks is one the rules can play. The fast reader and nlohmann's tree must agree on
// every text: the same records or the same error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzContent.h"
#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto oneLine = [](const std::string& line) {
        if (line.rfind("fuzz.json", 0) != 0 || line.find('\n') != std::string::npos) __builtin_trap();
    };
    auto map = Velloran::ParseMapData(text, "fuzz.json");
    auto tree = Velloran::ParseMapDataWithTree(text, "fuzz.json");
    if (map.Ok() != tree.Ok()) __builtin_trap();
    if (map ? !(map.Value() == tree.Value()) : map.Error() != tree.Error()) __builtin_trap();
    if (!map) {
        oneLine(map.Error());
        return 0;
    }
    for (const auto& level : map->maps) {
        auto faults = Velloran::ValidateLevel(level, "fuzz.json");
        for (const auto& f : faults) oneLine(f);
        if (!faults.empty()) continue;
        for (auto rule : {Velloran::Rules::PlayRule::Normal, Velloran::Rules::PlayRule::Challenge}) {
            auto puzzle = Velloran::Rules::PuzzleFromLevel(level, rule);
            if (!puzzle) __builtin_trap();
        }
    }
    return 0;
}
