/*
 * Boots the game with two routines that run side by side. One checks the content and loads the
 * player data and both level lists; the other loads the game scene with its activation held back
 * and waits for that data, the scene and a minimum time. They meet in _isGameDataLoaded, which a
 * failure leaves false, so the loading screen then stays up. Once the wait ends, the first launch
 * goes through the intro and later ones go straight to StartGame, which hands the held scene to
 * SceneMgr.
 */
#include "shell/Preload.h"

#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "data/DataMgr.h"
#include "data/Inventory.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/WaitForTrack.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Milestones.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/platform/FramePacer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/AssetReferences.h"
#include "shell/AudioManager.h"
#include "shell/SceneMgr.h"

namespace Velloran {
namespace {

using Sound = AudioManager::SoundID;

engine::Weak<Preload> g_current;

constexpr float OUT_FADE = 0.5f;
// The logo's place while the intro plays, in canvas units (100 per world unit).
constexpr engine::Vec3 INTRO_LOGO_POSITION{-0.30f, 2.00f, 0};
constexpr float INTRO_LOGO_MOVE = 0.5f;

// Why a finished level list load cannot be played, if it cannot: the same checks as a level file
// given on the command line.
std::optional<std::string> ListProblem(const LoadOperation& op, const MapData& map) {
    // The order matters: the map is looked at after the load is known to have succeeded, and an
    // empty list gets its own message before the validator runs. When the validator finds several
    // faults, the first one is reported.
    if (op.Faulted) return op.Error;
    if (map.maps.empty()) return std::string("it holds no level records");
    if (auto faults = ValidateMapData(map, "level list"); !faults.empty()) return faults.front();
    return std::nullopt;
}

// Skeletons the board and its items are drawn with, each from "anim/<name>.json".
constexpr const char* BOARD_SKELETONS[] = {"cat", "bomb", "cage", "prison", "hammer", "clock"};

void Sfx(Sound id) {
    AudioManager::Instance()->PlaySound(id, AudioManager::SoundType::SFX, false);
}

}  // namespace

const char* Preload::ToString(State state) {
    switch (state) {
        case State::SetUp:
            return "setup";
        case State::Loading:
            return "loading";
        case State::Intro:
            return "intro";
        case State::Switching:
            return "switching";
        case State::Failed:
            return "failed";
    }
    return "?";
}

Preload* Preload::Current() {
    return g_current.Get();
}

void Preload::SetState(State state) {
    _state = state;
    engine::automation::Record("boot", {{"state", ToString(state)}});
}

void Preload::Awake() {
    g_current = this;
    // Anything but a stored 1, a missing value included, turns the log off.
    engine::Log::SetEnabled(engine::Preferences::GetInt(IS_TEST, 0) == 1);
    engine::SetTargetFrameRate(TARGET_FRAME_RATE);
    engine::Tweens::SetCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);
    AudioManager::Instance()->Initialize();
}

void Preload::OnDestroy() {
    if (g_current.Get() == this) g_current.Reset();
}

void Preload::Start() {
    // Set before the routines start: LoadGameData can reach Fail without a single co_await, and
    // setting Loading after it could overwrite Failed.
    SetState(State::Loading);
    StartRoutine(LoadGameData());
    StartRoutine(LoadingRoutine());
    if (auto* l = logo.Get()) {
        // The entrance plays once and the looping "idle" is queued behind it on the same track.
        // The paws below follow the same pattern with "loading1" and "loading2".
        l->SetAnimation(0, "appear", false);
        l->AddAnimation(0, "idle", true, 0);
    }
    if (auto* p = paws.Get()) {
        p->SetAnimation(0, "loading1", false);
        p->AddAnimation(0, "loading2", true, 0);
        _onPawsEvent =
            p->OnAnimationEvent.Subscribe([](engine::TrackEntry&, const engine::AnimationEvent& e) {
                if (e.Data.Name == "sound_loading") Sfx(Sound::SFX_LOADING_FOOTSTEP);
            });
    }
    // The box and the skip button stay hidden until IntroRoutine turns them on.
    if (auto* b = box.Get()) b->gameObject().SetActive(false);
    if (auto* s = btnSkip.Get()) {
        s->gameObject().SetActive(false);
        _onSkip = s->OnClick.Subscribe([this] { StartGame(); });
    }
}

// Returns the first fault found, or nullopt when the content is usable. The catalogues are checked
// before the cat catalogue is read for its skin names, so that list is built from data that loaded
// without an error.
std::optional<std::string> Preload::ContentFault() const {
    if (!skeletonFault.empty()) return skeletonFault;
    if (auto* refs = AssetReferences::Instance(); refs && !refs->LoadError().empty())
        return refs->LoadError();
    if (const auto& catalogues = DataMgr::Instance()->ContentError(); !catalogues.empty()) return catalogues;
    std::vector<std::string> skeletons(std::begin(BOARD_SKELETONS), std::end(BOARD_SKELETONS));
    // And the skeletons the cat catalogue dresses each colour in.
    if (const auto& cats = DataMgr::Instance()->PlayerData().CatInventory)
        for (const auto& skin : cats->inventory) skeletons.push_back(skin->Skin);
    // LoadError is asked by name, so each skeleton is loaded first and then queried. One bad
    // skeleton ends the check, and the names after it are not tried.
    for (const auto& name : skeletons) {
        engine::SkeletonData::Load(name);
        if (auto error = engine::SkeletonData::LoadError(name); !error.empty()) return error;
    }
    return std::nullopt;
}

// Shows the reason in place of the loading caption and stops there. LoadingRoutine is not
// cancelled; it goes on waiting for _isGameDataLoaded, and StartGame refuses to run without that
// flag, so no path leads from here to the game scene.
void Preload::Fail(const std::string& problem) {
    _loadError = problem;
    engine::Log::Error("The game cannot start: {}", _loadError);
    if (auto* t = txtLoading.Get()) {
        t->SetText(fmt::format("The game data could not be loaded.\n{}", _loadError));
        t->SetAlpha(1);
    }
    if (auto* p = paws.Get()) p->gameObject().SetActive(false);
    SetState(State::Failed);
}

engine::Routine Preload::LoadGameData() {
    auto* data = DataMgr::Instance();
    // Before the progress is read: a game that cannot start must not touch the player's record.
    if (auto fault = ContentFault()) {
        Fail(*fault);
        co_return;
    }
    data->LoadPlayerData();
    engine::Milestones::Mark("content");
    // Both loads are started before the wait, so neither has to finish before the other begins.
    _levelsLoad = data->LoadDataAsync();
    _challengeLoad = data->LoadChallengeDataAsync();
    co_await engine::WaitUntil([this] { return _levelsLoad->Done && _challengeLoad->Done; });
    // Both lists are needed before the game can start.
    if (auto why = ListProblem(*_levelsLoad, data->GameLevels())) {
        Fail(fmt::format("level list \"{}\": {}", DataMgr::LEVELS_RESOURCE, *why));
        co_return;
    }
    if (auto why = ListProblem(*_challengeLoad, data->ChallengeLevels())) {
        Fail(fmt::format("level list \"{}\": {}", DataMgr::CHALLENGE_LEVELS_RESOURCE, *why));
        co_return;
    }
    engine::Milestones::Mark("levels");
    // Set once both lists have passed ListProblem. This is what releases LoadingRoutine and lets
    // StartGame through, so nothing that can still fail belongs after it.
    _isGameDataLoaded = true;
    engine::automation::Record("boot_data", {{"loaded", true}});
}

engine::Routine Preload::LoadingRoutine() {
    _sceneLoad = engine::World::Get().LoadSceneAsync(static_cast<int>(SceneIndexes::Game));
    // Without this the game scene could take over as soon as it is loaded, cutting off the intro
    // and the fade. SceneMgr sets it back to true when the screen is black.
    _sceneLoad->AllowSceneActivation = false;
    double elapsed = 0;
    // All three conditions must hold in the same frame. The tolerance absorbs rounding in the
    // summed frame times: with a minimum of 2 seconds, 120 frames of 1/60 may add up to a hair
    // under 2, and without the 1e-9 that would cost one more frame.
    while (!(_sceneLoad->Progress() >= 0.9f && _isGameDataLoaded && elapsed >= minLoadingTime - 1e-9)) {
        co_await engine::NextFrame();
        elapsed += engine::Time::DeltaTime();
    }
    if (auto* l = logo.Get()) l->SetAnimation(0, "out", false);
    if (auto* p = paws.Get()) {
        engine::Weak<engine::SkeletonAnimation> weak(p);
        engine::Tweens::Fade(
            p, [p] { return p->GetColor(); }, [p](engine::Color c) { p->SetColor(c); }, 0, OUT_FADE)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([weak] {
                if (auto* v = weak.Get()) v->gameObject().SetActive(false);
            });
    }
    if (auto* t = txtLoading.Get())
        engine::Tweens::Fade(
            t, [t] { return t->GetColor(); }, [t](engine::Color c) { t->SetColor(c); }, 0, OUT_FADE)
            .SetEase(engine::Ease::OutQuad);
    // Read the value against its name: it is 0 or missing on the first launch, and StartGame
    // stores 1. So nonzero means the intro has been played or skipped before.
    if (engine::Preferences::GetInt(IS_FIRST, 0) != 0) {
        StartGame();
        co_return;
    }
    SetState(State::Intro);
    // The "out" animation started above drives the intro: its "box_in" event starts IntroRoutine.
    // Without a logo no such event would come and the boot would hang, so the routine is started
    // directly.
    if (auto* l = logo.Get())
        _onLogoEvent = l->OnAnimationEvent.Subscribe(
            [this](engine::TrackEntry&, const engine::AnimationEvent& e) { OnLogoEvent(e); });
    else
        StartRoutine(IntroRoutine());
}

void Preload::OnLogoEvent(const engine::AnimationEvent& e) {
    const std::string& name = e.Data.Name;
    if (name == "box_in") {
        Sfx(Sound::SFX_DOORBELL);
        StartRoutine(IntroRoutine());
    } else if (name == "logo_out") {
        if (auto* l = logo.Get()) l->gameObject().SetActive(false);
    } else if (name == "sound_logo") {
        Sfx(Sound::SFX_STORY_LOGO);
    }
}

void Preload::OnBoxEvent(const engine::AnimationEvent& e) {
    static const std::pair<const char*, Sound> sounds[] = {
        {"sound_box_landing", Sound::SFX_STORY_BOX_LANDING},
        {"sound_box_move1", Sound::SFX_STORY_BOX_MOVE},
        {"sound_knock", Sound::SFX_STORY_KNOCK},
        {"sound_box_open", Sound::SFX_STORY_BOX_OPEN},
        {"sound_cat_1", Sound::SFX_STORY_CAT1},
        {"sound_cat_see", Sound::SFX_STORY_CAT_LOOKING_AROUND},
        {"sound_cat_2", Sound::SFX_STORY_CAT2},
        {"sound_cat_jump", Sound::SFX_STORY_CAT_JUMP},
    };
    // The box animation can run on while the screen fades out. Its late events would start sounds
    // again after StartGame has stopped them all.
    if (_state != State::Intro) return;
    // This event plays three sounds together, so it does not fit the table of one sound per event.
    if (e.Data.Name == "sound_cat_4") {
        for (Sound s : {Sound::SFX_CAT1, Sound::SFX_CAT4, Sound::SFX_CAT7}) Sfx(s);
        return;
    }
    for (auto& [event, sound] : sounds)
        if (e.Data.Name == event) Sfx(sound);
}

engine::Routine Preload::IntroRoutine() {
    if (auto* s = btnSkip.Get()) s->gameObject().SetActive(true);
    if (auto* l = logo.Get())
        engine::Tweens::LocalMove(l->transform(), INTRO_LOGO_POSITION, INTRO_LOGO_MOVE)
            .SetEase(engine::Ease::Linear);
    engine::TrackEntry* last = nullptr;
    if (auto* b = box.Get()) {
        b->gameObject().SetActive(true);
        _onBoxEvent = b->OnAnimationEvent.Subscribe(
            [this](engine::TrackEntry&, const engine::AnimationEvent& e) { OnBoxEvent(e); });
        b->SetAnimation(0, "box_in", false);
        // The wait below is for this second, queued animation, so it covers "box_in" as well.
        last = b->AddAnimation(0, "animation", false, 0);
    }
    co_await engine::WaitForTrack(last);
    // After a skip this routine may still get here and call StartGame a second time; the state
    // check there ignores it.
    StartGame();
}

void Preload::StartGame() {
    // Makes repeated calls harmless: the skip button and the end of the intro can both ask for the
    // switch, and the first one wins. A call before the data is ready is dropped, not remembered.
    if (_state == State::Switching || !_isGameDataLoaded || !_sceneLoad) return;
    SetState(State::Switching);
    // Comes after the state change, so OnBoxEvent is already muted when the playing sounds are
    // cut.
    AudioManager::Instance()->StopAllSFX();
    // Stored on every start, so a skipped intro counts as seen.
    engine::Preferences::SetInt(IS_FIRST, 1);
    if (auto* s = btnSkip.Get()) s->gameObject().SetActive(false);
    SceneMgr::Instance()->ActivateScene(_sceneLoad);
}

}  // namespace Velloran
