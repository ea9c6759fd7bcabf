#include "core/rules/Solver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <tuple>

#include "core/rules/PuzzleBoard.h"

namespace Velloran::Rules {
namespace {

using detail::Board;
using detail::ItemTable;
using detail::MAX_BRANCHES;
using detail::MAX_SLOTS;

constexpr std::uint32_t NO_NODE = 0xFFFFFFFFu;

// One branch for ordering and hashing: its cells packed into a word (slots past the cats are 0) and
// its flags. A frozen branch is only its flag, since nothing about its cats matters any more. Any
// fixed total order will do for the canonical form.
struct Record {
    std::uint64_t Cells = 0;
    std::uint8_t Flags = 0;
    bool operator<(const Record& o) const { return Cells != o.Cells ? Cells < o.Cells : Flags < o.Flags; }
    bool operator==(const Record& o) const { return Cells == o.Cells && Flags == o.Flags; }
};
static_assert(MAX_SLOTS == sizeof(std::uint64_t));

Record RecordOf(const Board& board, int b) {
    Record r;
    if (board.Flags[b] & detail::FROZEN_FLAG) {
        r.Flags = detail::FROZEN_FLAG;
        return r;
    }
    std::memcpy(&r.Cells, board.Cells[b].data(), sizeof r.Cells);
    r.Flags = board.Flags[b];
    return r;
}

// Branch order of the canonical form: order[k] is the board branch that comes k-th.
void CanonicalOrder(const std::array<Record, MAX_BRANCHES>& records, int n,
                    std::array<int, MAX_BRANCHES>& order) {
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int i = 1; i < n; ++i) {
        const int v = order[i];
        int j = i - 1;
        while (j >= 0 && records[v] < records[order[j]]) {
            order[j + 1] = order[j];
            --j;
        }
        order[j + 1] = v;
    }
}

std::uint64_t HashBytes(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    std::uint64_t v = 0;
    std::memcpy(&v, p, n);
    h = (h ^ v) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    return h;
}

// How far a position looks from solved: the colour runs left on branches that are not done.
int Distance(const Board& board) {
    int h = 0;
    for (int b = 0; b < board.NumBranches; ++b) {
        if (board.Count[b] == 0 || (board.Flags[b] & detail::FROZEN_FLAG)) continue;
        int runs = 1;
        for (int s = 1; s < board.Count[b]; ++s) {
            if (detail::CellColour(board.Cells[b][s]) != detail::CellColour(board.Cells[b][s - 1])) ++runs;
        }
        h += runs;
    }
    return h;
}

class Search {
public:
    Search(const Puzzle& puzzle, const SolverLimits& limits) : _limits(limits) {
        _start = detail::Encode(puzzle, _items);
        detail::ResolveLocks(_start, _items);
        _recordLen = static_cast<std::size_t>(_start.Capacity) + 1;
        _keyLen = _recordLen * static_cast<std::size_t>(_start.NumBranches);
        _hasBombs = puzzle.HasBombs();
    }

    SolveResult Run() {
        SolveResult result;
        if (detail::IsWonBoard(_start)) {
            result.Outcome = Verdict::Solved;
            result.Shortest = true;
            return result;
        }
        if (detail::HasStrandedBranch(_start, _items)) {
            result.Outcome = Verdict::Unsolvable;
            return result;
        }
        std::uint32_t goal = NO_NODE;
        bool exhausted = false;
        if (_limits.ShortestStates > 0) {
            std::tie(goal, exhausted) = BreadthFirst(std::min(_limits.ShortestStates, _limits.MaxStates));
            result.Shortest = goal != NO_NODE;
        }
        std::size_t explored = _depth.size();
        if (goal == NO_NODE && !exhausted) {
            Reset();
            std::tie(goal, exhausted) = BestFirst(_limits.MaxStates);
            explored += _depth.size();
        }
        result.StatesExplored = explored;
        if (goal != NO_NODE) {
            result.Outcome = Verdict::Solved;
            result.Moves = Replay(goal);
        } else {
            result.Outcome = exhausted ? Verdict::Unsolvable : Verdict::Unknown;
        }
        return result;
    }

private:
    const std::uint8_t* KeyAt(std::uint32_t node) const { return _keys.data() + node * _keyLen; }

    void Reset() {
        _keys.clear();
        _parent.clear();
        _from.clear();
        _to.clear();
        _depth.clear();
        _table.clear();
    }

    // Canonical key of `board` into `key`.
    void KeyOf(const Board& board, std::uint8_t* key) const {
        std::array<Record, MAX_BRANCHES> records{};
        for (int b = 0; b < board.NumBranches; ++b) records[b] = RecordOf(board, b);
        std::array<int, MAX_BRANCHES> order{};
        CanonicalOrder(records, board.NumBranches, order);
        const std::size_t cap = _recordLen - 1;
        for (int k = 0; k < board.NumBranches; ++k) {
            const Record& r = records[order[k]];
            std::uint8_t* out = key + k * _recordLen;
            std::memcpy(out, &r.Cells, cap);  // little-endian: byte s is slot s
            out[cap] = r.Flags;
        }
    }

    Board BoardOf(std::uint32_t node) const {
        Board board;
        board.NumBranches = _start.NumBranches;
        board.Capacity = _start.Capacity;
        board.Rule = _start.Rule;
        const std::uint8_t* key = KeyAt(node);
        for (int b = 0; b < board.NumBranches; ++b) {
            const std::uint8_t* r = key + b * _recordLen;
            board.Flags[b] = r[board.Capacity];
            board.Cells[b].fill(0);
            int n = 0;
            for (int s = 0; s < board.Capacity; ++s) {
                board.Cells[b][s] = r[s];
                if (r[s] != 0) n = s + 1;
            }
            board.Count[b] = static_cast<std::uint8_t>(n);
        }
        return board;
    }

    // Finds the key in the table; returns its node or NO_NODE and the slot where it would go.
    std::uint32_t Find(const std::uint8_t* key, std::size_t& slot) const {
        const std::size_t mask = _table.size() - 1;
        slot = HashBytes(key, _keyLen) & mask;
        for (;;) {
            const std::uint32_t v = _table[slot];
            if (v == 0) return NO_NODE;
            if (std::memcmp(KeyAt(v - 1), key, _keyLen) == 0) return v - 1;
            slot = (slot + 1) & mask;
        }
    }

    void Grow() {
        std::vector<std::uint32_t> old = std::move(_table);
        _table.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
        const std::size_t mask = _table.size() - 1;
        for (std::uint32_t v : old) {
            if (v == 0) continue;
            std::size_t slot = HashBytes(KeyAt(v - 1), _keyLen) & mask;
            while (_table[slot] != 0) slot = (slot + 1) & mask;
            _table[slot] = v;
        }
    }

    // Stores a new state; returns its node.
    std::uint32_t Insert(const std::uint8_t* key, std::uint32_t parent, int from, int to,
                         std::uint32_t depth) {
        if ((_depth.size() + 1) * 2 > _table.size()) Grow();
        std::size_t slot;
        Find(key, slot);
        const auto node = static_cast<std::uint32_t>(_depth.size());
        _keys.insert(_keys.end(), key, key + _keyLen);
        _parent.push_back(parent);
        _from.push_back(static_cast<std::uint8_t>(from));
        _to.push_back(static_cast<std::uint8_t>(to));
        _depth.push_back(depth);
        _table[slot] = node + 1;
        return node;
    }

    std::uint32_t Lookup(const std::uint8_t* key) const {
        if (_table.empty()) return NO_NODE;
        std::size_t slot;
        return Find(key, slot);
    }

    // Calls visit(childBoard, from, to, outcome) for every move worth trying from `board`, which
    // is in canonical order: identical branches give identical moves, so only the first is tried,
    // and moving a whole one-colour branch onto an empty one only swaps two branches.
    template <class Visit>
    void ForEachMove(const Board& board, std::uint32_t depth, Visit&& visit) const {
        std::array<Record, MAX_BRANCHES> records{};
        for (int b = 0; b < board.NumBranches; ++b) records[b] = RecordOf(board, b);
        auto same = [&](int a, int b) { return records[a] == records[b]; };
        int colours[MAX_BRANCHES][MAX_SLOTS];
        std::array<BranchView, MAX_BRANCHES> views;
        for (int b = 0; b < board.NumBranches; ++b) views[b] = detail::ViewOf(board, _items, b, colours[b]);
        for (int i = 0; i < board.NumBranches; ++i) {
            if (i > 0 && same(i, i - 1)) continue;
            if (!CanGive(views[i])) continue;
            bool triedEmpty = false;
            for (int j = 0; j < board.NumBranches; ++j) {
                if (j == i) continue;
                if (j > 0 && j - 1 != i && same(j, j - 1)) continue;
                // Cheap necessary condition first; MoveCount has the last word.
                if (!views[j].IsEmpty() && views[j].Cats.back() != views[i].Cats.back()) continue;
                const int n = MoveCount(views[i], views[j]);
                if (n == 0) continue;
                if (views[j].IsEmpty()) {
                    if (triedEmpty || n == views[i].Count()) continue;
                    triedEmpty = true;
                }
                Board child = board;
                const StepOutcome out = detail::StepBoard(child, _items, i, j, static_cast<int>(depth) + 1);
                if (!out.Legal || out.Lost) continue;
                if (!out.Won && detail::HasStrandedBranch(child, _items)) continue;
                visit(child, i, j, out);
            }
        }
    }

    std::pair<std::uint32_t, bool> BreadthFirst(std::size_t maxStates) {
        std::vector<std::uint8_t> key(_keyLen);
        KeyOf(_start, key.data());
        Insert(key.data(), NO_NODE, 0, 0, 0);
        for (std::uint32_t node = 0; node < _depth.size(); ++node) {
            const Board board = BoardOf(node);
            const std::uint32_t depth = _depth[node];
            std::uint32_t goal = NO_NODE;
            bool full = false;
            ForEachMove(board, depth, [&](const Board& child, int from, int to, const StepOutcome& out) {
                if (goal != NO_NODE || full) return;
                KeyOf(child, key.data());
                if (Lookup(key.data()) != NO_NODE) return;
                if (_depth.size() >= maxStates) {
                    full = true;
                    return;
                }
                const std::uint32_t c = Insert(key.data(), node, from, to, depth + 1);
                if (out.Won) goal = c;
            });
            if (goal != NO_NODE) return {goal, false};
            if (full) return {NO_NODE, false};
        }
        return {NO_NODE, true};
    }

    std::pair<std::uint32_t, bool> BestFirst(std::size_t maxStates) {
        // (distance, depth, node), smallest first: the closest-looking position, the shallower one on a tie.
        using Entry = std::tuple<int, std::uint32_t, std::uint32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        std::vector<std::uint8_t> key(_keyLen);
        KeyOf(_start, key.data());
        open.emplace(Distance(_start), 0, Insert(key.data(), NO_NODE, 0, 0, 0));
        while (!open.empty()) {
            // Plain copies, not structured bindings: clang 14 cannot capture those in the lambda below.
            const std::uint32_t depth = std::get<1>(open.top());
            const std::uint32_t node = std::get<2>(open.top());
            open.pop();
            if (depth != _depth[node]) continue;  // reached again more cheaply since
            const Board board = BoardOf(node);
            std::uint32_t goal = NO_NODE;
            bool full = false;
            ForEachMove(board, depth, [&](const Board& child, int from, int to, const StepOutcome& out) {
                if (goal != NO_NODE || full) return;
                KeyOf(child, key.data());
                const std::uint32_t known = Lookup(key.data());
                if (known != NO_NODE) {
                    // With bombs a position reached in fewer moves is a better position.
                    if (_hasBombs && _depth[known] > depth + 1) {
                        _depth[known] = depth + 1;
                        _parent[known] = node;
                        _from[known] = static_cast<std::uint8_t>(from);
                        _to[known] = static_cast<std::uint8_t>(to);
                        open.emplace(Distance(child), depth + 1, known);
                    }
                    return;
                }
                if (_depth.size() >= maxStates) {
                    full = true;
                    return;
                }
                const std::uint32_t c = Insert(key.data(), node, from, to, depth + 1);
                if (out.Won) {
                    goal = c;
                    return;
                }
                open.emplace(Distance(child), depth + 1, c);
            });
            if (goal != NO_NODE) return {goal, false};
            if (full) return {NO_NODE, false};
        }
        return {NO_NODE, true};
    }

    // Turns the canonical path to `goal` into moves on the puzzle's own branches.
    std::vector<Move> Replay(std::uint32_t goal) const {
        std::vector<std::pair<int, int>> path;
        for (std::uint32_t n = goal; _parent[n] != NO_NODE; n = _parent[n])
            path.emplace_back(_from[n], _to[n]);
        std::reverse(path.begin(), path.end());
        std::vector<Move> moves;
        Board board = _start;
        for (std::size_t m = 0; m < path.size(); ++m) {
            std::array<Record, MAX_BRANCHES> records{};
            for (int b = 0; b < board.NumBranches; ++b) records[b] = RecordOf(board, b);
            std::array<int, MAX_BRANCHES> order{};
            CanonicalOrder(records, board.NumBranches, order);
            const int from = order[path[m].first];
            const int to = order[path[m].second];
            const StepOutcome out = detail::StepBoard(board, _items, from, to, static_cast<int>(m) + 1);
            moves.push_back(out.Made);
        }
        return moves;
    }

    SolverLimits _limits;
    ItemTable _items;
    Board _start;
    std::size_t _recordLen = 0;
    std::size_t _keyLen = 0;
    bool _hasBombs = false;
    std::vector<std::uint8_t> _keys;
    std::vector<std::uint32_t> _parent;
    std::vector<std::uint8_t> _from;
    std::vector<std::uint8_t> _to;
    std::vector<std::uint32_t> _depth;
    std::vector<std::uint32_t> _table;
};

}  // namespace

SolveResult Solve(const Puzzle& puzzle, const SolverLimits& limits) {
    if (std::string error = CheckPuzzle(puzzle); !error.empty()) {
        SolveResult result;
        result.Outcome = Verdict::Invalid;
        result.Error = std::move(error);
        return result;
    }
    Search search(puzzle, limits);
    return search.Run();
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Solved:
            return "solved";
        case Verdict::Unsolvable:
            return "unsolvable";
        case Verdict::Unknown:
            return "unknown";
        case Verdict::Invalid:
            return "invalid";
    }
    return "unknown";
}

}  // namespace Velloran::Rules
