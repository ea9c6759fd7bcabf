#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/TutorialTexts.h"

using Velloran::TutorialTexts;

namespace {

TEST(TutorialTexts, ShippedFileHasEveryLessonAndStoryLine) {
    std::ifstream file(VELLORAN_SOURCE_DIR "/assets/data/tutorial.json");
    std::stringstream text;
    text << file.rdbuf();
    TutorialTexts texts;
    ASSERT_TRUE(TutorialTexts::Parse(text.str(), texts).Ok());
    EXPECT_EQ(texts.instructions.size(), 5u);
    EXPECT_EQ(texts.story.size(), 4u);
    for (const auto& line : texts.instructions) EXPECT_FALSE(line.empty());
}

TEST(TutorialTexts, MalformedFilesAreRefusedAndKeepWhatWasThere) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"story": []})", "'instructions'"},
        {R"({"instructions": ["a"], "story": "one line"})", "'story'"},
        {R"({"instructions": ["a", 2], "story": []})", "'instructions' entry 1"},
    };
    for (const auto& c : cases) {
        TutorialTexts texts;
        texts.story = {"kept"};
        engine::Status s = TutorialTexts::Parse(c.json, texts);
        ASSERT_FALSE(s.Ok()) << c.json;
        EXPECT_NE(s.Error().find(c.error), std::string::npos) << s.Error();
        EXPECT_EQ(texts.story, std::vector<std::string>{"kept"});
    }
}

}  // namespace
