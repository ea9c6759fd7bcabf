/*
 * Runs the star prompt from a level start to a logged rating. A level start passes the checks in
 * CheckLevelPlayed, then a short delayed call, then the OnRatingForceOpened event, which the box's
 * hooks turn into a call on the popup manager. Star taps move one shared count that drives the
 * fill animation, the Rate button and the final report. Rate announces the end through
 * OnRatingDone, so the rating component holds no reference to the manager.
 */
#include "meta/RatingSystem.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "sdk/analytics/KorvexUtils.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "shell/EventTracking.h"
#include "shell/Popup.h"
#include "shell/PopupManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

// The helper's result is range-checked before it is narrowed, so a configured 3000000000 yields
// the fallback instead of a mangled int.
int RemoteRatingSetting(const char* key, int fallback) {
    auto value = RemoteConfigHelper::GetValueInt(std::string_view(key));
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : fallback;
}

bool RatedFiveStars() {
    return engine::Preferences::GetInt(RatingSystem::RATED_KEY, 0) == 1;
}

}  // namespace

void RatingSystem::Initialize() {
    _showAtLevel = RemoteRatingSetting("show_rate_at_level", _showAtLevel);
    _showAtLevelInterval = RemoteRatingSetting("show_rate_every_play_count", _showAtLevelInterval);
    _onLevelStarted = GameMgr::OnLevelStarted.Subscribe([this](int level) { CheckLevelPlayed(level); });
}

// The level handler captures a bare this, so its subscription has to end with the component.
void RatingSystem::OnDestroy() {
    _onLevelStarted.Reset();
    _showLater.Kill();
}

void RatingSystem::CheckLevelPlayed(int level) {
    // The level the game scene opens on never prompts.
    if (_isFirstPlay) {
        // Cleared ahead of the other checks, so the first level start uses up the exemption
        // whatever its number.
        _isFirstPlay = false;
        return;
    }
    if (level == 0 || RatedFiveStars() || level == _prevShowAtLevel) return;
    if (std::find(SHOW_AT_LEVELS.begin(), SHOW_AT_LEVELS.end(), level) == SHOW_AT_LEVELS.end()) return;
    // Remembering the level keeps a restart of level 21 from scheduling a second prompt right
    // after the first.
    _prevShowAtLevel = level;
    engine::Weak<RatingSystem> self(this);
    _showLater.Kill();
    _showLater = engine::Tweens::DelayedCall(SHOW_DELAY, [self] {
        if (auto* rating = self.Get()) rating->ShowRating();
    });
}

void RatingSystem::ShowRating() {
    _isRateAutoOpen = true;
    OnRatingForceOpened.Invoke();
}

void RatingSystem::OnEnable() {
    // Fills left from an earlier opening vanish at once. A running tween is killed first, or it
    // would go on changing the scale set here. SelectStar(-1) then zeroes the count and disables
    // Rate.
    for (auto& star : fgStars) {
        if (auto* image = star.Get()) {
            engine::Tweens::Kill(image->transform());
            image->gameObject().SetActive(true);
            image->transform().SetLocalScale(0.0f);
        }
    }
    SelectStar(-1);
}

void RatingSystem::OnDisable() {
    _isRateAutoOpen = false;
}

// _currentStar counts lit stars while index is zero-based, so -1 means none. Going from 2 lit to
// index 4 grows stars 2, 3 and 4 with delays of 0, 0.1 and 0.2 s; going from 5 lit to index 1
// shrinks 4, 3 and 2 in the same rhythm, outermost first. Tapping the last lit star again animates
// nothing.
void RatingSystem::SelectStar(int index) {
    index = std::clamp(index, -1, static_cast<int>(fgStars.size()) - 1);
    if (auto* button = btnRate.Get()) button->SetInteractable(index >= 0);
    if (index + 1 > _currentStar) {
        for (int i = _currentStar; i <= index; ++i) {
            auto* star = fgStars[i].Get();
            if (!star) continue;
            auto& t = star->transform();
            engine::Tweens::Kill(t);
            star->gameObject().SetActive(true);
            engine::Tweens::Scale(t, 1.0f, _animateDuration)
                .SetDelay(static_cast<float>(i - _currentStar) * _animateDelayOffset)
                .SetEase(engine::Ease::OutBack);
        }
    } else {
        for (int j = _currentStar - 1; j >= index + 1; --j) {
            auto* star = fgStars[j].Get();
            if (!star) continue;
            auto& t = star->transform();
            // A star still growing would fight the shrink and could end up shown.
            engine::Tweens::Kill(t);
            engine::Tweens::Scale(t, 0.0f, _animateDuration)
                .SetDelay(static_cast<float>(_currentStar - 1 - j) * _animateDelayOffset)
                .SetEase(engine::Ease::InBack);
        }
    }
    _currentStar = index + 1;
}

void RatingSystem::Rate() {
    if (_currentStar < 1) return;
    if (_currentStar == 5) RateNow();
    ShowRateAction action = _currentStar == 5   ? ShowRateAction::star_5
                            : _currentStar == 4 ? ShowRateAction::star_4
                                                : ShowRateAction::other_star;
    // Read before OnRatingDone goes out: if a handler gets this box disabled, OnDisable clears the
    // flag and the report would say user.
    ShowRateOpenBy openBy = _isRateAutoOpen ? ShowRateOpenBy::auto_ : ShowRateOpenBy::user;
    OnRatingDone.Invoke();
    EventTracking::LogEventShowRate(action, openBy);
}

void RatingSystem::RateNow() {
    engine::Preferences::SetInt(RATED_KEY, 1);
    KorvexUtils::OpenStore();
}

engine::GameObject* BuildPopupRating(engine::Transform& parent, PopupManager& manager) {
    auto* box = UiKit::PopupBox(&parent, "PopupRating", "Enjoying the cats?");
    manager.popupRating = box->AddComponent<PulsePopup>();
    auto* rating = box->AddComponent<RatingSystem>();
    auto& board = UiKit::PanelOf(box);
    UiKit::Label(&board, "txtAsk", "Tap a star to rate us", 58, {{0.5f, 0.5f}, {0, 160}, {900, 100}},
                 UiKit::TEXT_DARK);
    engine::Weak<RatingSystem> weak(rating);
    for (int i = 0; i < 5; ++i) {
        // Spreads the five stars evenly around the centre: x runs -380, -190, 0, 190, 380.
        float x = (static_cast<float>(i) - 2) * 190;
        auto* star = UiKit::MakeButton(&board, "btnStar" + std::to_string(i + 1), "ui/star_empty",
                                       {{0.5f, 0.5f}, {x, 0}, {170, 170}});
        rating->bgStars[i] = star->gameObject().GetComponent<engine::Image>();
        auto* fill =
            UiKit::Picture(&star->transform(), "Fill", "ui/star", {{0.5f, 0.5f}, {0, 0}, {170, 170}});
        // The fill covers its button, so it must let taps through.
        fill->RaycastTarget = false;
        fill->transform().SetLocalScale(0.0f);
        rating->fgStars[i] = fill;
        UiKit::OnClick(star, [weak, i] {
            if (auto* r = weak.Get()) r->SelectStar(i);
        });
    }
    rating->btnRate = UiKit::BoxButton(box, "btnRate", "Rate", {0, -280});
    UiKit::OnClick(rating->btnRate.Get(), [weak] {
        if (auto* r = weak.Get()) r->Rate();
    });
    engine::Weak<PopupManager> weakManager(&manager);
    UiKit::OnClick(UiKit::CloseButton(box), [weakManager] {
        if (auto* m = weakManager.Get()) m->HidePopup();
    });

    auto* hooks = box->AddComponent<UiKit::Hooks>();
    hooks->Subscriptions.push_back(RatingSystem::OnRatingForceOpened.Subscribe([weakManager] {
        if (auto* m = weakManager.Get()) m->ShowRating();
    }));
    hooks->Subscriptions.push_back(RatingSystem::OnRatingDone.Subscribe([weakManager] {
        if (auto* m = weakManager.Get()) m->ShowThanks();
    }));
    // Last, once the stars and event handlers are in place, since from here on level starts can
    // raise the prompt.
    rating->Initialize();
    return box;
}

}  // namespace Velloran
