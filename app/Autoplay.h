#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/rules/Puzzle.h"
#include "core/rules/Solver.h"

namespace Velloran {

class AppLoop;
struct Options;

// What one level of autoplay came to.
struct AutoplayLevel {
    int Level = 0;       // the level number the player sees (challenge levels count from 1)
    int Moves = 0;       // moves the game counted, the guided ones included
    int Coins = 0;       // change of the coin balance from the level's start to its win
    double Seconds = 0;  // game time from the level's start to its win
    int Plans = 0;       // solver runs: one, unless the board turned out other than planned
    int Fallbacks = 0;   // moves made without a plan
};

struct AutoplayReport {
    std::vector<AutoplayLevel> Won;
    // Empty when every level asked for was won; otherwise why the run stopped.
    std::string Failure;
    int ExitCode = 0;  // 0 all won, 1 a level was not won, 2 the game never became playable
};

struct AutoplaySettings {
    // Game time a level may take from its start to its win.
    double SecondsPerLevel = 600;
    // Game time the game may take to show a playable board at the start (boot, loading).
    double StartSeconds = 120;
    // Moves made without a solver plan (the solver could not decide) before giving up on a level.
    int FallbackMoves = 100;
    Rules::SolverLimits Solver{400'000, 20'000};
    // Play challenge levels: the run enters challenge play through the HUD's challenge button first
    // (directly when the button is still locked) and plays the series from `ChallengeLevel`.
    bool Challenge = false;
    // Called after each level won, before the next one is played (soak tests sample memory here).
    std::function<void(const AutoplayLevel&)> OnLevelWon;
};

// Plays levels through the real game: reads the live board whenever it is at rest, asks the solver
// for a plan (re-planning whenever the board is not what the plan expected), and taps the branches
// through the engine's input path as a player would, one fixed frame at a time. Popups are answered
// with their buttons, the guided moves of the first levels are followed first.
class Autoplayer {
public:
    // `frame` advances the game by one frame; `out`, when given, gets one line per level.
    Autoplayer(std::function<void()> frame, AutoplaySettings settings = {}, std::ostream* out = nullptr);

    // Plays `levels` levels from the player's current one.
    AutoplayReport Play(int levels);

    // The live board as the solver sees it. Lock groups are numbered in the order their locks are
    // first met; `groups` keeps that numbering across calls within a level.
    struct LockNumbering {
        std::vector<const void*> Locks;
        int GroupOf(const void* lock);
    };
    static Rules::Puzzle SnapshotBoard(LockNumbering& groups);

private:
    struct Failure {
        std::string Why;
    };
    struct LevelRun;

    [[noreturn]] static void Fail(int level, const std::string& why);
    bool WaitForGame(double limit);
    AutoplayLevel PlayLevel(bool last);
    void EnterChallenge();
    void Frame();
    double Now() const;

    std::function<void()> _frame;
    AutoplaySettings _settings;
    std::ostream* _out;
    // Frames run so far: the clock of every limit, whatever the time scale.
    long _frames = 0;
};

// `--autoplay N`: plays N levels on the running app loop, one line per level on standard output,
// then writes the picture the options ask for. Exit code as in AutoplayReport.
int RunAutoplay(AppLoop& loop, const Options& options);
AutoplaySettings AutoplaySettingsFor(const Options& options);
int RunAutoplay(AppLoop& loop, int levels, std::ostream& out);

}  // namespace Velloran
