/*
 * Plays the opening story over level 0 as a chain of tweens, routines and delayed calls driven by
 * the level flow's events. The start of level 0 leads to Begin, the cat's landing starts Intro,
 * and a win leads through OnLevelWon and a delay to End, which Skip or the start of another level
 * can reach sooner. The flags _isEnded, _isWon, _skipPending and _faded decide what a late
 * callback may still do. Intro and the tweens are remembered so that StopSequences can cancel them
 * together.
 */
#include "core/GameStory.h"

#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/Progress.h"
#include "core/StoryState.h"
#include "core/TMPTypingText.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/WaitForTrack.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/AudioManager.h"

namespace Velloran {
namespace {

// Weak, so Current() gives null once the story's object is gone.
engine::Weak<GameStory> g_story;

GameMgr* StoryFlow() {
    return GameMgr::HasInstance() ? GameMgr::Instance() : nullptr;
}

void StorySound(AudioManager::SoundID id) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(id, AudioManager::SoundType::SFX, false);
}

void ShowObject(engine::Component* c, bool on) {
    if (c && c->gameObject().ActiveSelf() != on) c->gameObject().SetActive(on);
}

}  // namespace

GameStory* GameStory::Current() {
    return g_story.Get();
}

void GameStory::Awake() {
    g_story = this;
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int level) { OnLevelStarted(level); }));
    _subscriptions.push_back(GameMgr::OnLevelUp.Subscribe([this](int level) { OnLevelWon(level); }));
    if (auto* skip = btnSkip.Get()) _subscriptions.push_back(skip->OnClick.Subscribe([this] { Skip(); }));
    // Has to be read before Begin moves the node, since this resting height is the target of the
    // slide.
    if (auto* place = storyCatPlace.Get()) _catPlaceY = place->AnchoredPosition().y;
    // Nothing shows until level 0 starts.
    HideAll();
    ShowObject(storyPanel.Get(), false);
    ShowObject(storyCat.Get(), false);
    ShowBlocker(false);
}

void GameStory::OnDestroy() {
    _subscriptions.clear();
    // Clears the reference only if it still points here, so a story that woke later stays
    // registered.
    if (g_story.Get() == this) g_story = {};
}

void GameStory::OnLevelStarted(int level) {
    if (level == 0) {
        Begin();
        return;
    }
    // The next level can start in the frame the story's end is due (the win's wait and the restart
    // take as long as the won step), or a jump can leave level 0 early: either way the story ends.
    End();
    // Further level starts while the call is pending do not schedule a second one. The 1.5 seconds
    // leave room for the 0.5 second fade that End has just begun.
    if (!_destroyCall.IsActive()) {
        auto* self = &gameObject();
        _destroyCall = engine::Tweens::DelayedCall(DESTROY_AFTER_OTHER_LEVEL, [self] {
                           engine::GameObject::Destroy(self);
                       }).SetTarget(self);
    }
}

void GameStory::Begin() {
    // A return to level 0 within the delay keeps the story alive. StopSequences does not touch
    // this call, so it is killed here.
    _destroyCall.Kill();
    StopSequences();
    _isEnded = _isWon = _skipPending = _faded = false;
    // The fade in End leaves the object inactive, so a replay has to switch it on again.
    gameObject().SetActive(true);
    HideAll();
    // The player watches until the story's two moves have landed.
    ShowBlocker(true);

    if (auto* panel = storyPanel.Get()) {
        ShowObject(panel, true);
        _tweens.push_back(engine::Tweens::Fade(
                              &panel->gameObject(), [panel] { return panel->GetColor(); },
                              [panel](engine::Color c) { panel->SetColor(c); }, 1, PANEL_FADE_DURATION)
                              .From(0.0f)
                              .SetEase(engine::Ease::OutQuad));
    }
    StorySound(AudioManager::SoundID::SFX_STORY_CAT_JUMP);
    if (auto* cat = storyCat.Get()) {
        ShowObject(cat, true);
        cat->SetAnimation(0, "Jump", false);
        _tweens.push_back(engine::Tweens::Fade(
                              &cat->gameObject(), [cat] { return cat->GetColor(); },
                              [cat](engine::Color c) { cat->SetColor(c); }, 1, PANEL_FADE_DURATION)
                              .From(0.0f)
                              .SetEase(engine::Ease::InQuad));
    }
    // A win during the half-second slide does not stop the slide, so the landing checks the flags;
    // otherwise Intro would type its lines over those of the win.
    auto onLanded = [this] {
        if (!_isEnded && !_isWon) _intro = StartRoutine(Intro());
    };
    // Slides from y 120 to the height saved in Awake. Without this node there is nothing to wait
    // for and the cat counts as landed at once.
    if (auto* place = storyCatPlace.Get()) {
        place->SetAnchoredPosition({place->AnchoredPosition().x, CAT_SLIDE_FROM_Y});
        _tweens.push_back(
            engine::Tweens::Float(CAT_SLIDE_FROM_Y, _catPlaceY, PANEL_FADE_DURATION,
                                  [place](float y) {
                                      place->SetAnchoredPosition({place->AnchoredPosition().x, y});
                                  })
                .SetTarget(&place->gameObject())
                .SetEase(engine::Ease::InQuad)
                .OnComplete(onLanded));
    } else {
        onLanded();
    }
    if (auto* flow = StoryFlow()) flow->LogTutorialBegin("tut_story");
}

engine::Routine GameStory::Intro() {
    ShowObject(btnSkip.Get(), true);
    StorySound(AudioManager::SoundID::SFX_STORY_CAT1);
    if (auto* text = storyText1.Get()) text->Play(stringStory1_, 0.25f, 1.0f);
    if (auto* text = storyText2.Get()) text->Play(stringStory2_, 1.0f, 2.0f);
    auto* cat = storyCat.Get();
    // Plays the animation once and waits for it, then sets it again as a loop. The cat is looked
    // up anew after the wait because it may have gone in the meantime.
    co_await engine::WaitForTrack(cat ? cat->SetAnimation(0, "Tutorial", false) : nullptr);
    if (auto* c = storyCat.Get()) c->SetAnimation(0, "Tutorial", true);
    engine::automation::Record("story", {{"event", "OnStoryContinue"}});
    OnStoryContinue.Invoke();
    // The board is the player's once the two moves have landed.
    co_await engine::NextFrame();
    // The frame waited before this gives the moves a chance to begin; a check made straight away
    // could find no cat jumping yet and free the board too early.
    co_await engine::WaitUntil([] {
        for (Branch* b : GameSpawner::Branches())
            for (Cat* c : b->Cats())
                if (c->IsJumping()) return false;
        return true;
    });
    ShowBlocker(false);
    // Marks the routine as finished, so OnLevelWon and StopSequences do not try to stop an old id.
    _intro = 0;
}

void GameStory::OnLevelWon(int level) {
    if (level != 0) return;
    // Set even when the story has already ended, because SkipWhenAtRest reads it and must not skip
    // a level that has been won.
    _isWon = true;
    if (_isEnded) return;
    if (_intro) StopRoutine(_intro);
    _intro = 0;
    ShowBlocker(false);
    if (auto* text = storyText1.Get()) text->Play(stringStory3_, 0.25f, 0);
    if (auto* text = storyText2.Get()) text->Play(stringStory4_, 1.0f, 0.5f);
    StorySound(AudioManager::SoundID::SFX_STORY_CAT2);
    if (auto* cat = storyCat.Get()) cat->SetAnimation(0, "Tutorial2", true);
    // Leaves 3 seconds for the closing lines. If End comes sooner, StopSequences kills this call.
    _endCall = engine::Tweens::DelayedCall(END_AFTER_WIN, [this] { End(); }).SetTarget(&gameObject());
}

// Runs once per Begin: later calls return at once, and so do calls before the first Begin, because
// _isEnded starts out true.
void GameStory::End() {
    if (_isEnded) return;
    _isEnded = true;
    // Must come before the fades below are added to _tweens, or it would kill them too.
    StopSequences();
    HideAll();
    ShowBlocker(false);
    _faded = false;
    if (auto* panel = storyPanel.Get()) {
        _tweens.push_back(engine::Tweens::Fade(
                              &panel->gameObject(), [panel] { return panel->GetColor(); },
                              [panel](engine::Color c) { panel->SetColor(c); }, 0, PANEL_FADE_DURATION)
                              .SetEase(engine::Ease::OutQuad)
                              .OnComplete([this] {
                                  _faded = true;
                                  // With a skip pending, SkipWhenAtRest is still running on this
                                  // component and switches the object off itself. Whichever of the
                                  // fade and the routine finishes last does it.
                                  if (!_skipPending) gameObject().SetActive(false);
                              }));
    } else {
        _faded = true;
    }
    if (auto* cat = storyCat.Get())
        _tweens.push_back(engine::Tweens::Fade(
            &cat->gameObject(), [cat] { return cat->GetColor(); },
            [cat](engine::Color c) { cat->SetColor(c); }, 0, PANEL_FADE_DURATION));
    if (auto* flow = StoryFlow()) flow->LogTutorialEnd("tut_story");
}

void GameStory::Skip() {
    if (_isEnded) return;
    bool won = _isWon;
    // Comes before the level is skipped; it also sets _isEnded, so a second press does nothing.
    End();
    // The level is already won, so the press merely closes the story and NextLevel is not called.
    if (won) return;
    auto* flow = StoryFlow();
    if (!flow) return;
    // The skip booster's operation refuses a moving board (the cats of the story's moves in
    // flight); the press is kept until the board is at rest instead of being lost.
    if (!flow->IsAnimating()) {
        flow->NextLevel(nullptr);
        return;
    }
    _skipPending = true;
    StartRoutine(SkipWhenAtRest());
}

// Checks once per frame until the board is at rest. It gives up when the level has been won or is
// no longer 0, so a late skip cannot hit the next level.
engine::Routine GameStory::SkipWhenAtRest() {
    for (;;) {
        auto* flow = StoryFlow();
        if (!flow || _isWon || Progress::Player().CurrentLevel != 0) break;
        if (!flow->IsAnimating()) {
            flow->NextLevel(nullptr);
            break;
        }
        co_await engine::NextFrame();
    }
    _skipPending = false;
    // True when the fade ended during the wait and left the object active for this routine. If the
    // fade is still running, its callback now sees _skipPending cleared and switches the object
    // off.
    if (_faded) gameObject().SetActive(false);
}

void GameStory::StopSequences() {
    if (_intro) StopRoutine(_intro);
    _intro = 0;
    for (auto& t : _tweens) t.Kill();
    _tweens.clear();
    _endCall.Kill();
    for (auto* text : {storyText1.Get(), storyText2.Get()})
        if (text) text->Stop();
}

// Leaves the panel and the cat alone, because End fades those out instead of cutting them off.
void GameStory::HideAll() {
    ShowObject(btnSkip.Get(), false);
    for (auto* text : {storyText1.Get(), storyText2.Get()}) {
        if (!text) continue;
        text->Stop();
        ShowObject(text, false);
    }
}

void GameStory::ShowBlocker(bool on) {
    if (auto* blocker = boardBlocker.Get(); blocker && blocker->ActiveSelf() != on) blocker->SetActive(on);
}

// The result has two entries whatever is shown, so an index keeps meaning the same text.
std::vector<std::string> GameStory::ShownTexts() const {
    std::vector<std::string> texts;
    for (auto* text : {storyText1.Get(), storyText2.Get()})
        texts.push_back(text && text->gameObject().ActiveInHierarchy() ? std::string(text->Shown())
                                                                       : std::string());
    return texts;
}

std::string GameStory::CatAnimation() const {
    auto* cat = storyCat.Get();
    auto* entry = cat ? cat->State().GetCurrent(0) : nullptr;
    return entry ? entry->AnimationName() : std::string();
}

// Without a story the keys are still there: active and skip are false, texts is empty and
// animation is null.
engine::automation::Json StoryStateJson() {
    using engine::automation::Json;
    auto* story = GameStory::Current();
    Json s = Json::object();
    s["active"] = story && !story->IsEnded();
    s["texts"] = story ? Json(story->ShownTexts()) : Json::array();
    s["animation"] = story ? Json(story->CatAnimation()) : Json(nullptr);
    auto* skip = story ? story->btnSkip.Get() : nullptr;
    s["skip"] = skip && skip->gameObject().ActiveInHierarchy();
    return s;
}

}  // namespace Velloran
