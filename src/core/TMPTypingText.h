#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace Velloran {

// Types a text into the Text on its object: after a delay the whole text is laid out and its
// visible characters appear one at a time, evenly over the typing time. Blanks are not counted:
// every step shows new ink, and a line types at the same pace whether its language puts spaces
// between words or not.
class TMPTypingText : public engine::Component {
public:
    float typingTime = 2.0f;  // seconds from the first character to the last

    // Activates the text and clears it; a `time` other than 0 becomes the typing time; after
    // `delay` seconds (game time) the text is set and typed.
    void Play(std::string text, float time = 0, float delay = 0);
    // Stops typing and clears the text.
    void Stop();

    bool IsTyping() const { return _phase != Phase::Idle; }
    // The part of the text on screen now ("" while waiting for the delay).
    std::string_view Shown() const;
    int VisibleCount() const { return _shown; }

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Phase { Idle, Waiting, Typing };
    void Begin();
    void Reveal();

    engine::Text* _text = nullptr;
    std::string _pending;
    Phase _phase = Phase::Idle;
    float _delay = 0;
    float _clock = 0;  // seconds since Play
    std::int64_t _playFrame = -1;
    int _total = 0;
    int _shown = 0;
};

}  // namespace Velloran
