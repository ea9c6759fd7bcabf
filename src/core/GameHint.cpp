/*
 * Moves one hand object between two uses: a steady pointer for a lesson step and a pulsing one
 * that follows a booster button. Both go through ShowHandAt, which cancels a pending show, forgets
 * the last button and rewinds the pulse; a booster hint then adds its own button, pulse and
 * hinting flag, and LateUpdate keeps the hand on that button. The booster lessons start from the
 * level event and wait on a flag or a delayed call, which a new level, a challenge or disabling
 * cancels. Interface objects are held weakly and checked at use, so a missing one is skipped.
 */
#include "core/GameHint.h"

#include <cmath>
#include <string>

#include "core/GameCache.h"
#include "core/GameMgr.h"
#include "core/HandPulse.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"

namespace Velloran {

namespace {

constexpr int UNDO_LESSON_LEVEL = 4;
constexpr int BRANCH_LESSON_LEVEL = 5;
constexpr float BRANCH_LESSON_DELAY = 0.5f;
constexpr int UNDO_INSTRUCTION = 3;
constexpr int BRANCH_INSTRUCTION = 4;
// The hand hints a booster button from one unit above its middle.
constexpr engine::Vec3 OVER_BUTTON{0, 1, 0};

// False for an object that is gone as well as for one hidden by an inactive parent.
bool Shows(const engine::Weak<engine::GameObject>& o) {
    return o && o->ActiveInHierarchy();
}

void LogLesson(const char* name, bool begin) {
    if (!GameMgr::HasInstance()) return;
    if (begin)
        GameMgr::Instance()->LogTutorialBegin(name);
    else
        GameMgr::Instance()->LogTutorialEnd(name);
}

}  // namespace

// ---- lessons of levels 4 and 5 ----

void GameHint::OnEnable() {
    // The old lesson is stopped before the new one is chosen, so a restart of level 5 within its
    // half second leaves one delayed call, not two.
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int level) {
        StopBoosterLessons();
        StartBoosterLesson(level);
    }));
    _subscriptions.push_back(
        GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { StopBoosterLessons(); }));
    _subscriptions.push_back(GameCache::OnUndoAvailable.Subscribe([this] {
        // Undo becoming available matters just once per lesson: the flag is set when level 4
        // starts and cleared here, so later moves do not bring the instruction back.
        if (!_waitingForUndo) return;
        _waitingForUndo = false;
        MoveInstructionTo(BOOSTER_LESSON_INSTRUCTION);
        ShowInstruction(UNDO_INSTRUCTION);
        ShowUndoBoosterHint();
    }));
}

void GameHint::OnDisable() {
    // OnEnable adds the same subscriptions again, so the list is emptied here; otherwise enabling
    // twice would run each handler twice.
    _subscriptions.clear();
    StopBoosterLessons();
    _handDelay.Kill();
}

void GameHint::StopBoosterLessons() {
    _waitingForUndo = false;
    _lessonDelay.Kill();
}

void GameHint::StartBoosterLesson(int level) {
    if (level == UNDO_LESSON_LEVEL) {
        LogLesson("tut_4", true);
        // Level 4 shows nothing yet. The OnUndoAvailable handler does the showing once there is a
        // move to take back.
        _waitingForUndo = true;
    } else if (level == BRANCH_LESSON_LEVEL) {
        _lessonDelay = engine::Tweens::DelayedCall(BRANCH_LESSON_DELAY, [this] {
                           MoveInstructionTo(BOOSTER_LESSON_INSTRUCTION);
                           ShowInstruction(BRANCH_INSTRUCTION);
                           ShowBranchBoosterHint();
                           LogLesson("tut_5", true);
                       }).SetTarget(&gameObject());
    }
}

// ---- the hand ----

bool GameHint::IsBoosterItemAvailable() const {
    return btnItemBooster && btnItemBooster->ActiveInHierarchy();
}

void GameHint::ShowHandAt(engine::Vec3 pos, float delay) {
    // A call replaces the one before it: a pending show is cancelled, and with the button cleared
    // LateUpdate does not pull a plain hand back to a booster.
    _handDelay.Kill();
    _hintButton = {};
    auto* h = hand.Get();
    if (!h) return;
    // A plain hand (a lesson step) shows steadily; the booster hints pulse it on top of this.
    if (_handTween.IsActive()) _handTween.Rewind();
    SetHandAlpha(1);
    PlaceHand(pos);
    auto show = [this] {
        if (auto* shown = hand.Get()) {
            shown->gameObject().SetActive(true);
            shown->SetAnimation(0, "Idle", true);
        }
    };
    if (delay <= 0) {
        show();
        return;
    }
    // Hidden during the wait, or a hand left over from an earlier step would be seen at the new
    // spot before its time.
    h->gameObject().SetActive(false);
    _handDelay = engine::Tweens::DelayedCall(delay, show).SetTarget(&gameObject());
}

void GameHint::HideHand() {
    _isHinting = false;
    _hintButton = {};
    _handDelay.Kill();
    // Rewinding also stops the pulse from running on a hidden hand; the sequence itself is kept
    // for the next booster hint.
    if (_handTween.IsActive()) _handTween.Rewind();
    if (auto* h = hand.Get()) h->gameObject().SetActive(false);
}

void GameHint::PlaceHand(engine::Vec3 pos) {
    auto* h = hand.Get();
    if (!h) return;
    auto& t = h->transform();
    t.SetPosition(pos);
    // The art points from the left; on the right half it comes in mirrored, over the board.
    engine::Vec3 scale = t.LocalScale();
    // The absolute value makes the call repeatable: x = 1 gives a negative scale and x = -1.5 a
    // positive one, whatever the last placement left. x = 0 counts as the left side.
    scale.x = (pos.x > 0 ? -1.0f : 1.0f) * std::abs(scale.x);
    t.SetLocalScale(scale);
}

void GameHint::SetHandAlpha(float alpha) {
    if (auto* h = hand.Get()) HandPulse::SetAlpha(*h, alpha);
}

engine::Vec3 GameHint::HandTip() const {
    auto* h = hand.Get();
    if (!h) return {};
    engine::Vec3 p = h->transform().Position();
    // The drop follows the hand's scale on screen: at y = 2 and a world scale of 0.5 the tip is at
    // 2 - 0.6 * 0.5 = 1.7. The absolute value keeps it below the hand.
    return {p.x, p.y - HAND_TIP_DROP * std::abs(h->transform().LossyScale().y), p.z};
}

bool GameHint::IsHandShown() const {
    auto* h = hand.Get();
    return h && h->gameObject().ActiveInHierarchy();
}

// ---- booster hints ----

void GameHint::ShowBoosterHint(const engine::Weak<engine::GameObject>& button) {
    auto* b = button.Get();
    auto* rect = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    // Leaves before the hinting flag is set. GameMgr stops its idle count while that flag is on,
    // so it must not be raised for a hint that cannot be shown.
    if (!rect || !hand) return;
    ShowHandAt(UiWorldPoint(*rect) + OVER_BUTTON, 0);
    // Must follow ShowHandAt, which clears the button.
    _hintButton = button;
    if (!_handTween.IsActive())
        _handTween = HandPulse::Build(*hand.Get());
    else
        _handTween.Restart();
    _isHinting = true;
}

void GameHint::PlaceOverButton() {
    auto* b = _hintButton.Get();
    auto* rect = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    if (rect) PlaceHand(UiWorldPoint(*rect) + OVER_BUTTON);
}

void GameHint::LateUpdate() {
    if (_isHinting) PlaceOverButton();
}

void GameHint::ShowItemBoosterHint() {
    ShowBoosterHint(btnItemBooster);
}
void GameHint::ShowBranchBoosterHint() {
    ShowBoosterHint(btnBranchBooster);
}
void GameHint::ShowUndoBoosterHint() {
    ShowBoosterHint(btnUndoBooster);
}
void GameHint::ShowSkipBoosterHint() {
    ShowBoosterHint(btnSkipBooster);
}

// ---- instruction and panels ----

void GameHint::ShowInstruction(int index) {
    auto* text = txtInstruction.Get();
    // The sign is checked before the cast to an unsigned index, where -1 would become a huge
    // number.
    if (!text || index < 0 || index >= static_cast<int>(localInstructions_.size())) return;
    text->SetText(localInstructions_[static_cast<std::size_t>(index)]);
    text->gameObject().SetActive(true);
}

void GameHint::MoveInstructionTo(engine::Vec2 anchored) {
    auto* text = txtInstruction.Get();
    auto* rect = text ? text->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Recorded on the first move only. A second lesson would otherwise store the lesson position
    // as home, and HideTutorial would put the text back there.
    if (!_instructionHome) _instructionHome = rect->AnchoredPosition();
    rect->SetAnchoredPosition(anchored);
}

void GameHint::ShowTutorialPanel(int index) {
    auto& panel = index == 1 ? panelTut1 : panelTut2;
    // An index other than 1 or 2 also picks panelTut2 above, so this check is what keeps it from
    // being shown.
    if (index == 1 || index == 2)
        if (auto* p = panel.Get()) p->SetActive(true);
}

void GameHint::HideTutorialPanel(int index) {
    auto& panel = index == 1 ? panelTut1 : panelTut2;
    if (index == 1 || index == 2)
        if (auto* p = panel.Get()) p->SetActive(false);
}

void GameHint::HideTutorial() {
    HideHand();
    if (auto* text = txtInstruction.Get()) {
        text->gameObject().SetActive(false);
        if (auto* rect = text->gameObject().GetComponent<engine::RectTransform>(); rect && _instructionHome)
            rect->SetAnchoredPosition(*_instructionHome);
    }
    HideTutorialPanel(1);
    HideTutorialPanel(2);
}

void GameHint::ShowTutMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(panelTutItems.size())) return;
    if (auto& panel = panelTutItems[static_cast<std::size_t>(mode)]) panel->SetActive(true);
}

std::string GameHint::ShownInstruction() const {
    auto* text = txtInstruction.Get();
    return text && text->gameObject().ActiveInHierarchy() ? text->GetText() : std::string();
}

// ---- automation ----

engine::automation::Json HintStateJson() {
    using engine::automation::Json;
    // Yields a JSON null when there is no game manager or no hint component, instead of an object
    // with empty fields.
    GameHint* hint = GameMgr::HasInstance() ? GameMgr::Instance()->Hint() : nullptr;
    if (!hint) return nullptr;
    Json j = Json::object();
    j["hinting"] = hint->IsHinting();
    engine::Vec3 tip = hint->HandTip();
    j["hand"] = {{"x", tip.x}, {"y", tip.y}, {"visible", hint->IsHandShown()}};
    std::string text = hint->ShownInstruction();
    j["instruction"] = text.empty() ? Json(nullptr) : Json(text);
    Json panel = nullptr;
    if (Shows(hint->panelTut1))
        panel = "panelTut1";
    else if (Shows(hint->panelTut2))
        panel = "panelTut2";
    // The loop ends at the first visible overlay and is skipped when a lesson panel was found, so
    // "tutorialMode" is present only together with "panelTutItems".
    for (std::size_t m = 0; m < hint->panelTutItems.size() && panel.is_null(); ++m)
        if (Shows(hint->panelTutItems[m])) {
            panel = "panelTutItems";
            j["tutorialMode"] = static_cast<int>(m);
        }
    j["tutorialPanel"] = panel;
    // The opening story's part ("story": active, texts) joins here.
    return j;
}

}  // namespace Velloran
