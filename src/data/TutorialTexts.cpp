/*
 * Turns the tutorial resource's JSON into the words for lessons, story and mode overlays. Get
 * loads the text on first use and hands it to Parse, which runs the section readers in turn and
 * stops at the first failure. The readers fill a local object that reaches the caller only when
 * all of them have succeeded, so a bad file does not leave half its texts behind.
 */
#include "data/TutorialTexts.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "common/Enums.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace Velloran {
namespace {

using TutorialJson = nlohmann::json;

// The key must be present and hold an array; an empty array passes and gives an empty list.
engine::Status ReadLines(const TutorialJson& root, const char* key, std::vector<std::string>& out) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array())
        return engine::Status::Failure(fmt::format("'{}' must be a list of texts", key));
    std::vector<std::string> lines;
    for (const auto& line : *it) {
        // Every earlier entry was pushed, so the size of `lines` is this entry's index: a bad
        // third entry is reported as 2.
        if (!line.is_string())
            return engine::Status::Failure(fmt::format("'{}' entry {} is not a text", key, lines.size()));
        lines.push_back(line.get<std::string>());
    }
    out = std::move(lines);
    return {};
}

// `object.key` as a text; `where` names the object in the error.
engine::Status ReadText(const TutorialJson& object, const std::string& where, const char* key,
                        std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return engine::Status::Failure(fmt::format("'{}.{}' must be a text", where, key));
    out = it->get<std::string>();
    return {};
}

// One entry per obstacle, keyed by the mode's name, so a translator cannot put a line on the wrong
// overlay by moving it. A file without the section has no overlay words.
engine::Status ReadModes(const TutorialJson& root, TutorialTexts& out) {
    auto it = root.find("modes");
    if (it == root.end()) return {};
    if (!it->is_object()) return engine::Status::Failure("'modes' must be an object");
    if (auto s = ReadText(*it, "modes", "continue", out.modesContinue); !s) return s;
    // Entries are pushed in GameMode order whatever their order in the file, so `modes` can be
    // indexed by the mode's value. One missing mode fails the whole section.
    for (int m = 0; m < GAME_MODE_COUNT; ++m) {
        const std::string name(ToString(static_cast<GameMode>(m)));
        const std::string where = "modes." + name;
        auto mode = it->find(name);
        if (mode == it->end() || !mode->is_object())
            return engine::Status::Failure(fmt::format("'{}' must be an object", where));
        TutorialTexts::ModeText text;
        if (auto s = ReadText(*mode, where, "title", text.title); !s) return s;
        if (auto s = ReadText(*mode, where, "text", text.text); !s) return s;
        out.modes.push_back(std::move(text));
    }
    return {};
}

}  // namespace

engine::Status TutorialTexts::Parse(std::string_view json, TutorialTexts& out) {
    TutorialJson root = TutorialJson::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return engine::Status::Failure("the tutorial texts are not a JSON object");
    TutorialTexts texts;
    if (auto s = ReadLines(root, "instructions", texts.instructions); !s) return s;
    if (auto s = ReadLines(root, "story", texts.story); !s) return s;
    if (auto s = ReadModes(root, texts); !s) return s;
    out = std::move(texts);
    return {};
}

const TutorialTexts& TutorialTexts::Get() {
    // The initialiser runs once, on the first call; a failed load is therefore kept too and not
    // tried again.
    static const TutorialTexts texts = [] {
        TutorialTexts t;
        auto text = engine::Resources::LoadText(TUTORIAL_TEXTS_RESOURCE);
        engine::Status s = text ? Parse(text.Value(), t) : engine::Status::Failure(text.Error());
        // On failure `t` is still empty, because Parse writes to it only on success.
        if (!s) engine::Log::Error("tutorial texts: {}", s.Error());
        return t;
    }();
    return texts;
}

}  // namespace Velloran
