/*
 * Draws a random cat position and lends its generator to the placement code. Branch lists are
 * first reduced to colours, so each draw ends in ItemPlacement::Draw.
 */
#include "core/ItemCatPosition.h"

#include "core/Branch.h"
#include "engine/core/Random.h"

namespace Velloran {

ItemCatPosition::ItemCatPosition(const std::vector<Branch*>& branches) : _rand(engine::Random::Next()) {
    GetRandomFrom(branches);
}

ItemCatPosition::ItemCatPosition(const ItemPlacement::BoardColours& board) : _rand(engine::Random::Next()) {
    GetRandomFrom(board);
}

ItemPlacement::BoardColours ItemCatPosition::ColoursOf(const std::vector<Branch*>& branches) {
    ItemPlacement::BoardColours board;
    board.reserve(branches.size());
    // A null branch becomes an empty row, so row numbers still match branch indexes.
    for (Branch* b : branches) board.push_back(b ? b->Colours() : std::vector<int>{});
    return board;
}

void ItemCatPosition::GetRandomFrom(const std::vector<Branch*>& branches) {
    GetRandomFrom(ColoursOf(branches));
}

void ItemCatPosition::GetRandomFrom(const ItemPlacement::BoardColours& board) {
    auto spot = ItemPlacement::Draw(board, Ranger());
    BranchIndex = spot.BranchIndex;
    CatIndex = spot.CatIndex;
    CatType = spot.CatType;
}

int ItemCatPosition::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives its lower bound and avoids a zero span in the modulo below.
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
    // Rejection keeps the draw uniform.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // For a span of 10 the limit is 4294967290, a multiple of 10; higher values are drawn again.
    std::uint32_t v;
    do v = static_cast<std::uint32_t>(_rand());
    while (v >= limit);
    return minInclusive + static_cast<int>(v % span);
}

}  // namespace Velloran
