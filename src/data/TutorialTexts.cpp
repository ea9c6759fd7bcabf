#include "data/TutorialTexts.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace Velloran {
namespace {

using TutorialJson = nlohmann::json;

engine::Status ReadLines(const TutorialJson& root, const char* key, std::vector<std::string>& out) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_array())
        return engine::Status::Failure(fmt::format("'{}' must be a list of texts", key));
    std::vector<std::string> lines;
    for (const auto& line : *it) {
        if (!line.is_string())
            return engine::Status::Failure(fmt::format("'{}' entry {} is not a text", key, lines.size()));
        lines.push_back(line.get<std::string>());
    }
    out = std::move(lines);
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
    out = std::move(texts);
    return {};
}

const TutorialTexts& TutorialTexts::Get() {
    static const TutorialTexts texts = [] {
        TutorialTexts t;
        auto text = engine::Resources::LoadText(TUTORIAL_TEXTS_RESOURCE);
        engine::Status s = text ? Parse(text.Value(), t) : engine::Status::Failure(text.Error());
        if (!s) engine::Log::Error("tutorial texts: {}", s.Error());
        return t;
    }();
    return texts;
}

}  // namespace Velloran
