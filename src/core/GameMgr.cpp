/*
 * Runs a level from building the board to winning, losing or restarting it, and keeps the counters
 * that the logs and idle hints read. Events from the controller, branches, items and popups arrive
 * through subscriptions made in Awake and Start. A board is taken down by ClearLevel and built by
 * CreateLevel or CreateChallenge, which spawn branches, then cats, then obstacles. Waiting steps
 * run as routines in two lists: flow routines for a win or restart, and board routines that end
 * with their board. _isAnimating is raised when a win, loss or restart begins and lowered by the
 * next build, or at the end of Lose.
 */
#include "core/GameMgr.h"

#include <algorithm>
#include <cctype>

#include "common/GameDefine.h"
#include "core/BoardMath.h"
#include "core/Branch.h"
#include "core/GameCache.h"
#include "core/GameController.h"
#include "core/GameHint.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "items/BaseItem.h"
#include "items/ItemMgr.h"
#include "items/TimedItemBomb.h"
#include "meta/ButtonBooster.h"
#include "meta/UICoinMgr.h"
#include "sdk/ads/AdsManager.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/HudReactions.h"
#include "shell/PopupMgr.h"
#include "shell/PopupShop.h"
#include "shell/SDKManager.h"

namespace Velloran {
namespace {

// Takes the arguments by value because it adds the "event" key to them before handing them on.
void RecordEvent(const char* name, engine::automation::Json args = engine::automation::Json::object()) {
    args["event"] = name;
    engine::automation::Record("game", std::move(args));
}

}  // namespace

// ---- wiring -------------------------------------------------------------------------------

void GameMgr::Awake() {
    Singleton<GameMgr>::Awake();
    // A duplicate stops here, before it creates a controller or subscribes; otherwise each move
    // would be counted and cached twice.
    if (IsDuplicate()) return;
    // A registered template is preferred, as it can carry settings such as the jump curves; a bare
    // object with the component is the fallback.
    engine::GameObject* go = engine::Templates::Has("GameController")
                                 ? engine::Templates::Instantiate("GameController", &transform())
                                 : nullptr;
    if (!go) {
        go = engine::GameObject::Create("GameController", &transform());
        go->AddComponent<GameController>();
    }
    _controller = go->GetComponent<GameController>();
    _gameCache = gameObject().GetComponent<GameCache>();
    if (!_gameCache) _gameCache = gameObject().AddComponent<GameCache>();
    _gameHint = gameObject().GetComponent<GameHint>();
    if (!_gameHint) _gameHint = gameObject().AddComponent<GameHint>();

    _subscriptions.push_back(GameController::OnMoveMade.Subscribe([this] {
        _moveCount += 1;
        RecordEvent("OnMoveMade", {{"moveCount", _moveCount}});
    }));
    // Every group of moved cats goes to the cache with its source and target branch. The idle hint
    // reads that cache to see whether undo can be offered.
    _subscriptions.push_back(GameController::OnCatsMoved.Subscribe(
        [this](const std::vector<Cat*>& cats, Branch* from, Branch* to) {
            _gameCache->AddToCache(from, to, cats);
            RecordEvent("OnCatsMoved", {{"from", from->Index}, {"to", to->Index}, {"count", cats.size()}});
        }));
    _subscriptions.push_back(GameController::OnBranchPreCompleted.Subscribe([this](Branch* b) {
        RecordEvent("OnBranchPreCompleted", {{"branch", b->Index}});
        if (!_isChallenge) return;
        // Marked as the move starts, so a bomb on it neither counts this move nor goes off.
        b->PreMarkForRelease();
        if (IsChallengePreCleared()) {
            OnChallengePreFinished.Invoke();
            RecordEvent("OnChallengePreFinished");
        }
    }));
    _subscriptions.push_back(GameController::OnBranchCompleted.Subscribe([this](Branch* b) {
        RecordEvent("OnBranchCompleted", {{"branch", b->Index}});
        ReleaseBranch(b);
    }));
    _subscriptions.push_back(GameController::OnBranchWaitForComplete.Subscribe([this](Branch* b) {
        RecordEvent("OnBranchWaitForComplete", {{"branch", b->Index}});
        WaitForAllCatsUnlocked(b);
    }));
    // Hiding the hand also clears its hinting flag, which lets the idle count in Update run again
    // after a valid move.
    _subscriptions.push_back(GameController::OnValidMove.Subscribe([this] { _gameHint->HideHand(); }));
    _subscriptions.push_back(GameController::OnCatsFinishMoved.Subscribe([this] {
        RecordEvent("OnCatsFinishMoved");
        CheckHint();
    }));
    // An overlay over the board (the home panel, a small popup) holds its input like a popup does.
    _subscriptions.push_back(
        BlockIngameControlOnVisibled::OnBlockLayerEnabled.Subscribe([this] { OnPopupShow(); }));
    // Takes back what the enabled event added. Unlike OnPopupHide it logs no screen view.
    _subscriptions.push_back(
        BlockIngameControlOnVisibled::OnBlockLayerDisabled.Subscribe([this] { _showingPopupCount -= 1; }));
}

void GameMgr::Start() {
    // The first board is built before clicks and popup events are subscribed to, so ClickBranch
    // has a board to work on.
    CreateLevel(Progress::Player().CurrentLevel);
    Progress::Player().EquipDefaults();
    _sceneSubscriptions.push_back(Branch::OnBranchClicked.Subscribe([this](Branch* b) { ClickBranch(b); }));
    _sceneSubscriptions.push_back(PopupMgr::OnPopupShowed.Subscribe([this] { OnPopupShow(); }));
    _sceneSubscriptions.push_back(PopupMgr::OnPopupHidden.Subscribe([this] { OnPopupHide(); }));
    _sceneSubscriptions.push_back(PopupShop::OnShopHidden.Subscribe([this] { OnShopHide(); }));
    _sceneSubscriptions.push_back(BaseItem::OnItemTriggered.Subscribe([this] { TriggerItem(); }));
    // The flag set here holds back idle hints while the bomb plays out; the exploded and abandoned
    // events below end that stage.
    _sceneSubscriptions.push_back(TimedItemBomb::OnBombTriggered.Subscribe([this] { _isAnimating = true; }));
    _sceneSubscriptions.push_back(TimedItemBomb::OnBombExploded.Subscribe([this] { ExplodeBomb(); }));
    _sceneSubscriptions.push_back(
        TimedItemBomb::OnBombExplosionAbandoned.Subscribe([this] { OnBombExplosionAbandoned(); }));
    _sceneSubscriptions.push_back(
        UICoinMgr::OnAdRewardReceived.Subscribe([] { Progress::Player().MatchCoin(); }));
    AudioManager::Instance()->PlaySound(AudioManager::SoundID::BGM, AudioManager::SoundType::BGM, true);
}

void GameMgr::OnDestroy() {
    // The board's branches go with the scene.
    if (!IsDuplicate()) GameSpawner::ClearBranches();
    _subscriptions.clear();
    _sceneSubscriptions.clear();
    Singleton<GameMgr>::OnDestroy();
}

void GameMgr::OnApplicationQuit() {
    if (_coinCollected <= 0) return;
    // Revoked before saving, so that the stored balance does not include coins from a level that
    // was not finished.
    RevokeCoinCollectedWithReason("revoke_quit");
    Progress::SaveGame();
}

bool GameMgr::IsTransitioning() const {
    const auto& branches = GameSpawner::Branches();
    // One branch with a moving object is enough. An empty board gives false.
    return std::any_of(branches.begin(), branches.end(), [](Branch* b) { return b->AnimatingObjects > 0; });
}

// The callback is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the caller has returned during the wait.
engine::Routine GameMgr::DelayedCall(float seconds, bool realtime, std::function<void()> fn) {
    if (realtime)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
    fn();
}

void GameMgr::StartFlowRoutine(engine::Routine routine) {
    if (IsActiveAndEnabled()) _flowRoutines.push_back(StartRoutine(std::move(routine)));
}

void GameMgr::StopFlowRoutines() {
    for (auto id : _flowRoutines) StopRoutine(id);
    _flowRoutines.clear();
    // A win stopped during its wait does not reach the line that clears this flag, so it is
    // cleared here.
    _isWinning = false;
}

engine::RoutineId GameMgr::StartBoardRoutine(engine::Routine routine) {
    // 0 stands for "no routine", the same value StopBoardRoutines writes to _retryPopupRoutine.
    if (!IsActiveAndEnabled()) return 0;
    _boardRoutines.push_back(StartRoutine(std::move(routine)));
    return _boardRoutines.back();
}

void GameMgr::StopBoardRoutines() {
    for (auto id : _boardRoutines) StopRoutine(id);
    _boardRoutines.clear();
    _retryPopupRoutine = 0;
}

// ---- building ----------------------------------------------------------------------------------

void GameMgr::CreateLevel(int index) {
    // The order below matters: counters are reset before listeners hear of the level, and the
    // tutorial states come after spawning, because SetState reads the height of the branches.
    SetState(GameState::NONE);
    _catCount = 0;
    _playTime = 0;
    _idleTime = 0;
    _moveCount = 0;
    _boosterUsed = 0;
    _coinCollected = 0;
    _isAnimating = false;
    _isBranchAdded = false;
    _isLostByBomb = false;
    _lesson.End();

    OnLevelStarted.Invoke(index);
    RecordEvent("OnLevelStarted", {{"level", index}});

    const LevelData* record = LevelFiles::NormalRecord(index, &_recordIndex);
    // Without a record the level is announced but stays empty, and _isBoardCleared keeps its
    // value.
    if (!record) return;
    GameSpawner::SpawnBranches(*record);
    _catCount = GameSpawner::SpawnCats(*record);
    _isBoardCleared = false;

    auto& player = Progress::Player();
    if (!_isChallenge) {
        if (index == 1) SetState(GameState::TUT1_1);
        if (index == 2) SetState(GameState::TUT2_1);
        // Gives the lessons something to use. On level 4 an undo count of 0 or 1 becomes 2 and a
        // count of 3 stays; on level 5 an empty extra-branch booster gets 1. It runs at every
        // build, so a restart tops up again.
        if (index == 4 && player.BoosterUndoData->UsageNumber <= 1) player.BoosterUndoData->UsageNumber = 2;
        if (index == 5 && player.BoosterBranchData->UsageNumber <= 0)
            player.BoosterBranchData->UsageNumber = 1;
    }

    EventTracking::LogEventGameStart(index);
    // The last logged level is kept in the preferences, so replays are not logged again: with 6
    // stored, reaching level 7 logs and stores 7, and restarting 7 logs nothing.
    if (CurrentLevelLogFirebase() != player.CurrentLevel) {
        engine::Preferences::SetInt("LogLevelFirebase", player.CurrentLevel);
        EventTracking::LogLevelFirebase(player.CurrentLevel);
        EventTracking::LogLevelAppFlyer(player.CurrentLevel);
    }

    BuildObstacles(index, *record);
}

// Obstacles come from the level record if it has a mode, otherwise from the schedule in normal
// play; a challenge record without modes gets none. Branches and cats must already be on the
// board. _currentMode ends as -1 whenever nothing was placed.
void GameMgr::BuildObstacles(int index, const LevelData& record) {
    _currentMode = -1;
    std::vector<int> bombCounts{20};
    SpecialItemPositions positions;
    if (!record.modes.empty()) {
        const Mode& mode = record.modes.front();
        _currentMode = mode.modeIndex;
        // Bombs take their counts from the record and leave ItemPositions empty; the other modes
        // use the item positions and keep the default counts.
        if (_currentMode != static_cast<int>(GameMode::Boom)) positions.ItemPositions = mode.items;
        positions.KeyPositions = mode.keys;
        _itemCount = static_cast<int>(mode.keys.size());
        if (_currentMode == static_cast<int>(GameMode::Boom)) bombCounts = mode.modeCounts;
    } else if (!_isChallenge) {
        auto scheduled = BoardMath::ObstacleSchedule(Progress::Player().CurrentLevel);
        if (scheduled.Mode != GameMode::None) {
            _currentMode = static_cast<int>(scheduled.Mode);
            _itemCount = scheduled.ItemCount;
            bombCounts = scheduled.BombCounts;
            // The schedule's count is a wish. If it asks for 3 and two key positions come back,
            // _itemCount becomes 2.
            positions = GameSpawner::GenerateItemPositions(_currentMode, _itemCount);
            // A board that offers no valid placement plays with what could be placed, or none.
            _itemCount = static_cast<int>(positions.KeyPositions.size());
            if (_itemCount == 0) {
                engine::Log::Info("Level {}: no valid obstacle placement, played without obstacles", index);
                _currentMode = -1;
            }
        }
    }

    // Sent before the early return, so listeners also learn that a level has no obstacles and can
    // drop the last level's mode.
    OnGameModeLoaded.Invoke(_currentMode);
    RecordEvent("OnGameModeLoaded", {{"mode", _currentMode}});
    if (_currentMode == -1) {
        _itemCount = 0;
        return;
    }

    // A mode is taught in whichever series the player meets it first.
    auto firstLevelOf = [this](const MapData* map) {
        return map ? map->GetFirstLevelMode(_currentMode) : -1;
    };
    // -1: that series never shows this obstacle, so the player has not met it there.
    auto unmet = [](int first, int next) { return first < 0 || first >= next; };
    const auto& player = Progress::Player();
    const int firstNormal = firstLevelOf(LevelFiles::Normal());
    const int firstChallenge = firstLevelOf(LevelFiles::Challenge());
    // The challenge index counts from 0 while first levels count from 1, hence the + 1. Example in
    // normal play: the mode first appears in challenge 3. With ChallengeLevel 1 the next is 2, so
    // it is unmet and taught here; with ChallengeLevel 3 the next is 4, so it was met there.
    const bool showTutorial = _isChallenge
                                  ? index + 1 == firstChallenge && unmet(firstNormal, player.CurrentLevel)
                                  : index == firstNormal && unmet(firstChallenge, player.ChallengeLevel + 1);
    if (showTutorial) _gameHint->ShowTutMode(_currentMode);

    int placed = 0;
    auto elements = GameSpawner::SpawnItems(_currentMode, positions, bombCounts, index, &placed);
    // What could not be placed (a position naming a missing branch or cat) is not counted down.
    _itemCount = placed;
    if (placed == 0) {
        _currentMode = -1;
        // Corrects the mode announced above, which listeners have already taken as present.
        OnGameModeLoaded.Invoke(-1);
        RecordEvent("OnGameModeLoaded", {{"mode", -1}});
        return;
    }
    // Started last, because the lesson needs the elements that were really placed.
    if (showTutorial) _lesson.Start(elements);
}

// The index counts from 0. Compared with CreateLevel there are no tutorial states, booster gifts
// or start logs, but the counters are reset in the same way.
void GameMgr::CreateChallenge(int index) {
    SetState(GameState::NONE);
    _catCount = _moveCount = _boosterUsed = _coinCollected = 0;
    _playTime = _idleTime = 0;
    _isAnimating = _isBranchAdded = _isLostByBomb = false;
    _lesson.End();
    // Listeners get the number the player sees.
    OnChallengeLevelStarted.Invoke(index + 1);
    RecordEvent("OnChallengeLevelStarted", {{"level", index + 1}});
    const LevelData* record = LevelFiles::ChallengeRecord(index, &_recordIndex);
    if (!record) return;
    GameSpawner::SpawnBranches(*record);
    _catCount = GameSpawner::SpawnCats(*record);
    _isBoardCleared = false;
    // Published only: challenge levels are untimed and nothing counts this down.
    OnChallengeLevelStartTime.Invoke(record->time);
    RecordEvent("OnChallengeLevelStartTime", {{"time", record->time}});
    BuildObstacles(index, *record);
}

void GameMgr::ClearLevel() {
    // Stays set after this method. A following build clears it, and Lose clears it itself since no
    // build follows there.
    _isAnimating = true;
    _isBoardCleared = true;
    // Nothing of this board may act later on the next one: a branch object selected now could be
    // reused there, and waits started for this board would reach into the new one.
    _controller->DeselectCatsIfBranchValid();
    StopBoardRoutines();
    _lesson.End();
    _gameHint->HideTutorial();
    for (auto* h : gameObject().GetComponentsInChildren<IHideable>()) h->Hide();
    // A copy, because the spawner's list is cleared on the next line while the branches still have
    // to be hidden one by one.
    auto branches = GameSpawner::Branches();
    GameSpawner::ClearBranches();
    for (Branch* b : branches) b->Hide();
    HideLooseItems();
}

void GameMgr::HideLooseItems() {
    // Items caught mid-animation on the item manager's node (a key in flight, ice shattering). Done
    // even once the mode has gone back to -1: the last key may still be flying towards a lock that
    // the next level reuses from its pool.
    if (auto* items = ItemMgr::Instance()) {
        // Gathered first and held weakly: hiding an item can change the node's children during the
        // walk or take another item with it.
        std::vector<engine::Weak<BaseItem>> loose;
        for (auto& child : items->gameObject().Children())
            for (auto* item : child->GetComponents<BaseItem>()) loose.emplace_back(item);
        for (auto& item : loose)
            if (auto* i = item.Get(); i && i->gameObject().ActiveSelf()) i->Hide();
    }
}

// ---- winning, restarting, losing -----------------------------------------------------------

void GameMgr::Win(float delay) {
    StartFlowRoutine(WinRoutine(delay));
}

engine::Routine GameMgr::WinRoutine(float delay) {
    // Logged before the player is moved on, since the log reads the current level and compares it
    // with _lastLevel.
    LogEndLevel(true, "");
    auto& player = Progress::Player();
    if (_isChallenge) {
        // Remembers the level just played before NextChallenge or NextLevel changes it; the event
        // also carries the old number.
        _lastLevel = player.ChallengeLevel;
        OnChallengeLevelUp.Invoke(player.ChallengeLevel);
        RecordEvent("OnChallengeLevelUp", {{"level", player.ChallengeLevel}});
        player.NextChallenge();
    } else {
        _lastLevel = player.CurrentLevel;
        OnLevelUp.Invoke(player.CurrentLevel);
        RecordEvent("OnLevelUp", {{"level", player.CurrentLevel}});
        player.NextLevel();
    }
    _isAnimating = true;
    _isWinning = true;
    // Saved before the wait, so quitting during the closing animation does not lose the progress.
    Progress::SaveGame();
    // A delay of 0 or less means the default _completeTimer, which is what ForceNext gets with its
    // 0.
    co_await engine::WaitForSeconds(delay > 0 ? delay : _completeTimer);
    _isWinning = false;
    if (_isChallenge || _lastLevel != 0) {
        ClearLevel();
        if (auto* popups = PopupMgr::Instance()) {
            if (_isChallenge)
                popups->ShowWinChallenge();
            else
                popups->ShowWin();
        }
    } else {
        // The story leads into level 1, which has not been played yet.
        StartRestart(false);
    }
}

void GameMgr::Restart() {
    StartRestart(true);
}

void GameMgr::StartRestart(bool replay) {
    // One sequence at a time: a second rebuild must not stack a board on the first.
    StopFlowRoutines();
    StartFlowRoutine(RestartRoutine(replay));
}

engine::Routine GameMgr::RestartRoutine(bool replay) {
    OnLevelRestarted.Invoke();
    RecordEvent("OnLevelRestarted");
    auto& player = Progress::Player();
    // Makes the rebuilt level count as a replay in the logs, which test _lastLevel != level. The
    // -2 left by a change of series is kept, so a level opened by the switch still counts as a
    // first play.
    if (replay && _lastLevel != -2) _lastLevel = _isChallenge ? player.ChallengeLevel : player.CurrentLevel;
    _isAnimating = true;
    ClearLevel();
    RevokeCoinCollectedWithReason("revoke_lose");
    // _isAnimating stays set through this pause, with the old board gone and the new one not yet
    // built.
    co_await engine::WaitForSeconds(_resetTimer);
    if (_isChallenge)
        CreateChallenge(player.ChallengeLevel);
    else
        CreateLevel(player.CurrentLevel);
}

void GameMgr::RestartLevel() {
    if (IsAnimating()) return;
    if (IsShowingPopup()) {
        if (auto* popups = PopupMgr::Instance()) popups->HidePopup();
        SDKManager::Instance()->ShowInterstitial("click_retry");
        // Comes before Restart on purpose: it brings _coinCollected to 0, so the restart's own
        // "revoke_lose" finds nothing and the coins are taken back once, under the retry reason.
        RevokeCoinCollectedWithReason("revoke_retry");
        LogEndLevel(false, "retry");
    }
    Restart();
}

void GameMgr::Lose() {
    _isAnimating = true;
    _isLostByBomb = true;
    ClearLevel();
    RevokeCoinCollectedWithReason("revoke_lose");
    if (auto* popups = PopupMgr::Instance()) popups->ShowLose();
    // Comes last because ClearLevel sets the flag and no build follows here to lower it.
    _isAnimating = false;
}

void GameMgr::ShowLose() {
    if (auto* popups = PopupMgr::Instance()) popups->ShowLose();
}

void GameMgr::NextLevel(ButtonBooster* booster) {
    if (BoostersRefused()) return;
    if (booster) {
        booster->DepleteOne();
        LogUseBooster("skip_level");
    }
    isSkip = true;
    // The release starts the win, which moves the player on: the skip is logged for the level played.
    int level = Progress::Player().CurrentLevel;
    // Read before the release for the same reason as the level: a win overwrites _lastLevel.
    bool firstPlay = _lastLevel != level;
    ReleaseAllCats();
    LogEndLevel(false, "skip", level, firstPlay);
}

// The skip without a booster: none is used up and no booster use is logged, but the level ends
// with the same "skip" entry.
void GameMgr::NextLevelAfterAd() {
    if (BoostersRefused()) return;
    if (auto* popups = PopupMgr::Instance()) popups->HidePopup();
    int level = Progress::Player().CurrentLevel;
    bool firstPlay = _lastLevel != level;
    ReleaseAllCats();
    LogEndLevel(false, "skip", level, firstPlay);
}

// Builds at once, without clearing or pausing, so the old board must already be gone.
void GameMgr::ForceRestart() {
    if (_isChallenge)
        CreateChallenge(Progress::Player().ChallengeLevel);
    else
        CreateLevel(Progress::Player().CurrentLevel);
}

void GameMgr::ForceNext() {
    Win(0);
}

void GameMgr::GotoLevel(int level) {
    // A win or restart still waiting would otherwise build its own board on top of the one made
    // here.
    StopFlowRoutines();
    if (auto* popups = PopupMgr::Instance(); popups && popups->IsShowing()) popups->HidePopup();
    // The level left behind was not won: its provisional coins go, as on a restart.
    RevokeCoinCollectedWithReason("revoke_lose");
    isSkip = false;
    Progress::Player().CurrentLevel = level;
    ClearLevel();
    // A normal level is never played under the challenge rules.
    SetChallengeMode(false);
    CreateLevel(level);
}

void GameMgr::LoadLevel(int level) {
    if (IsAnimating() || level <= 0) return;
    // The number is the one the player sees. Challenges are stored from 0, so 5 becomes
    // ChallengeLevel 4, while a normal level is stored as it is.
    if (_isChallenge)
        Progress::Player().ChallengeLevel = level - 1;
    else
        Progress::Player().CurrentLevel = level;
    RestartLevel();
}

void GameMgr::NextLevelWithItem() {
    if (IsAnimating()) return;
    auto& player = Progress::Player();
    // Finds the first record after the given index that has a mode, or -1 when the map is missing
    // or has none left.
    auto firstWithModes = [](const MapData* map, int after) {
        if (!map) return -1;
        for (int i = after + 1; i < static_cast<int>(map->maps.size()); ++i)
            if (!map->maps[static_cast<std::size_t>(i)].modes.empty()) return i;
        return -1;
    };
    if (_isChallenge) {
        int found = firstWithModes(LevelFiles::Challenge(), player.ChallengeLevel);
        if (found >= 0) {
            player.ChallengeLevel = found;
            RestartLevel();
            return;
        }
    }
    int found = firstWithModes(LevelFiles::Normal(), player.CurrentLevel);
    // With no such record left, the obstacle schedule supplies the next level.
    player.CurrentLevel = found >= 0 ? found : BoardMath::NextScheduledItemLevel(player.CurrentLevel);
    RestartLevel();
}

void GameMgr::AddBranch(ButtonBooster* booster) {
    if (BoostersRefused()) return;
    if (!_isChallenge && Progress::Player().CurrentLevel == 5) {
        _gameHint->HideTutorial();
        LogTutorialEnd("tut_5");
    }
    // Keeps ShowIdleHint from offering the extra branch again on this board; the next CreateLevel
    // or CreateChallenge resets it.
    _isBranchAdded = true;
    _gameHint->HideHand();
    OnBranchBoosterUsed.Invoke();
    RecordEvent("OnBranchBoosterUsed");
    LogUseBooster("extra_branch");
    // Without a button there is no booster to count down, so nothing is depleted or saved, but the
    // branch is still added.
    if (booster) {
        booster->DepleteOne();
        booster->DisableButton();
        Progress::SaveGame();
    }
    GameSpawner::AddBranch();
}

void GameMgr::StartChallenge() {
    SwitchChallenge(true);
}

void GameMgr::EndChallenge() {
    SwitchChallenge(false);
}

void GameMgr::SwitchChallenge(bool on) {
    // The board of the other series: cleared, its provisional coins taken back, then built anew.
    if (SetChallengeMode(on)) Restart();
}

bool GameMgr::SetChallengeMode(bool on) {
    if (_isChallenge == on) return false;
    _lastLevel = -2;
    // Set before the events go out, so that listeners asking for the mode get the new one.
    _isChallenge = on;
    if (on) {
        OnChallengeStarted.Invoke();
        RecordEvent("OnChallengeStarted");
    } else {
        OnChallengeEnded.Invoke();
        RecordEvent("OnChallengeEnded");
    }
    using SoundID = AudioManager::SoundID;
    using SoundType = AudioManager::SoundType;
    auto* audio = AudioManager::Instance();
    audio->StopSound(on ? SoundID::BGM : SoundID::BGM_CHALLENGE, SoundType::BGM);
    audio->PlaySound(on ? SoundID::BGM_CHALLENGE : SoundID::BGM, SoundType::BGM, true);
    return true;
}

bool GameMgr::IsChallengePreCleared() const {
    const auto& all = GameSpawner::Branches();
    // Looks ahead of IsChallengeCleared: a branch counts from the moment it is pre-completed, not
    // once it is being released. An empty board passes both tests.
    return std::all_of(all.begin(), all.end(), [](Branch* b) { return b->IsEmpty() || b->IsPreCompleted; });
}

bool GameMgr::IsChallengeCleared() const {
    const auto& all = GameSpawner::Branches();
    return std::all_of(all.begin(), all.end(), [](Branch* b) { return b->IsEmpty() || b->IsReleasing; });
}

void GameMgr::RevokeCoinCollectedWithReason(const std::string& reason) {
    if (_coinCollected <= 0) return;
    int amount = _coinCollected;
    // The balance drops at once; MatchCoin follows a second later in real time, and only if this
    // object is active to run the wait.
    Progress::Player().AddCoinImmediately(-amount);
    if (IsActiveAndEnabled()) StartRoutine(DelayedCall(1.0f, true, [] { Progress::Player().MatchCoin(); }));
    SDKManager::Instance()->LogCoinSpent(amount, reason, "");
    // Cleared at the end, so a second revoke for the same level returns at the first line.
    _coinCollected = 0;
}

// ---- tutorial steps and story -----------------------------------------------------------------

void GameMgr::SetState(GameState state) {
    _state = state;
    const auto& branches = GameSpawner::Branches();
    // A missing branch gives height 0, so a short board still gets a hand. With row 0 at y = 2 the
    // first step points at 2.5.
    auto rowY = [&](std::size_t i) {
        return i < branches.size() ? branches[i]->transform().Position().y : 0.f;
    };
    switch (state) {
        case GameState::TUT1_1:
            // The opening steps wait a second before the hand appears; the follow-up steps, which
            // answer a player's move, show it at once.
            _gameHint->ShowHandAt({-1.5f, rowY(0) + 0.5f, 0}, 1.0f);
            _gameHint->ShowInstruction(0);
            LogTutorialBegin("tut_1");
            break;
        case GameState::TUT1_2:
            _gameHint->ShowHandAt({1.0f, rowY(1) + 0.5f, 0}, 0);
            _gameHint->ShowInstruction(1);
            _gameHint->ShowTutorialPanel(1);
            break;
        case GameState::TUT2_1:
            _gameHint->ShowHandAt({-1.0f, rowY(0) + 0.5f, 0}, 1.0f);
            _gameHint->ShowInstruction(2);
            LogTutorialBegin("tut_2");
            break;
        case GameState::TUT2_2:
            _gameHint->ShowHandAt({0.75f, rowY(1) + 0.5f, 0}, 0);
            _gameHint->ShowTutorialPanel(2);
            break;
        case GameState::NONE:
            break;
    }
}

void GameMgr::ContinueStory() {
    const auto& b = GameSpawner::Branches();
    // Indexes up to 4 are used below, and MoveCats checks nothing itself.
    if (b.size() < 5) return;
    _controller->MoveCats(1, b[3], b[2]);
    _controller->MoveCats(1, b[4], b[1]);
}

// ---- every frame ------------------------------------------------------------------------------

void GameMgr::Update() {
    float dt = engine::Time::DeltaTime();
    _playTime += dt;
    auto& player = Progress::Player();
    // A full-screen ad counts as input blocked: on a phone the game does not even run behind it.
    const bool adShowing = AdsManager::VideoOpened || AdsManager::OpenAdsOrInterstitialOpened;
    // A blocked frame pauses the idle count without resetting it, so time gathered before a popup
    // still counts afterwards. _playTime above runs on in these frames. While a hint is up no
    // second one is started.
    if (_isAnimating || IsTransitioning() || IsShowingPopup() || adShowing || player.CurrentLevel < 4 ||
        _gameHint->IsHinting())
        return;
    _idleTime += dt;
    if (_idleTime < GameDefine::GAME_HINT_TIME_INTERVAL) return;
    _idleTime = 0;
    ShowIdleHint();
}

void GameMgr::ShowIdleHint() {
    auto& player = Progress::Player();
    const char* hint;
    // The first match wins: extra branch, item removal, undo, then skip. On level 4 with no items,
    // one undo left and a cached move, the first two fail and undo is hinted; without a cached
    // move it is skip.
    if (!_isBranchAdded && player.CurrentLevel >= 5) {
        hint = "booster_branch";
        _gameHint->ShowBranchBoosterHint();
    } else if (_itemCount >= 1 && _gameHint->IsBoosterItemAvailable()) {
        hint = "booster_item";
        _gameHint->ShowItemBoosterHint();
    } else if (player.BoosterUndoData->UsageNumber >= 1 && player.CurrentLevel >= 4 &&
               _gameCache->Count() > 0) {
        hint = "booster_undo";
        _gameHint->ShowUndoBoosterHint();
    } else {
        hint = "booster_skip";
        _gameHint->ShowSkipBoosterHint();
    }
    engine::automation::Record("hint", {{"name", hint}, {"reason", "idle"}});
}

// ---- analytics ------------------------------------------------------------------------------

void GameMgr::LogEndLevel(bool isWin, const std::string& lostCause) {
    int level = Progress::Player().CurrentLevel;
    LogEndLevel(isWin, lostCause, level, _lastLevel != level);
}

// Takes the level and first-play flag from the caller, for skips that read them before the win
// moves the player on.
void GameMgr::LogEndLevel(bool isWin, const std::string& lostCause, int level, bool firstPlay) {
    // Level 0 is the story and is left out of the logs.
    if (level == 0) return;
    int seconds = static_cast<int>(_playTime);
    if (isWin) {
        EventTracking::LogEventGameWin(level, _boosterUsed, _moveCount, seconds, firstPlay);
        EventTracking::LogEventLevelUp(level);
    } else {
        EventTracking::LogEventGameLose(level, _boosterUsed, lostCause, _moveCount, seconds, firstPlay);
    }
}

void GameMgr::LogUseBooster(const std::string& booster) {
    EventTracking::LogEventUseBooster(Progress::Player().CurrentLevel, booster);
    EventTracking::EarnVirtualCurrency("booster_" + booster, 1, SDKManager::Instance()->LastScreen, "", "");
    // Counted here for the end-of-level log, so NextLevel calls this before LogEndLevel and the
    // skip itself is included.
    _boosterUsed += 1;
}

void GameMgr::LogTutorialBegin(const std::string& tutName) {
    EventTracking::LogEventTutorialStart(tutName);
}
void GameMgr::LogTutorialEnd(const std::string& tutName) {
    EventTracking::LogEventTutorialFinish(tutName);
}

int GameMgr::CurrentLevelLogFirebase() const {
    return engine::Preferences::GetInt("LogLevelFirebase", 0);
}

// ---- popups ---------------------------------------------------------------------------------

void GameMgr::OnPopupShow() {
    // A count, not a flag, because layers can overlap: with the home panel and a popup open it is
    // 2, and closing one leaves 1.
    _showingPopupCount += 1;
}

void GameMgr::OnPopupHide() {
    _showingPopupCount -= 1;
    SDKManager::Instance()->LogScreenView("Ingame");
}

void GameMgr::OnShopHide() {
    // A popup may still be open beneath the shop; the screen is then not the game, so no view is
    // logged.
    if (!IsShowingPopup()) SDKManager::Instance()->LogScreenView("Ingame");
}

}  // namespace Velloran
