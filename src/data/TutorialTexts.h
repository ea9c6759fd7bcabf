#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"

namespace Velloran {

inline constexpr const char* TUTORIAL_TEXTS_RESOURCE = "data/tutorial";

// The words of the lessons and the opening story, kept in one file so they can be translated.
struct TutorialTexts {
    std::vector<std::string>
        instructions;                // by lesson index: 0, 1 level 1; 2 level 2; 3 undo; 4 extra branch
    std::vector<std::string> story;  // the story's four lines, in the order they are typed

    // What an obstacle's overlay says the first time the player meets it.
    struct ModeText {
        std::string title, text;
    };
    std::vector<ModeText> modes;  // by GameMode value, Boom to Clock; empty when the file has none
    std::string modesContinue;    // the hint at the foot of every mode overlay

    // Parses the file's text; the error names what is wrong and `out` is left as it was.
    static engine::Status Parse(std::string_view json, TutorialTexts& out);
    // The texts of the game's resource, read once; empty lists (and one logged error) when it
    // cannot be read, so the lessons show no words rather than stop the game.
    static const TutorialTexts& Get();
};

}  // namespace Velloran
