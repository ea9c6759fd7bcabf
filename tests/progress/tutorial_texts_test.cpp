/*
 * Checks how the tutorial's JSON is turned into texts: lessons, story lines and one overlay entry
 * for each obstacle mode. The first test parses the file the game ships, and the others feed short
 * texts to the same Parse call. Parse reports its outcome as a status and fills the caller's
 * object only on success. A failed parse therefore leaves the earlier texts in place, with an
 * error that names the faulty member.
 */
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
    // One overlay text per obstacle mode, in mode order, and the hint under them.
    ASSERT_EQ(texts.modes.size(), 5u);
    for (const auto& mode : texts.modes) {
        EXPECT_FALSE(mode.title.empty());
        EXPECT_FALSE(mode.text.empty());
    }
    EXPECT_NE(texts.modes[0].title.find("Bomb"), std::string::npos);  // Boom comes first
    EXPECT_FALSE(texts.modesContinue.empty());
}

TEST(TutorialTexts, ModeTextsAreReadByTheModesName) {
    const char* json = R"({"instructions": [], "story": [], "modes": {"continue": "Tap",
        "Clock": {"title": "c", "text": "4"}, "Ice": {"title": "i", "text": "3"},
        "Prison": {"title": "p", "text": "2"}, "Cage": {"title": "k", "text": "1"},
        "Boom": {"title": "b", "text": "0"}}})";
    TutorialTexts texts;
    ASSERT_TRUE(TutorialTexts::Parse(json, texts).Ok());
    ASSERT_EQ(texts.modes.size(), 5u);
    // The JSON lists the modes in reverse, and each text holds the index where it belongs. Clock
    // comes first in the file but must land at 4, so reading by position would fail.
    for (std::size_t m = 0; m < texts.modes.size(); ++m) EXPECT_EQ(texts.modes[m].text, std::to_string(m));
    EXPECT_EQ(texts.modes[1].title, "k");
    EXPECT_EQ(texts.modesContinue, "Tap");
    // A file without the section reads, with no overlay words.
    ASSERT_TRUE(TutorialTexts::Parse(R"({"instructions": [], "story": []})", texts).Ok());
    // The object still held five modes from the parse above, so this also shows that a new parse
    // replaces old entries.
    EXPECT_TRUE(texts.modes.empty());
}

TEST(TutorialTexts, MalformedFilesAreRefusedAndKeepWhatWasThere) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Checks run in a fixed order: the continue text first, then the modes from Boom onwards. A
    // file with only a valid Boom therefore fails at Cage.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"story": []})", "'instructions'"},
        {R"({"instructions": ["a"], "story": "one line"})", "'story'"},
        {R"({"instructions": ["a", 2], "story": []})", "'instructions' entry 1"},
        {R"({"instructions": [], "story": [], "modes": []})", "'modes' must be an object"},
        {R"({"instructions": [], "story": [], "modes": {"Boom": {"title": "b", "text": "t"}}})",
         "'modes.continue'"},
        {R"({"instructions": [], "story": [], "modes": {"continue": "c", "Boom": {"title": "b", "text": "t"}}})",
         "'modes.Cage' must be an object"},
        {R"({"instructions": [], "story": [], "modes": {"continue": "c", "Boom": {"title": 1, "text": "t"}}})",
         "'modes.Boom.title'"},
    };
    for (const auto& c : cases) {
        TutorialTexts texts;
        // The entry makes a partial write visible, even where the fault comes after a valid, empty
        // story.
        texts.story = {"kept"};
        engine::Status s = TutorialTexts::Parse(c.json, texts);
        ASSERT_FALSE(s.Ok()) << c.json;
        EXPECT_NE(s.Error().find(c.error), std::string::npos) << s.Error();
        EXPECT_EQ(texts.story, std::vector<std::string>{"kept"});
    }
}

}  // namespace
