/*
 * Turns level data into a live board: pooled branches first, then the cats on them, then obstacle
 * positions drawn from the colours the board holds, and last the items. The branch list is static
 * and shared by these steps, so SpawnBranches has to run before SpawnCats, and both before the
 * generators, which return empty positions while the list is empty. Rules and ItemPlacement see
 * plain colour lists, not Branch or Cat objects, so results are converted on the way out.
 */
#include "core/GameSpawner.h"

#include "core/BoardMath.h"
#include "core/Branch.h"
#include "core/BranchMgr.h"
#include "core/Cat.h"
#include "core/CatMgr.h"
#include "core/ItemCatPosition.h"
#include "core/rules/LevelPuzzle.h"
#include "core/rules/Rules.h"
#include "data/LevelData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "items/ItemSpawner.h"

namespace Velloran {
namespace {

Branch* TakeBranch() {
    auto* pool = ObjectPool<Branch>::Instance();
    Branch* b = pool ? pool->Get() : nullptr;
    if (!b) engine::Log::Error("No branch pool to build the board from");
    return b;
}

// The slot count of the first branch stands for the whole level; a level without branches gives 0.
int Capacity(const LevelData& level) {
    return level.branches.empty() ? 0 : static_cast<int>(level.branches[0].branch.size());
}

ItemPos ToItemPos(const ItemPlacement::CatSpot& s) {
    return ItemPos(s.BranchIndex, s.CatIndex);
}

// Keeps the order of both lists, so lock i still belongs to key i. The colour each spot carries is
// dropped.
SpecialItemPositions ToPositions(const ItemPlacement::Placement& p) {
    SpecialItemPositions out;
    for (auto& s : p.Locks) out.ItemPositions.push_back(ToItemPos(s));
    for (auto& s : p.Keys) out.KeyPositions.push_back(ToItemPos(s));
    return out;
}

}  // namespace

// If the pool runs dry the list stays shorter than the level, and SpawnCats then fills just the
// branches that exist.
void GameSpawner::SpawnBranches(const LevelData& levelData) {
    _branches.clear();
    int n = static_cast<int>(levelData.branches.size());
    int capacity = Capacity(levelData);
    for (int i = 0; i < n; ++i) {
        Branch* b = TakeBranch();
        if (!b) return;
        b->SetMaxSpace(capacity);
        // Even indexes stand on the left, odd ones on the right. AddBranch relies on the same
        // parity.
        bool left = i % 2 == 0;
        b->Spawn(i, left, BoardMath::BranchRowY(i, n));
        _branches.push_back(b);
    }
}

int GameSpawner::SpawnCats(const LevelData& levelData) {
    int total = 0;
    int capacity = Capacity(levelData);
    auto* cats = CatMgr::Instance();
    for (std::size_t i = 0; i < levelData.branches.size() && i < _branches.size(); ++i) {
        Branch* b = _branches[i];
        b->SetMaxSpace(capacity);
        auto types = Rules::CatsFromSlots(levelData.branches[i].branch);
        for (std::size_t j = 0; j < types.size(); ++j) {
            Cat* cat = cats ? cats->Get(types[j]) : nullptr;
            if (!cat) {
                engine::Log::Error("No cat of type {} to place on branch {}", types[j], i);
                continue;
            }
            b->AddCat(cat);
            cat->Spawn(types[j], b->SpawnLocalPosition[j], capacity);
            ++total;
        }
    }
    // Counts the cats really placed, so it can be lower than the number the level asks for.
    return total;
}

// The new branch takes index n and its side follows from the parity of n, so the branches of that
// side move up to make room. With 5 branches n is 5: branches 1 and 3 move up and the new one
// spawns on the right.
void GameSpawner::AddBranch() {
    int n = static_cast<int>(_branches.size());
    for (Branch* b : _branches)
        if (b->Index % 2 == n % 2) b->MoveUp();
    Branch* b = TakeBranch();
    if (!b) return;
    b->SetMaxSpace(_branches.empty() ? 4 : _branches[0]->MaxSpace());
    b->Spawn(n, n % 2 == 0, BoardMath::AddedBranchY(n));
    _branches.push_back(b);
}

std::vector<std::vector<int>> GameSpawner::BoardColours() {
    return ItemCatPosition::ColoursOf(_branches);
}

// Here pos serves as a random generator; the spot its constructor draws is not used. It has to
// outlive the call, because Ranger() captures a pointer to it. The prison branch is drawn from the
// game's own random source instead.
SpecialItemPositions GameSpawner::GenerateItemPositions(int gameMode, int itemNum) {
    auto board = BoardColours();
    if (board.empty()) return {};
    ItemCatPosition pos(board);
    const Rules::Puzzle puzzle = Rules::PuzzleFromColours(board, _branches.front()->MaxSpace());
    auto prisonRange = [](int a, int b) { return engine::Random::Range(a, b); };
    ItemPlacement::DrawStats stats;
    auto placement = ItemPlacement::GenerateWinnablePositions(
        puzzle, gameMode, itemNum, Rules::DefaultBombCounts(static_cast<std::size_t>(itemNum)), pos.Ranger(),
        prisonRange, &stats);
    // Silent when the very first draw was accepted; otherwise the log shows how much drawing it
    // took.
    if (!stats.FirstWinnable) {
        engine::Log::Info(
            "Obstacle placement: {} of {} draws could not be won, {} found no room; {} of {} items placed",
            stats.Rejected, stats.Draws, stats.GaveUp, stats.Placed, stats.Requested);
    }
    return ToPositions(placement);
}

// Draws by the placement rules alone, without the solver's check that GenerateItemPositions makes.
SpecialItemPositions GameSpawner::GenerateBombPositions(int itemNum) {
    auto board = BoardColours();
    if (board.empty()) return {};
    ItemCatPosition pos(board);
    return ToPositions(ItemPlacement::GenerateBombPositions(board, itemNum, pos.Ranger()));
}

SpecialItemPositions GameSpawner::GeneratePrisonPositions() {
    auto board = BoardColours();
    if (board.empty()) return {};
    ItemCatPosition pos(board);
    auto prisonRange = [](int a, int b) { return engine::Random::Range(a, b); };
    return ToPositions(ItemPlacement::GeneratePrisonPositions(board, prisonRange, pos.Ranger()));
}

SpecialItemPositions GameSpawner::GenerateItemPairPositions(int itemNum) {
    auto board = BoardColours();
    if (board.empty()) return {};
    ItemCatPosition pos(board);
    return ToPositions(ItemPlacement::GenerateItemPairPositions(board, itemNum, pos.Ranger()));
}

std::vector<ITutorialElement*> GameSpawner::SpawnItems(int gameMode,
                                                       const SpecialItemPositions& itemPositions,
                                                       const std::vector<int>& moveCount, int level,
                                                       int* placed) {
    auto result = ItemSpawner::SpawnItems(gameMode, _branches, itemPositions, moveCount, level);
    if (placed) *placed = result.Placed;
    // A member of a local is not moved implicitly, so without std::move the vector would be
    // copied.
    return std::move(result.Elements);
}

}  // namespace Velloran
