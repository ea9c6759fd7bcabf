#include "core/TMPTypingText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Velloran {

void TMPTypingText::Awake() {
    _text = gameObject().GetComponent<engine::Text>();
}

void TMPTypingText::Play(std::string text, float time, float delay) {
    if (!_text) _text = gameObject().GetComponent<engine::Text>();
    gameObject().SetActive(true);
    if (time != 0) typingTime = time;
    _pending = std::move(text);
    _delay = std::max(0.0f, delay);
    _clock = 0;
    // Time starts on the next frame, as it does for a tween made now.
    _playFrame = engine::Time::FrameCount();
    _total = _shown = 0;
    if (_text) {
        _text->SetText("");
        _text->MaxVisibleCharacters = 0;
    }
    _phase = Phase::Waiting;
    if (_delay <= 0) Begin();
}

void TMPTypingText::Stop() {
    _phase = Phase::Idle;
    _pending.clear();
    _total = _shown = 0;
    if (_text) {
        _text->SetText("");
        _text->MaxVisibleCharacters = 0;
    }
}

std::string_view TMPTypingText::Shown() const {
    return _text ? _text->ShownText() : std::string_view();
}

void TMPTypingText::Begin() {
    _total = engine::Utf8::CountVisible(_pending);
    if (_text) _text->SetText(std::move(_pending));
    _pending.clear();
    _phase = Phase::Typing;
    Reveal();
}

void TMPTypingText::Reveal() {
    float typed = _clock - _delay;
    int shown = _total;
    // One more character every typingTime / n: character k shows at k x typingTime / n. The small
    // allowance keeps a step that lands exactly on a frame from slipping to the next one.
    if (typingTime > 0 && typed < typingTime)
        shown = std::min(
            _total, static_cast<int>(std::floor(typed * static_cast<float>(_total) / typingTime + 1e-3f)));
    _shown = std::max(0, shown);
    if (_text) _text->MaxVisibleCharacters = _shown;
    if (_shown >= _total) _phase = Phase::Idle;
}

void TMPTypingText::Update() {
    if (_phase == Phase::Idle || engine::Time::FrameCount() == _playFrame) return;
    _clock += engine::Time::DeltaTime();
    if (_phase == Phase::Waiting) {
        if (_clock + 1e-5f < _delay) return;
        Begin();
        return;
    }
    Reveal();
}

}  // namespace Velloran
