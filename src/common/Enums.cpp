/*
 * Turns enum values into names, and sorting layer names back into values. Apart from the cage
 * type, the lookups by value go through Pick, which uses the value's number as a table index. Each
 * table must therefore follow the order of its enum, counted from 0.
 */
#include "common/Enums.h"

#include <array>

namespace Velloran {
namespace {

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& names, int v, std::string_view none = "None") {
    // Values outside the table, negative ones included, yield the fallback instead of reading past
    // its ends.
    return v >= 0 && v < static_cast<int>(N) ? names[v] : none;
}

// The size is written out: too small fails to compile, too large leaves empty names at the end.
constexpr std::array<std::string_view, 9> CAT_NAMES{"Cat1", "Cat2", "Cat3", "Cat4", "Cat5",
                                                    "Cat6", "Cat7", "Cat8", "Cat9"};
constexpr std::array<std::string_view, 8> ITEM_NAMES{"Bomb", "Cage",   "Prison", "Ice",
                                                     "Sleep", "Key", "Hammer", "Clock"};
constexpr std::array<std::string_view, 5> MODE_NAMES{"Boom", "Cage", "Prison", "Ice", "Clock"};
constexpr std::array<std::string_view, 5> MODE_LOG{"remove_boom", "remove_cage", "remove_prison", "remove_ice",
                                                   "wake_up"};
constexpr std::array<std::string_view, 7> LAYER_NAMES{"Default", "Game",  "Foreground", "UI",
                                                      "Tutorial", "Popup", "Overlay"};

}  // namespace

std::string_view GameModeLog(GameMode mode) { return Pick(MODE_LOG, static_cast<int>(mode), ""); }

std::string_view ToString(CatType v) { return Pick(CAT_NAMES, static_cast<int>(v)); }
std::string_view ToString(ItemType v) { return Pick(ITEM_NAMES, static_cast<int>(v)); }
std::string_view ToString(GameMode v) { return Pick(MODE_NAMES, static_cast<int>(v)); }
// Any value other than Golden reads as Silver.
std::string_view ToString(CageType v) { return v == CageType::Golden ? "Golden" : "Silver"; }
std::string_view ToString(SkinType v) {
    // The array is local, but the returned view points at a string literal, which outlives the
    // call.
    constexpr std::array<std::string_view, 3> names{"Cat", "Branch", "Theme"};
    return Pick(names, static_cast<int>(v));
}
std::string_view ToString(GameState v) {
    constexpr std::array<std::string_view, 5> names{"NONE", "TUT1_1", "TUT1_2", "TUT2_1", "TUT2_2"};
    return Pick(names, static_cast<int>(v));
}
std::string_view ToString(SortingLayer v) { return Pick(LAYER_NAMES, static_cast<int>(v)); }

std::optional<SortingLayer> SortingLayerFromName(std::string_view name) {
    // The match is exact: "UI" gives index 3, while "ui" and the fallback "None" give nullopt.
    for (std::size_t i = 0; i < LAYER_NAMES.size(); ++i)
        if (LAYER_NAMES[i] == name) return static_cast<SortingLayer>(i);
    return std::nullopt;
}

}  // namespace Velloran
