#include "app/Autoplay.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "app/AppLoop.h"
#include "app/Options.h"
#include "challenge/UnlockChallengeOnLevel.h"
#include "common/Enums.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameController.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/Progress.h"
#include "core/rules/Rules.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "items/ItemMgr.h"
#include "items/KeyItem.h"
#include "items/LockedItem.h"
#include "items/LockedItemPrison.h"
#include "items/TimedItem.h"
#include "shell/GameHud.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"

namespace Velloran {
namespace {

constexpr double FRAME = AppLoop::FIXED_FRAME;
// Frames the board must stay at rest before it is read: one frame can end a tween and start the
// next step of a sequence.
constexpr int REST_FRAMES = 2;
// A lock opening and the full one-colour branch it held, which the lock wait releases within 0.5 s
// of the opening, take this long at most; past it the board is read as it is.
constexpr double SETTLE_LIMIT = 3.0;
// Taps that reach nothing (a tutorial overlay takes the first press) are repeated this often.
constexpr int TAP_ATTEMPTS = 6;
constexpr int FRAMES_BETWEEN_TAPS = 10;
// The game refusing a move the rules allow this many times in a level means the two disagree.
constexpr int MAX_REFUSALS = 3;
// After the last level's win: time for the win popup to show up before the run ends anyway.
constexpr double LAST_WIN_LINGER = 4.0;
constexpr double POPUP_PRESS_INTERVAL = 0.5;
constexpr double POPUP_SETTLE = 0.6;
// A win popup may show its next button late (the challenge reward bar fills first) or hand over to
// another popup; past this long with nothing to press it is closed and the next level built.
constexpr double WIN_POPUP_PATIENCE = 30.0;

GameMgr* Manager() {
    return GameMgr::HasInstance() ? GameMgr::Instance() : nullptr;
}

Branch* BranchAt(int index) {
    const auto& branches = GameSpawner::Branches();
    if (index < 0 || index >= static_cast<int>(branches.size())) return nullptr;
    return branches[static_cast<std::size_t>(index)];
}

bool IsGuidedState(GameState s) {
    return s != GameState::NONE;
}

// Items triggered off their cat (a key flying, ice shattering) finish on the item manager's node.
bool ItemsInFlight() {
    auto* items = ItemMgr::Instance();
    if (!items) return false;
    for (auto& child : items->gameObject().Children()) {
        if (!child->ActiveSelf()) continue;
        if (!child->GetComponents<BaseItem>().empty()) return true;
    }
    return false;
}

enum class Rest { Busy, Idle, ReleasePending };

Rest BoardRest(const GameMgr& mgr) {
    if (mgr.IsAnimating() || mgr.IsWinTransitioning() || mgr.IsShowingPopup()) return Rest::Busy;
    const auto& branches = GameSpawner::Branches();
    if (branches.empty()) return Rest::Busy;
    bool challenge = mgr.IsChallengeMode();
    bool pending = false;
    for (const Branch* b : branches) {
        if (b->AnimatingObjects != 0) return Rest::Busy;
        // In challenge play marked branches stay marked until the board leaves; in normal play a
        // releasing branch is still emptying.
        if (!challenge && (b->IsReleasing || b->IsPreCompleted)) return Rest::Busy;
        for (const Cat* c : b->Cats())
            if (c->IsJumping()) return Rest::Busy;
        // Complete but not yet released (normal) or marked (challenge): a lock wait takes it soon.
        if (b->IsCompleted() && !(challenge && b->IsReleasing)) pending = true;
    }
    if (ItemsInFlight()) return Rest::Busy;
    return pending ? Rest::ReleasePending : Rest::Idle;
}

// The direct items of a holder, as the board model finds them.
template <class T>
T* DirectItem(const engine::GameObject& holder) {
    for (auto& child : holder.Children()) {
        if (!child->ActiveSelf()) continue;
        for (auto* item : child->GetComponents<BaseItem>())
            if (auto* t = dynamic_cast<T*>(item)) return t;
    }
    return nullptr;
}

// The lock a key flies to: its target is a point of the lock (cage, ice, prison) or the locked cat
// itself (the alarm clock and its sleeper).
const LockedItem* LockOfKey(const KeyItem& key) {
    engine::Transform* target = key.LockedTarget();
    if (!target) return nullptr;
    for (const engine::GameObject* o = &target->gameObject(); o; o = o->Parent())
        if (auto* lock = o->GetComponent<LockedItem>()) return lock;
    return DirectItem<LockedItem>(target->gameObject());
}

std::string Describe(const Rules::Puzzle& p) {
    std::string s;
    for (std::size_t b = 0; b < p.Branches.size(); ++b) {
        const auto& branch = p.Branches[b];
        s += b ? " [" : "[";
        for (std::size_t i = 0; i < branch.Cats.size(); ++i) {
            const auto& c = branch.Cats[i];
            if (i) s += ' ';
            s += std::to_string(c.Colour);
            switch (c.Role) {
                case Rules::ItemRole::Lock:
                    s += fmt::format("L{}", c.Tag);
                    break;
                case Rules::ItemRole::Key:
                    s += fmt::format("K{}", c.Tag);
                    break;
                case Rules::ItemRole::Bomb:
                    s += fmt::format("B{}", c.Tag);
                    break;
                case Rules::ItemRole::None:
                    break;
            }
        }
        s += ']';
        if (branch.PrisonGroup >= 0) s += fmt::format("P{}", branch.PrisonGroup);
        if (branch.Frozen) s += 'F';
    }
    return s;
}

// A lock whose keys have all left the board is opening (its last key is flying or its opening
// animation runs); the board is read once it has gone.
bool LockOpening(const Rules::Puzzle& p) {
    std::vector<int> locks, keys;
    for (const auto& b : p.Branches) {
        if (b.PrisonGroup >= 0) locks.push_back(b.PrisonGroup);
        for (const auto& c : b.Cats) {
            if (c.Role == Rules::ItemRole::Lock) locks.push_back(c.Tag);
            if (c.Role == Rules::ItemRole::Key) keys.push_back(c.Tag);
        }
    }
    return std::any_of(locks.begin(), locks.end(),
                       [&](int g) { return std::find(keys.begin(), keys.end(), g) == keys.end(); });
}

// A legal move when the solver cannot say: one that does not lose, does not simply undo the last
// move, and preferably completes a branch or stacks cats on their colour.
std::optional<Rules::Move> FallbackMove(const Rules::Puzzle& puzzle, const std::optional<Rules::Move>& last) {
    Rules::PuzzleViews views(puzzle);
    auto board = views.Views();
    std::optional<Rules::Move> best;
    int bestScore = 0;
    for (const Rules::Move& m : Rules::LegalMoves(board)) {
        if (last && m.From == last->To && m.To == last->From) continue;
        Rules::Puzzle next = puzzle;
        Rules::StepOutcome o = Rules::Step(next, m.From, m.To);
        if (!o.Legal || o.Lost) continue;
        const auto& from = board[static_cast<std::size_t>(m.From)];
        const auto& to = board[static_cast<std::size_t>(m.To)];
        int score = (o.Won ? 10'000 : 0) + 100 * o.BranchesReleased;
        if (!to.IsEmpty()) score += 10;
        if (Rules::IsSplitMove(from, to)) score -= 5;
        // A whole branch onto an empty one only swaps places.
        if (to.IsEmpty() && Rules::MovableRunLength(from) == from.Count()) score -= 50;
        if (!best || score > bestScore) {
            best = m;
            bestScore = score;
        }
    }
    return best;
}

// What a tap can change; a tap that changes none of it did not reach the board.
struct Seen {
    const Branch* Selected = nullptr;
    int Moves = 0;
    GameState State = GameState::NONE;
    bool Popup = false;
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen Observe(const GameMgr& mgr) {
    Seen s;
    s.Selected = mgr.Controller() ? mgr.Controller()->SelectedBranch() : nullptr;
    s.Moves = mgr.MoveCount();
    s.State = mgr.State();
    s.Popup = mgr.IsShowingPopup();
    return s;
}

// The middle of the branch's slots, a little above the cats' feet (where the `tap` command taps).
void TapBranch(const Branch& b) {
    float x = 0;
    for (auto& p : b.SpawnScreenPositions) x += p.x;
    if (!b.SpawnScreenPositions.empty()) x /= static_cast<float>(b.SpawnScreenPositions.size());
    engine::Input::TapWorld(x, b.transform().Position().y + 0.3f);
}

engine::Status PressIn(engine::GameObject& popup, const char* name) {
    for (auto* button : popup.GetComponentsInChildren<engine::Button>())
        if (button->gameObject().Name() == name) return button->Press();
    return engine::Status::Failure(fmt::format("no button '{}' on popup '{}'", name, popup.Name()));
}

// The popups that end a won level and lead to the next one.
// The buttons that lead from a level-end popup to the next level, in the order tried; none for the
// other popups. The challenge win popup's button is the plain "btnContinue" until its own lands.
std::vector<const char*> NextButtons(const std::string& popup) {
    if (popup == "PopupWin") return {"btnCollect"};
    if (popup == "PopupComplete" || popup == "PopupChallengeReward") return {"btnNext"};
    if (popup == "PopupWinChallenge") return {"btnNext", "btnContinue"};
    return {};
}

}  // namespace

int Autoplayer::LockNumbering::GroupOf(const void* lock) {
    auto it = std::find(Locks.begin(), Locks.end(), lock);
    if (it != Locks.end()) return static_cast<int>(it - Locks.begin());
    Locks.push_back(lock);
    return static_cast<int>(Locks.size()) - 1;
}

Rules::Puzzle Autoplayer::SnapshotBoard(LockNumbering& groups) {
    Rules::Puzzle p;
    GameMgr* mgr = Manager();
    p.Rule = mgr && mgr->IsChallengeMode() ? Rules::PlayRule::Challenge : Rules::PlayRule::Normal;
    const auto& branches = GameSpawner::Branches();
    p.Capacity = 0;
    for (const Branch* b : branches) p.Capacity = std::max(p.Capacity, b->MaxSpace());
    for (const Branch* b : branches) {
        Rules::PuzzleBranch branch;
        branch.Frozen = p.Rule == Rules::PlayRule::Challenge && (b->IsPreCompleted || b->IsReleasing);
        if (auto* prison = DirectItem<LockedItemPrison>(b->gameObject()))
            branch.PrisonGroup = groups.GroupOf(prison);
        for (const Cat* c : b->Cats()) {
            Rules::PuzzleCat cat{c->Type};
            const engine::GameObject& holder = c->gameObject();
            if (auto* bomb = DirectItem<TimedItem>(holder)) {
                cat.Role = Rules::ItemRole::Bomb;
                cat.Tag = bomb->Time;
            } else if (auto* lock = DirectItem<LockedItem>(holder)) {
                cat.Role = Rules::ItemRole::Lock;
                cat.Tag = groups.GroupOf(lock);
            } else if (auto* key = DirectItem<KeyItem>(holder)) {
                // A key whose lock has gone opens nothing.
                if (const LockedItem* target = LockOfKey(*key)) {
                    cat.Role = Rules::ItemRole::Key;
                    cat.Tag = groups.GroupOf(target);
                }
            }
            branch.Cats.push_back(cat);
        }
        p.Branches.push_back(std::move(branch));
    }
    return p;
}

Autoplayer::Autoplayer(std::function<void()> frame, AutoplaySettings settings, std::ostream* out)
    : _frame(std::move(frame)), _settings(settings), _out(out) {}

struct Autoplayer::LevelRun {
    int Level = 0;
    long StartFrame = 0;
    int StartCoins = 0;
    bool Won = false;
    long WinFrame = 0;
    int Plans = 0;
    int Fallbacks = 0;
    AutoplayLevel Result;
};

void Autoplayer::Fail(int level, const std::string& why) {
    throw Failure{fmt::format("level {}: not won: {}", level, why)};
}

void Autoplayer::Frame() {
    if (engine::World::Get().QuitRequested()) throw Failure{"autoplay: stopped, the game was asked to quit"};
    _frame();
    ++_frames;
}

double Autoplayer::Now() const {
    return static_cast<double>(_frames) * FRAME;
}

bool Autoplayer::WaitForGame(double limit) {
    double start = Now();
    while (Now() - start < limit) {
        if (Manager() && !GameSpawner::Branches().empty()) return true;
        Frame();
        // The boot reads its files on worker threads; headless frames run far faster than real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

AutoplayReport Autoplayer::Play(int levels) {
    AutoplayReport report;
    _frames = 0;
    try {
        if (!WaitForGame(_settings.StartSeconds)) {
            report.Failure = fmt::format("autoplay: the game showed no board within {:.0f} s (scene \"{}\")",
                                         _settings.StartSeconds, engine::World::Get().ActiveScene().Name());
            report.ExitCode = 2;
            if (_out) *_out << report.Failure << "\n";
            return report;
        }
        if (_settings.Challenge) EnterChallenge();
        for (int i = 0; i < levels; ++i) {
            report.Won.push_back(PlayLevel(i + 1 == levels));
            const AutoplayLevel& l = report.Won.back();
            if (_settings.OnLevelWon) _settings.OnLevelWon(l);
            if (_out)
                *_out << fmt::format("{}level {}: moves {}, coins {}, {:.1f} s",
                                     _settings.Challenge ? "challenge " : "", l.Level, l.Moves, l.Coins,
                                     l.Seconds)
                      << "\n";
        }
    } catch (const Failure& f) {
        report.Failure = f.Why;
        report.ExitCode = 1;
        if (_out) *_out << f.Why << "\n";
        return report;
    }
    if (_out) {
        double total = 0;
        int plans = 0;
        for (auto& l : report.Won) {
            total += l.Seconds;
            plans += l.Plans;
        }
        *_out << fmt::format("autoplay: {} of {} {}levels won, {:.1f} s of game time, {} solver runs",
                             report.Won.size(), levels, _settings.Challenge ? "challenge " : "", total, plans)
              << "\n";
    }
    return report;
}

void Autoplayer::EnterChallenge() {
    GameMgr* mgr = Manager();
    if (!mgr || mgr->IsChallengeMode()) return;
    // The HUD's button, as a player enters; before it unlocks the run goes in all the same.
    engine::Button* button = engine::Button::Find("btnChallenge");
    if (!UnlockChallengeOnLevel::IsUnlocked() || !button || !button->Press()) {
        if (_out)
            *_out << fmt::format("autoplay: the challenge button is locked until level {}; entering directly",
                                 UnlockChallengeOnLevel::DEFAULT_UNLOCK_LEVEL)
                  << "\n";
        mgr->StartChallenge();
    }
    if (!mgr->IsChallengeMode()) throw Failure{"autoplay: challenge play did not start"};
}

AutoplayLevel Autoplayer::PlayLevel(bool last) {
    auto& player = Progress::Player();
    const bool challenge = _settings.Challenge;
    LevelRun run;
    // Challenge levels are shown counted from 1; the win event names the progress number before it.
    run.Level = challenge ? player.ChallengeLevel + 1 : player.CurrentLevel;
    const int wonEventLevel = challenge ? run.Level - 1 : run.Level;
    run.StartFrame = _frames;
    run.StartCoins = player.CurrentCoin;

    int levelsStarted = 0;
    auto onStarted =
        (challenge ? GameMgr::OnChallengeLevelStarted : GameMgr::OnLevelStarted).Subscribe([&](int) {
            ++levelsStarted;
        });
    auto& levelUp = challenge ? GameMgr::OnChallengeLevelUp : GameMgr::OnLevelUp;
    auto onWon = levelUp.Subscribe([&](int level) {
        if (run.Won || level != wonEventLevel) return;
        run.Won = true;
        run.WinFrame = _frames;
        GameMgr* mgr = Manager();
        run.Result = {run.Level, mgr ? mgr->MoveCount() : 0, Progress::Player().CurrentCoin - run.StartCoins,
                      static_cast<double>(_frames - run.StartFrame) * FRAME};
    });
    std::deque<Rules::Move> plan;
    std::optional<Rules::Puzzle> expected;
    std::optional<Rules::Move> lastMove;
    LockNumbering groups;
    auto replan = [&] {
        plan.clear();
        expected.reset();
    };
    // A restart (the retry control) builds the board afresh.
    auto onRestarted = GameMgr::OnLevelRestarted.Subscribe([&] { replan(); });

    int restFrames = 0;
    double pendingSince = -1;
    double lastPress = -1e9;
    double popupSince = -1;
    int refusals = 0;
    int startedAtWin = 0;

    for (;;) {
        double elapsed = static_cast<double>(_frames - run.StartFrame) * FRAME;
        if (elapsed > _settings.SecondsPerLevel) {
            if (run.Won)
                Fail(run.Level, fmt::format("won, but the next level did not start within {:.0f} s",
                                            _settings.SecondsPerLevel));
            Fail(run.Level, fmt::format("time limit: {:.0f} s of game time passed ({} moves made)",
                                        _settings.SecondsPerLevel, Manager() ? Manager()->MoveCount() : 0));
        }
        GameMgr* mgr = Manager();
        if (!mgr) {
            Frame();
            continue;
        }

        if (run.Won) {
            if (startedAtWin == 0) startedAtWin = levelsStarted + 1;
            if (!mgr->IsShowingPopup())
                popupSince = -1;
            else if (popupSince < 0)
                popupSince = Now();
            // The last level stops once its win popup has faded in, so the final picture shows it.
            bool done = levelsStarted >= startedAtWin ||
                        (last && ((popupSince >= 0 && Now() - popupSince >= POPUP_SETTLE) ||
                                  static_cast<double>(_frames - run.WinFrame) * FRAME > LAST_WIN_LINGER));
            if (done) {
                run.Result.Plans = run.Plans;
                run.Result.Fallbacks = run.Fallbacks;
                return run.Result;
            }
            if (last) {
                Frame();
                continue;
            }
        } else if (mgr->IsLostByBomb()) {
            Fail(run.Level, fmt::format("lost: a bomb went off after {} moves", mgr->MoveCount()));
        }

        // The rating prompt of levels 21 and 45 (or any small popup) is closed as by a player
        // who does not rate; the thanks popup closes itself.
        if (auto* small = FindSmallPopupManager(); small && small->ActivePopup()) {
            restFrames = 0;
            if (Now() - lastPress >= POPUP_PRESS_INTERVAL) {
                lastPress = Now();
                if (!PressIn(small->ActivePopup()->gameObject(), "btnClose")) small->HidePopup();
            }
            Frame();
            continue;
        }
        if (mgr->IsShowingPopup()) {
            restFrames = 0;
            auto* popups = PopupMgr::Instance();
            engine::GameObject* popup = popups ? popups->CurrentPopup() : nullptr;
            if (popupSince < 0) popupSince = Now();
            if (popup && Now() - lastPress >= POPUP_PRESS_INTERVAL) {
                lastPress = Now();
                const std::string& name = popup->Name();
                // The level-end popups start the next level themselves, by the button they show
                // after a while; until it shows, the run waits for the next press.
                std::vector<const char*> next = NextButtons(name);
                if (name == "PopupLose") Fail(run.Level, "lost: the lose popup opened");
                // The retry offer comes with a board that has no whole-run move left; the plan may
                // still go on with a split move, so it is closed and play continues.
                if (!next.empty()) {
                    bool pressed = std::any_of(next.begin(), next.end(), [&](const char* button) {
                        return PressIn(*popup, button).Ok();
                    });
                    if (!pressed && Now() - popupSince > WIN_POPUP_PATIENCE) {
                        popups->HidePopup();
                        mgr->ForceRestart();
                    }
                } else if (!PressIn(*popup, "btnClose")) {
                    popups->HidePopup();
                }
                replan();
            }
            Frame();
            continue;
        }
        if (run.Won) {
            Frame();
            continue;
        }
        // An obstacle's first level opens with its overlay, which takes the first press anywhere.
        if (mgr->IsModeLessonShowing()) {
            restFrames = 0;
            if (Now() - lastPress >= POPUP_PRESS_INTERVAL) {
                lastPress = Now();
                engine::Input::TapScreen(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f);
            }
            Frame();
            continue;
        }

        Rest rest = BoardRest(*mgr);
        if (rest == Rest::Busy) {
            restFrames = 0;
            pendingSince = -1;
            Frame();
            continue;
        }
        if (++restFrames < REST_FRAMES) {
            Frame();
            continue;
        }

        if (IsGuidedState(mgr->State())) {
            // The lesson takes only its own taps: branch 0, then branch 1.
            GameState state = mgr->State();
            bool first = state == GameState::TUT1_1 || state == GameState::TUT2_1;
            Branch* b = BranchAt(first ? 0 : 1);
            if (!b) Fail(run.Level, "the lesson waits for a branch the board does not have");
            for (int attempt = 0; attempt < TAP_ATTEMPTS && mgr->State() == state && !mgr->IsShowingPopup();
                 ++attempt) {
                TapBranch(*b);
                for (int f = 0; f < FRAMES_BETWEEN_TAPS && mgr->State() == state; ++f) Frame();
            }
            if (mgr->State() == state && !mgr->IsShowingPopup())
                Fail(run.Level, fmt::format("the lesson did not take the tap on branch {}", first ? 0 : 1));
            replan();
            continue;
        }

        Rules::Puzzle board = SnapshotBoard(groups);
        if (rest == Rest::ReleasePending || LockOpening(board)) {
            if (pendingSince < 0) pendingSince = Now();
            if (Now() - pendingSince < SETTLE_LIMIT) {
                Frame();
                continue;
            }
        }
        restFrames = 0;
        pendingSince = -1;
        std::optional<Rules::Move> move;
        bool planned = false;
        if (!plan.empty() && expected && board == *expected) {
            move = plan.front();
            planned = true;
        } else {
            plan.clear();
            Rules::SolveResult solved = Rules::Solve(board, _settings.Solver);
            ++run.Plans;
            switch (solved.Outcome) {
                case Rules::Verdict::Solved:
                    plan.assign(solved.Moves.begin(), solved.Moves.end());
                    if (!plan.empty()) {
                        move = plan.front();
                        planned = true;
                    }
                    break;
                case Rules::Verdict::Unsolvable:
                    Fail(run.Level, fmt::format("stuck: no way to win from this board: {}", Describe(board)));
                case Rules::Verdict::Unknown:
                case Rules::Verdict::Invalid:
                    if (++run.Fallbacks > _settings.FallbackMoves)
                        Fail(run.Level,
                             fmt::format(
                                 "the solver could not decide ({}) and {} moves without a plan did not win",
                                 solved.Outcome == Rules::Verdict::Invalid ? solved.Error : "state limit",
                                 _settings.FallbackMoves));
                    move = FallbackMove(board, lastMove);
                    if (!move)
                        Fail(run.Level,
                             fmt::format("stuck: no legal move on this board: {}", Describe(board)));
                    break;
            }
        }
        if (!move) {
            // The solver sees a won board that the game has not declared won yet.
            Frame();
            continue;
        }

        Branch* from = BranchAt(move->From);
        Branch* to = BranchAt(move->To);
        if (!from || !to)
            Fail(run.Level,
                 fmt::format("the plan names branch {} or {} the board lacks", move->From, move->To));
        GameController* controller = mgr->Controller();
        auto selected = [&] { return controller ? controller->SelectedBranch() : nullptr; };

        // A selection left from an earlier tap would turn the first tap of this move into a second.
        if (Branch* stale = selected()) TapBranch(*stale);
        bool moved = false;
        for (int attempt = 0; attempt < TAP_ATTEMPTS && !mgr->IsShowingPopup(); ++attempt) {
            if (selected() != from) {
                Seen before = Observe(*mgr);
                TapBranch(*from);
                if (Observe(*mgr) == before) {
                    for (int f = 0; f < FRAMES_BETWEEN_TAPS; ++f) Frame();
                    continue;
                }
                if (selected() != from) break;
            }
            int movesBefore = mgr->MoveCount();
            Seen before = Observe(*mgr);
            TapBranch(*to);
            if (mgr->MoveCount() > movesBefore) {
                moved = true;
                break;
            }
            if (Observe(*mgr) != before) break;  // the game took the tap but made no move
            for (int f = 0; f < FRAMES_BETWEEN_TAPS; ++f) Frame();
        }
        if (moved) {
            Rules::Puzzle next = board;
            Rules::Step(next, move->From, move->To);
            expected = next;
            lastMove = move;
            if (planned && !plan.empty()) plan.pop_front();
        } else {
            if (mgr->IsShowingPopup()) {
                replan();
                continue;
            }
            if (Branch* stale = selected()) TapBranch(*stale);
            if (++refusals > MAX_REFUSALS)
                Fail(run.Level, fmt::format("the game refused the move {} -> {} that the rules allow, on {}",
                                            move->From, move->To, Describe(board)));
            replan();
        }
        Frame();
    }
}

int RunAutoplay(AppLoop& loop, int levels, std::ostream& out) {
    Autoplayer player([&loop] { loop.Frame(AppLoop::FIXED_FRAME); }, {}, &out);
    return player.Play(levels).ExitCode;
}

AutoplaySettings AutoplaySettingsFor(const Options& options) {
    AutoplaySettings settings;
    settings.Challenge = options.AutoplayChallenge;
    return settings;
}

int RunAutoplay(AppLoop& loop, const Options& options) {
    int code = 0;
    if (options.Backend == BackendKind::Window) {
        // On screen the play is for watching: frames keep the pace of the clock.
        auto next = std::chrono::steady_clock::now();
        auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(AppLoop::FIXED_FRAME));
        Autoplayer player(
            [&] {
                std::this_thread::sleep_until(next);
                next = std::max(next + frame, std::chrono::steady_clock::now() - frame);
                loop.Frame(AppLoop::FIXED_FRAME);
            },
            AutoplaySettingsFor(options), &std::cout);
        code = player.Play(options.Autoplay.value_or(1)).ExitCode;
    } else {
        Autoplayer player([&loop] { loop.Frame(AppLoop::FIXED_FRAME); }, AutoplaySettingsFor(options),
                          &std::cout);
        code = player.Play(options.Autoplay.value_or(1)).ExitCode;
    }
    if (!options.Screenshot.empty()) {
        if (auto err = loop.Screenshot(options.Screenshot); !err.empty()) {
            std::cerr << "velloran: " << err << "\n";
            if (code == 0) code = 1;
        }
    }
    return code;
}

}  // namespace Velloran
