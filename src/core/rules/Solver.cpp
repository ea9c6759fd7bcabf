#include "core/rules/Solver.h"

#include <algorithm>
#include <bit>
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
constexpr std::uint32_t NO_FUSE = 0xFFFFFFFFu;
constexpr std::uint64_t LOW_NIBBLES = 0x0F0F0F0F0F0F0F0Full;
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ull;

// The search packs a branch into a word, byte s the cell of slot s (detail::MakeCell), 0 past the
// cats. These are the first `n` slots, n in 0..8.
constexpr std::uint64_t SlotMask(int n) {
    return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

// Cats on a branch word: its cells have no gaps and none of them is 0.
int CountOf(std::uint64_t cells) {
    return (71 - std::countl_zero(cells)) / 8;
}

// One branch for ordering and hashing: its word and its flags. A frozen branch is only its flag,
// since nothing about its cats matters any more. Any fixed total order will do for the canonical
// form; this one decides the order in which moves are tried, and so which solution is found.
struct Record {
    std::uint64_t Cells;
    std::uint8_t Flags;
    bool operator<(const Record& o) const { return Cells != o.Cells ? Cells < o.Cells : Flags < o.Flags; }
    bool operator==(const Record& o) const { return Cells == o.Cells && Flags == o.Flags; }
};
static_assert(MAX_SLOTS == sizeof(std::uint64_t));

using Records = std::array<Record, MAX_BRANCHES>;

Record RecordOf(const Board& board, int b) {
    Record r{0, detail::FROZEN_FLAG};
    if (board.Flags[b] & detail::FROZEN_FLAG) return r;
    std::memcpy(&r.Cells, board.Cells[b].data(), sizeof r.Cells);
    r.Flags = board.Flags[b];
    return r;
}

// Branch order of the canonical form: order[k] is the board branch that comes k-th.
void CanonicalOrder(const Records& records, int n, std::array<int, MAX_BRANCHES>& order) {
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

// A branch's share of a position's hash. Shares are added, so the hash ignores the order of the
// branches and a move updates it from the two branches it changes.
std::uint32_t Share(const Record& r) {
    std::uint64_t z = r.Cells ^ (static_cast<std::uint64_t>(r.Flags) * 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Colour runs on a branch word: 1 + the slots whose colour differs from the one below; 0 when empty.
inline int Runs(std::uint64_t cells, int count) {
    if (count == 0) return 0;
    const std::uint64_t x = cells & LOW_NIBBLES;
    const std::uint64_t changes = (x ^ (x << 8)) & SlotMask(count) & ~0xFFull;
    // A byte that differs gets bit 4 set; a multiply adds up the bytes.
    return 1 + static_cast<int>(((((changes + LOW_NIBBLES) >> 4) & EVERY_BYTE) * EVERY_BYTE) >> 56);
}

// How far a position looks from solved: the colour runs left on branches that are not done (a
// frozen branch's word is 0).
int Distance(const Records& records, int n) {
    int h = 0;
    for (int b = 0; b < n; ++b) h += Runs(records[b].Cells, CountOf(records[b].Cells));
    return h;
}

// The outer run of a branch word holding `count` > 0 cats; `locked` has the bytes of locked cats.
struct Outer {
    std::uint8_t Top;  // colour + 1 of the outer cat
    std::uint8_t Run;  // MovableRunLength
    bool OneColour;
};

inline Outer OuterOf(std::uint64_t cells, int count, std::uint64_t locked) {
    const auto top = static_cast<std::uint8_t>((cells >> (8 * (count - 1))) & 0x0F);
    const std::uint64_t other = ((cells & LOW_NIBBLES) ^ (top * EVERY_BYTE)) & SlotMask(count);
    const std::uint64_t stops = other | locked;
    const int run = stops == 0 ? count : count - 1 - (63 - std::countl_zero(stops)) / 8;
    return {top, static_cast<std::uint8_t>(run), other == 0};
}

// `count` outer cats of `from` (holding `fromCount`) move onto `to` (holding `toCount`, empty or of
// their colour), on a board without locks. A target that is now complete is released, or frozen to
// wait for the rest of the board.
struct PlainMove {
    Record From;
    Record To;
    bool Completed;
};

inline PlainMove MoveCats(const Record& from, int fromCount, const Record& to, int toCount, bool toOneColour,
                          int count, int capacity, PlayRule rule) {
    std::uint64_t moved = (from.Cells >> (8 * (fromCount - count))) & SlotMask(count);
    if (moved & ~LOW_NIBBLES) {
        // Cats jump one at a time, the outer one first, so the items they carry land in reverse order.
        std::uint64_t reversed = 0;
        for (int k = 0; k < count; ++k) reversed |= ((moved >> (8 * k)) & 0xFF) << (8 * (count - 1 - k));
        moved = reversed;
    }
    PlainMove m{{from.Cells & SlotMask(fromCount - count), from.Flags},
                {to.Cells | (moved << (8 * toCount)), to.Flags},
                toCount + count == capacity && (toCount == 0 || toOneColour)};
    if (m.Completed) m.To = {0, rule == PlayRule::Challenge ? detail::FROZEN_FLAG : to.Flags};
    return m;
}

// A position of the search: its branches in canonical order, its hash and, for the best-first
// search, its distance.
struct Position {
    Records Branches;
    std::uint32_t Hash = 0;
    int Distance = 0;
};

// What the move rules say about each branch of a position (Rules.h), read off the packed words;
// masks have bit b for branch b.
struct Facts {
    std::array<std::uint8_t, MAX_BRANCHES> Count;
    std::array<std::uint8_t, MAX_BRANCHES> Top;    // colour + 1 of the outer cat, 0 when empty
    std::array<std::uint8_t, MAX_BRANCHES> Run;    // MovableRunLength
    std::array<std::uint32_t, MAX_BRANCHES> Fuse;  // moves after which its first bomb goes off
    std::uint32_t OneColour = 0;
    std::uint32_t Give = 0;  // CanGive, and not frozen
    std::uint32_t Take = 0;  // CanReceive the outer colour (any colour when empty)
    std::uint32_t Empty = 0;
    std::uint32_t LikePrevious = 0;         // the same as the branch before it
    std::array<std::uint32_t, 16> ByTop{};  // non-empty branches by Top
    int NonEmpty = 0;
};

// A stored state besides its key: its hash and how it was first (or, with bombs, best) reached.
struct Node {
    std::uint32_t Hash;
    std::uint32_t Parent;
    std::uint32_t Depth;
    std::uint8_t From;  // the move from the parent, in the parent's canonical order
    std::uint8_t To;
};

class Search {
public:
    Search(const Puzzle& puzzle, const SolverLimits& limits) : _limits(limits) {
        _start = detail::Encode(puzzle, _items);
        detail::ResolveLocks(_start, _items);
        _n = _start.NumBranches;
        _capacity = _start.Capacity;
        _recordLen = static_cast<std::size_t>(_capacity) + 1;
        _keyLen = _recordLen * static_cast<std::size_t>(_n);
        _hasBombs = puzzle.HasBombs();
        // Without locks a move changes only its two branches (keys and bombs travel with their cats
        // and leave with them), and it can never strand a branch.
        _plain = _items.LockGroups.empty();
        _fuse.fill(NO_FUSE);
        for (std::size_t c = 0; c < _items.Codes.size(); ++c) {
            const auto bit = static_cast<std::uint16_t>(2u << c);
            if (_items.Codes[c].Role == ItemRole::Lock) _lockCodes |= bit;
            if (_items.Codes[c].Role == ItemRole::Bomb) {
                _bombCodes |= bit;
                _fuse[c + 1] = static_cast<std::uint32_t>(std::max(0, _items.Codes[c].Tag));
            }
        }
        _keys.resize(64 * _keyLen + sizeof(std::uint64_t));
        _nodes.reserve(64);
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
        std::size_t explored = _nodes.size();
        if (goal == NO_NODE && !exhausted) {
            Reset();
            std::tie(goal, exhausted) = BestFirst(_limits.MaxStates);
            explored += _nodes.size();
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
    // Keys: the records in canonical order, each its `_capacity` cells and its flags byte. Records are
    // read and written as whole words, so the key store keeps a word of slack at its end.
    const std::uint8_t* KeyAt(std::uint32_t node) const { return _keys.data() + node * _keyLen; }

    void Reset() {
        _nodes.clear();
        std::fill(_table.begin(), _table.end(), 0);
    }

    Position StartPosition() const {
        Position p;
        for (int b = 0; b < _n; ++b) p.Branches[b] = RecordOf(_start, b);
        std::sort(p.Branches.begin(), p.Branches.begin() + _n);
        for (int b = 0; b < _n; ++b) p.Hash += Share(p.Branches[b]);
        p.Distance = Distance(p.Branches, _n);
        return p;
    }

    Position PositionOf(std::uint32_t node) const {
        Position p;
        const std::uint8_t* key = KeyAt(node);
        const std::uint64_t cells = SlotMask(_capacity);
        for (int b = 0; b < _n; ++b) {
            const std::uint8_t* r = key + b * _recordLen;
            std::uint64_t word;
            std::memcpy(&word, r, sizeof word);  // little-endian: byte s is slot s
            p.Branches[b] = {word & cells, r[_capacity]};
        }
        p.Hash = _nodes[node].Hash;
        return p;
    }

    Board BoardOf(const Position& p) const {
        Board board;
        board.NumBranches = _n;
        board.Capacity = _capacity;
        board.Rule = _start.Rule;
        for (int b = 0; b < _n; ++b) {
            std::memcpy(board.Cells[b].data(), &p.Branches[b].Cells, sizeof p.Branches[b].Cells);
            board.Count[b] = static_cast<std::uint8_t>(CountOf(p.Branches[b].Cells));
            board.Flags[b] = p.Branches[b].Flags;
        }
        return board;
    }

    // Whether the key at `key` is that of `p`.
    bool SameKey(const std::uint8_t* key, const Position& p) const {
        const std::uint64_t cells = SlotMask(_capacity);
        for (int b = 0; b < _n; ++b, key += _recordLen) {
            std::uint64_t word;
            std::memcpy(&word, key, sizeof word);
            if ((word & cells) != p.Branches[b].Cells || key[_capacity] != p.Branches[b].Flags) return false;
        }
        return true;
    }

    // Finds `p`; returns its node or NO_NODE, and the slot where it would go. There is room in the
    // table for one more state afterwards. Table entries hold the hash above node + 1 (0 is a free
    // slot), and the slot comes from the hash, so the table grows without reading the keys.
    std::uint32_t Find(const Position& p, std::size_t& slot) {
        if ((_nodes.size() + 1) * 2 > _table.size()) Grow();
        const std::size_t mask = _table.size() - 1;
        const std::uint32_t tag = p.Hash;
        slot = tag & mask;
        for (;;) {
            const std::uint64_t v = _table[slot];
            if (v == 0) return NO_NODE;
            const auto node = static_cast<std::uint32_t>(v) - 1;
            if (static_cast<std::uint32_t>(v >> 32) == tag && SameKey(KeyAt(node), p)) return node;
            slot = (slot + 1) & mask;
        }
    }

    void Grow() {
        std::vector<std::uint64_t> old = std::move(_table);
        _table.assign(std::max<std::size_t>(512, old.size() * 2), 0);
        const std::size_t mask = _table.size() - 1;
        for (std::uint64_t v : old) {
            if (v == 0) continue;
            std::size_t slot = static_cast<std::uint32_t>(v >> 32) & mask;
            while (_table[slot] != 0) slot = (slot + 1) & mask;
            _table[slot] = v;
        }
    }

    // Stores `p` as a new state in the free `slot` Find() gave; returns its node.
    std::uint32_t Insert(const Position& p, std::size_t slot, std::uint32_t parent, int from, int to,
                         std::uint32_t depth) {
        const auto node = static_cast<std::uint32_t>(_nodes.size());
        // A word of slack past the last key, for whole-word reads.
        const std::size_t end = (node + 1) * _keyLen + sizeof(std::uint64_t);
        if (end > _keys.size()) _keys.resize(std::max(end, 2 * _keys.size()));
        std::uint8_t* out = _keys.data() + node * _keyLen;
        for (int b = 0; b < _n; ++b, out += _recordLen) {
            // The word's bytes past the cells are overwritten by the flags and the next record.
            std::memcpy(out, &p.Branches[b].Cells, sizeof p.Branches[b].Cells);
            out[_capacity] = p.Branches[b].Flags;
        }
        _nodes.push_back(
            {p.Hash, parent, depth, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
        _table[slot] = (static_cast<std::uint64_t>(p.Hash) << 32) | (node + 1);
        return node;
    }

    // The smallest count of the bombs on a branch word, NO_FUSE without bombs.
    std::uint32_t Fuse(std::uint64_t cells) const {
        std::uint32_t fuse = NO_FUSE;
        if (_bombCodes == 0) return fuse;
        for (; cells != 0; cells >>= 8) {
            const auto code = static_cast<int>((cells >> 4) & 0x0F);
            if ((_bombCodes >> code) & 1u) fuse = std::min(fuse, _fuse[code]);
        }
        return fuse;
    }

    Facts Describe(const Position& p) const {
        Facts f;
        std::uint32_t give = 0, take = 0, empty = 0, oneColour = 0, likePrevious = 0;
        for (int b = 0; b < _n; ++b) {
            const Record& r = p.Branches[b];
            const std::uint32_t bit = 1u << b;
            const int count = CountOf(r.Cells);
            // Not behind a prison (its group in the low bits) and not frozen.
            const bool open = (r.Flags & (0x0F | detail::FROZEN_FLAG)) == 0;
            if (b > 0 && r == p.Branches[b - 1]) likePrevious |= bit;
            f.Count[b] = static_cast<std::uint8_t>(count);
            f.Fuse[b] = Fuse(r.Cells);
            if (count == 0) {
                f.Top[b] = f.Run[b] = 0;
                empty |= bit;
                if (open) take |= bit;
                continue;
            }
            std::uint64_t locked = 0;
            if (_lockCodes != 0) {
                for (int s = 0; s < count; ++s) {
                    if ((_lockCodes >> ((r.Cells >> (8 * s + 4)) & 0x0F)) & 1u) locked |= 0xFFull << (8 * s);
                }
            }
            const Outer outer = OuterOf(r.Cells, count, locked);
            const bool completed = count == _capacity && outer.OneColour && locked == 0;
            f.Top[b] = outer.Top;
            f.Run[b] = outer.Run;
            f.ByTop[outer.Top] |= bit;
            ++f.NonEmpty;
            if (outer.OneColour) oneColour |= bit;
            if (open && !completed && outer.Run > 0) give |= bit;
            if (open && !completed && count < _capacity) take |= bit;
        }
        f.Give = give;
        f.Take = take;
        f.Empty = empty;
        f.OneColour = oneColour;
        f.LikePrevious = likePrevious;
        return f;
    }

    // `p` with branches i and j replaced by a and b, in canonical order, into `out`. Each new record
    // moves to its place past records that are in order.
    void Replace(const Position& p, int i, int j, Record a, Record b, Records& out) const {
        std::copy_n(p.Branches.begin(), _n, out.begin());
        auto place = [&](int k, const Record& r) {
            int moved = k;
            while (moved > 0 && r < out[moved - 1]) {
                out[moved] = out[moved - 1];
                --moved;
            }
            while (moved + 1 < _n && out[moved + 1] < r) {
                out[moved] = out[moved + 1];
                ++moved;
            }
            out[moved] = r;
            return moved;
        };
        const int at = place(i, a);
        // Branch j's old record was passed over on the way: it sits one further along.
        if (at <= j && j < i)
            ++j;
        else if (i < j && j <= at)
            --j;
        place(j, b);
    }

    // The position after `count` cats of branch i move onto branch j, on a board without locks.
    // False when a bomb goes off; `won` tells whether the move wins.
    bool PlainChild(const Position& p, const Facts& f, int i, int j, int count, std::uint32_t depth,
                    Position& child, bool& won) const {
        const Record& ri = p.Branches[i];
        const Record& rj = p.Branches[j];
        const PlainMove m =
            MoveCats(ri, f.Count[i], rj, f.Count[j], (f.OneColour >> j) & 1u, count, _capacity, _start.Rule);
        const Record& ni = m.From;
        const Record& nj = m.To;
        if (_bombCodes != 0) {
            // Every bomb still on the board counts this move; those of a completed branch are defused.
            std::uint32_t fuse = std::min(Fuse(ni.Cells), Fuse(nj.Cells));
            for (int b = 0; b < _n; ++b) {
                if (b != i && b != j) fuse = std::min(fuse, f.Fuse[b]);
            }
            if (fuse <= depth + 1) return false;
        }
        Replace(p, i, j, ni, nj, child.Branches);
        child.Hash = p.Hash - Share(ri) - Share(rj) + Share(ni) + Share(nj);
        if (_ranked) {
            // The moved cats join the target's outer run (or complete it), and leave a run behind only
            // when all of it went.
            const int before = Runs(rj.Cells, f.Count[j]);
            const int after = m.Completed ? 0 : f.Count[j] == 0 ? 1 : before;
            child.Distance = p.Distance - before + after - (count == f.Run[i] ? 1 : 0);
        }
        won = ni.Cells == 0 && nj.Cells == 0 && f.NonEmpty == (f.Count[j] > 0 ? 2 : 1);
        return true;
    }

    // The same through the full rules of Step(), items included. False when the move loses the level
    // or leaves a branch that can never leave.
    bool ItemChild(const Position& p, int i, int j, std::uint32_t depth, Position& child, bool& won) const {
        Board board = BoardOf(p);
        const StepOutcome out = detail::StepBoard(board, _items, i, j, static_cast<int>(depth) + 1);
        if (!out.Legal || out.Lost) return false;
        if (!out.Won && detail::HasStrandedBranch(board, _items)) return false;
        won = out.Won;
        child.Hash = 0;
        for (int b = 0; b < _n; ++b) {
            child.Branches[b] = RecordOf(board, b);
            child.Hash += Share(child.Branches[b]);
        }
        std::sort(child.Branches.begin(), child.Branches.begin() + _n);
        child.Distance = _ranked ? Distance(child.Branches, _n) : 0;
        return true;
    }

    // Calls visit(child, from, to, won) for every move worth trying from `p`, in the order the moves
    // were always tried, until visit returns false. Identical branches give identical moves, so only
    // the first is tried, and moving a whole one-colour branch onto an empty one only swaps two.
    template <class Visit>
    void ForEachMove(const Position& p, std::uint32_t depth, Visit&& visit) {
        const Facts f = Describe(p);
        Position child;
        for (std::uint32_t givers = f.Give & ~f.LikePrevious; givers != 0; givers &= givers - 1) {
            const int i = std::countr_zero(givers);
            // Targets in index order; of identical ones only the first (the giver does not count).
            std::uint32_t targets =
                f.Take & (f.Empty | f.ByTop[f.Top[i]]) & ~(1u << i) & ~(f.LikePrevious & ~(2u << i));
            if (std::uint32_t empty = targets & f.Empty; empty != 0) {
                // Every empty branch takes the same cats: try the first, unless they are the whole branch.
                targets &= ~empty;
                if (std::min<int>(f.Run[i], _capacity) != f.Count[i]) targets |= empty & (~empty + 1);
            }
            for (; targets != 0; targets &= targets - 1) {
                const int j = std::countr_zero(targets);
                const int count = std::min(f.Run[i], static_cast<std::uint8_t>(_capacity - f.Count[j]));
                bool won = false;
                if (_plain ? !PlainChild(p, f, i, j, count, depth, child, won)
                           : !ItemChild(p, i, j, depth, child, won)) {
                    continue;
                }
                if (!visit(child, i, j, won)) return;
            }
        }
    }

    std::pair<std::uint32_t, bool> BreadthFirst(std::size_t maxStates) {
        _ranked = false;
        const Position start = StartPosition();
        std::size_t slot;
        Find(start, slot);
        Insert(start, slot, NO_NODE, 0, 0, 0);
        for (std::uint32_t node = 0; node < _nodes.size(); ++node) {
            const std::uint32_t depth = _nodes[node].Depth;
            std::uint32_t goal = NO_NODE;
            bool full = false;
            ForEachMove(PositionOf(node), depth, [&](const Position& child, int from, int to, bool won) {
                std::size_t slot;
                if (Find(child, slot) != NO_NODE) return true;
                if (_nodes.size() >= maxStates) {
                    full = true;
                    return false;
                }
                const std::uint32_t c = Insert(child, slot, node, from, to, depth + 1);
                if (won) goal = c;
                return !won;
            });
            if (goal != NO_NODE) return {goal, false};
            if (full) return {NO_NODE, false};
        }
        return {NO_NODE, true};
    }

    std::pair<std::uint32_t, bool> BestFirst(std::size_t maxStates) {
        _ranked = true;
        // (distance, depth, node), smallest first: the closest-looking position, the shallower one on a tie.
        using Entry = std::tuple<int, std::uint32_t, std::uint32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const Position start = StartPosition();
        std::size_t slot;
        Find(start, slot);
        open.emplace(start.Distance, 0, Insert(start, slot, NO_NODE, 0, 0, 0));
        while (!open.empty()) {
            // Plain copies, not structured bindings: clang 14 cannot capture those in the lambda below.
            const int distance = std::get<0>(open.top());
            const std::uint32_t depth = std::get<1>(open.top());
            const std::uint32_t node = std::get<2>(open.top());
            open.pop();
            if (depth != _nodes[node].Depth) continue;  // reached again more cheaply since
            Position position = PositionOf(node);
            position.Distance = distance;
            std::uint32_t goal = NO_NODE;
            bool full = false;
            ForEachMove(position, depth, [&](const Position& child, int from, int to, bool won) {
                std::size_t slot;
                const std::uint32_t known = Find(child, slot);
                if (known != NO_NODE) {
                    // With bombs a position reached in fewer moves is a better position.
                    if (_hasBombs && _nodes[known].Depth > depth + 1) {
                        Node& k = _nodes[known];
                        k.Depth = depth + 1;
                        k.Parent = node;
                        k.From = static_cast<std::uint8_t>(from);
                        k.To = static_cast<std::uint8_t>(to);
                        open.emplace(child.Distance, depth + 1, known);
                    }
                    return true;
                }
                if (_nodes.size() >= maxStates) {
                    full = true;
                    return false;
                }
                const std::uint32_t c = Insert(child, slot, node, from, to, depth + 1);
                if (won) {
                    goal = c;
                    return false;
                }
                open.emplace(child.Distance, depth + 1, c);
                return true;
            });
            if (goal != NO_NODE) return {goal, false};
            if (full) return {NO_NODE, false};
        }
        return {NO_NODE, true};
    }

    // Turns the canonical path to `goal` into moves on the puzzle's own branches.
    std::vector<Move> Replay(std::uint32_t goal) const {
        std::vector<std::pair<int, int>> path;
        for (std::uint32_t n = goal; _nodes[n].Parent != NO_NODE; n = _nodes[n].Parent)
            path.emplace_back(_nodes[n].From, _nodes[n].To);
        std::reverse(path.begin(), path.end());
        if (_plain) return PlainReplay(path);
        std::vector<Move> moves;
        Board board = _start;
        for (std::size_t m = 0; m < path.size(); ++m) {
            Records records;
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

    // Replay() on a board without locks, keeping the canonical order up to date instead of sorting it
    // again after every move. Identical branches are taken in index order, as CanonicalOrder does.
    std::vector<Move> PlainReplay(const std::vector<std::pair<int, int>>& path) const {
        Records real;
        for (int b = 0; b < _n; ++b) real[b] = RecordOf(_start, b);
        std::array<int, MAX_BRANCHES> order{};
        CanonicalOrder(real, _n, order);
        auto before = [&](int x, int y) { return real[x] < real[y] || (real[x] == real[y] && x < y); };
        auto place = [&](int k) {
            const int v = order[k];
            while (k > 0 && before(v, order[k - 1])) {
                order[k] = order[k - 1];
                --k;
            }
            while (k + 1 < _n && before(order[k + 1], v)) {
                order[k] = order[k + 1];
                ++k;
            }
            order[k] = v;
            return k;
        };
        std::vector<Move> moves;
        moves.reserve(path.size());
        for (const auto& [from, to] : path) {
            const int a = order[from];
            const int b = order[to];
            const int countA = CountOf(real[a].Cells);
            const int countB = CountOf(real[b].Cells);
            const int count = std::min<int>(OuterOf(real[a].Cells, countA, 0).Run, _capacity - countB);
            const bool oneColour = countB > 0 && OuterOf(real[b].Cells, countB, 0).OneColour;
            const PlainMove m =
                MoveCats(real[a], countA, real[b], countB, oneColour, count, _capacity, _start.Rule);
            moves.push_back({a, b, count});
            real[a] = m.From;
            const int at = place(from);
            // Branch b was passed over on the way: it sits one further along.
            int k = to;
            if (at <= k && k < from) {
                ++k;
            } else if (from < k && k <= at) {
                --k;
            }
            real[b] = m.To;
            place(k);
        }
        return moves;
    }

    SolverLimits _limits;
    ItemTable _items;
    Board _start;
    int _n = 0;
    int _capacity = 0;
    std::size_t _recordLen = 0;
    std::size_t _keyLen = 0;
    bool _hasBombs = false;
    bool _plain = false;
    bool _ranked = false;                   // positions carry their distance (best-first)
    std::uint16_t _lockCodes = 0;           // bit c: item code c locks its cat
    std::uint16_t _bombCodes = 0;           // bit c: item code c is a bomb
    std::array<std::uint32_t, 16> _fuse{};  // by item code: the moves after which the bomb goes off
    std::vector<std::uint8_t> _keys;
    std::vector<Node> _nodes;
    std::vector<std::uint64_t> _table;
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
