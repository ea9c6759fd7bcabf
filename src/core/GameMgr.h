#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "common/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "items/ModeLesson.h"

namespace Velloran {

class Branch;
class ButtonBooster;
class GameCache;
class GameController;
class GameHint;
class ITutorialElement;
class TimedItemBomb;
struct LevelData;

// Runs the levels of the game scene: builds the level the player is on, keeps its counters,
// decides when it is won, lost, restarted or skipped, and blocks play behind popups.
class GameMgr : public Singleton<GameMgr> {
public:
    static inline engine::Event<int> OnLevelStarted;
    static inline engine::Event<int> OnLevelUp;
    static inline engine::Event<> OnLevelRestarted;
    static inline engine::Event<int> OnGameModeLoaded;
    static inline engine::Event<> OnBranchBoosterUsed;
    static inline engine::Event<> OnUndoBoosterUsed;
    static inline engine::Event<> OnItemCleared;
    static inline engine::Event<> OnChallengeStarted;
    static inline engine::Event<> OnChallengeEnded;
    static inline engine::Event<int> OnChallengeLevelStarted;
    static inline engine::Event<int> OnChallengeLevelUp;
    static inline engine::Event<float> OnChallengeLevelStartTime;
    static inline engine::Event<float> OnChallengeAddTime;
    static inline engine::Event<> OnChallengePreFinished;

    // The level was skipped: the win popup shows no interstitial and clears it.
    bool isSkip = false;

    bool IsLostByBomb() const { return _isLostByBomb; }
    bool IsShowingPopup() const { return _showingPopupCount > 0; }
    bool IsAnimating() const { return _isAnimating || IsTransitioning(); }
    bool IsTransitioning() const;
    bool IsWinTransitioning() const { return _isWinning; }
    bool IsChallengeMode() const { return _isChallenge; }
    GameController* Controller() const { return _controller; }
    GameCache* Cache() const { return _gameCache; }
    GameHint* Hint() const { return _gameHint; }

    // Level flow.
    void CreateLevel(int index);
    void CreateChallenge(int index);
    void ClearLevel();
    void Win(float delay);
    void Restart();
    void RestartLevel();
    void Lose();
    void ShowLose();
    void NextLevel(ButtonBooster* booster);
    void NextLevelAfterAd();
    void NextLevelWithItem();
    void LoadLevel(int level);
    void ForceRestart();
    void ForceNext();
    // Jumps to `level` whatever the board is doing (a slide-in, a win, a restart, a bomb): the
    // sequences in progress stop, an open popup closes and the level is built at once.
    void GotoLevel(int level);
    void AddBranch(ButtonBooster* booster);
    void StartChallenge();
    void EndChallenge();
    // Every branch holding cats is pre-marked / marked to leave with the board (true for no cats).
    bool IsChallengePreCleared() const;
    bool IsChallengeCleared() const;
    void RevokeCoinCollectedWithReason(const std::string& reason);
    void SetState(GameState state);
    void ContinueStory();

    // Moves.
    void ClickBranch(Branch* branch);
    void ReleaseBranch(Branch* branch);
    void ReleaseCats(int num);
    void ReleaseAllCats();
    void WaitForAllCatsUnlocked(Branch* branch);
    void TriggerItem();
    void TriggerItem(ButtonBooster* booster);
    void RecheckBranchesAfterItemTriggered();
    void PlayEffectClearItem();
    void ExplodeBomb();
    // A bomb's explosion was cut short by its release: play goes on unless another bomb is
    // going off or the level is being won.
    void OnBombExplosionAbandoned();
    bool IsOutOfMove() const;
    void CheckHint();
    void ShowRetryPopup();

    // Undo.
    void UndoMove(ButtonBooster* booster);
    void MoveCatsWithDelay(Branch* from, Branch* to, int catCount, float delay);

    // Analytics.
    void LogEndLevel(bool isWin, const std::string& lostCause);
    void LogUseBooster(const std::string& booster);
    void LogTutorialBegin(const std::string& tutName);
    void LogTutorialEnd(const std::string& tutName);
    int CurrentLevelLogFirebase() const;

    // Popups and blocking overlays.
    void OnPopupShow();
    void OnPopupHide();
    void OnShopHide();

    // Read-outs for the automation driver and tests.
    GameState State() const { return _state; }
    float PlayTime() const { return _playTime; }
    float IdleTime() const { return _idleTime; }
    int LastLevel() const { return _lastLevel; }
    int MoveCount() const { return _moveCount; }
    int CurrentMode() const { return _currentMode; }
    int CatCount() const { return _catCount; }
    int ItemCount() const { return _itemCount; }
    int BoosterUsed() const { return _boosterUsed; }
    int CoinCollected() const { return _coinCollected; }
    int ShowingPopupCount() const { return _showingPopupCount; }
    bool IsAnimatingFlag() const { return _isAnimating; }
    bool IsBranchAdded() const { return _isBranchAdded; }
    bool IsModeLessonShowing() const { return _lesson.IsShowing(); }
    // The record of the level file built last (-1 before the first).
    int RecordIndex() const { return _recordIndex; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    engine::Routine WinRoutine(float delay);
    // `replay`: the current level is played again (false when the story leads into level 1).
    engine::Routine RestartRoutine(bool replay);
    engine::Routine WaitForAllCatsUnlockedRoutine(Branch* branch);
    engine::Routine ExplodeBombRoutine();
    engine::Routine MoveCatsWithDelayRoutine(Branch* from, Branch* to, int catCount, float delay);
    engine::Routine DelayedCall(float seconds, bool realtime, std::function<void()> fn);
    void ReleaseCompleted(Branch* branch);
    // Sequences of the level flow (win, restart), and routines that act on the current board and
    // stop when it is cleared (lock waits, cats sent home by undo, the retry popup's second, ...).
    void StartFlowRoutine(engine::Routine routine);
    void StopFlowRoutines();
    engine::RoutineId StartBoardRoutine(engine::Routine routine);
    void StopBoardRoutines();
    // Boosters act on a board at rest: not while it animates, nor once a bomb has cleared it.
    bool BoostersRefused() const { return IsAnimating() || _isBoardCleared; }
    // A bomb on the current board satisfies `test`.
    bool AnyBombOnBoard(const std::function<bool(const TimedItemBomb&)>& test) const;
    void StartRestart(bool replay);
    void SwitchChallenge(bool on);
    // Sets the mode with its events and music, without touching the board; false if it was set.
    bool SetChallengeMode(bool on);
    void HideLooseItems();
    void LogEndLevel(bool isWin, const std::string& lostCause, int level, bool firstPlay);
    void BuildObstacles(int index, const LevelData& record);
    void ShowIdleHint();

    bool _isLostByBomb = false;
    GameState _state = GameState::NONE;
    GameController* _controller = nullptr;
    GameCache* _gameCache = nullptr;
    GameHint* _gameHint = nullptr;
    float _playTime = 0;
    float _idleTime = 0;
    int _lastLevel = -1;
    int _moveCount = 0;
    int _currentMode = -1;
    int _catCount = 0;
    int _itemCount = 0;
    int _boosterUsed = 0;
    int _coinCollected = 0;
    int _showingPopupCount = 0;
    bool _isAnimating = false;
    bool _isWinning = false;
    bool _isBranchAdded = false;
    bool _isChallenge = false;
    // No level is built: cleared (won, lost, restarting) or never built.
    bool _isBoardCleared = true;
    float _completeTimer = 2.5f;
    float _resetTimer = 0.5f;
    float _bombTimer = 1.0f;
    int _recordIndex = -1;
    std::vector<engine::RoutineId> _flowRoutines;
    std::vector<engine::RoutineId> _boardRoutines;
    engine::RoutineId _retryPopupRoutine = 0;
    std::vector<engine::Subscription> _subscriptions;
    std::vector<engine::Subscription> _sceneSubscriptions;
    ModeLesson _lesson;
};

}  // namespace Velloran
