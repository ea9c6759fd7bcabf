// The typing text: after its delay the text is set whole and its visible characters (code points
// that leave ink, blanks not counted) appear one more every typing time / n.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TMPTypingText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {
namespace {

class TypingTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<testing_support::Harness>();
        auto* go = engine::GameObject::Create("typed", nullptr, false);
        text = go->AddComponent<engine::Text>();
        typing = go->AddComponent<TMPTypingText>();
    }
    std::unique_ptr<testing_support::Harness> harness;
    engine::Text* text = nullptr;
    TMPTypingText* typing = nullptr;
};

struct TypingCase {
    const char* name;
    const char* text;
    float time, delay;
    int visible;  // visible characters of the text
    // After these frames (60 a second) from Play, what shows.
    std::vector<std::pair<int, const char*>> shown;
};

// 0.1 s per character in every case: 6 frames.
const TypingCase TYPING_CASES[] = {
    {"ascii: blanks take no step",
     "Hi cat",
     0.5f,
     0.5f,
     5,
     {{29, ""},
      {30, ""},
      {35, ""},
      {36, "H"},
      {42, "Hi"},
      {48, "Hi c"},
      {54, "Hi ca"},
      {59, "Hi ca"},
      {60, "Hi cat"}}},
    {"cjk: one code point a step, full-width punctuation included",
     "猫咪，回家！",
     0.6f,
     0,
     6,
     {{0, ""}, {6, "猫"}, {12, "猫咪"}, {18, "猫咪，"}, {35, "猫咪，回家"}, {36, "猫咪，回家！"}}},
    {"mixed scripts and a multi-byte sign",
     "Go 回家 ✓",
     0.4f,
     0.25f,
     5,
     {{15, ""}, {21, "G"}, {27, "Go"}, {30, "Go 回"}, {39, "Go 回家 ✓"}}},
};

TEST_F(TypingTextTest, RevealsOneVisibleCharacterEveryTypingTimeOverN) {
    for (const auto& c : TYPING_CASES) {
        SCOPED_TRACE(c.name);
        typing->Play(c.text, c.time, c.delay);
        EXPECT_TRUE(text->gameObject().ActiveSelf()) << "Play shows the text";
        EXPECT_EQ(engine::Utf8::CountVisible(c.text), c.visible);
        int frame = 0;
        for (auto [at, shown] : c.shown) {
            harness->Frames(at - frame);
            frame = at;
            EXPECT_EQ(std::string(typing->Shown()), shown) << "frame " << at;
        }
        EXPECT_FALSE(typing->IsTyping());
        EXPECT_EQ(typing->VisibleCount(), c.visible);
        EXPECT_EQ(text->GetText(), c.text) << "the whole text is set at once, for its layout";
        text->gameObject().SetActive(false);
    }
}

// A time of 0 keeps the typing time it had (2 s at first); playing again starts over from nothing.
TEST_F(TypingTextTest, ATimeOfZeroKeepsTheTypingTimeAndPlayingAgainStartsOver) {
    typing->Play("abcd");  // 2 s: 0.5 s a character
    harness->Frames(30);
    EXPECT_EQ(std::string(typing->Shown()), "a");
    typing->Play("wxyz", 0.4f);
    EXPECT_EQ(std::string(typing->Shown()), "") << "cleared";
    harness->Frames(12);
    EXPECT_EQ(std::string(typing->Shown()), "wx");
    typing->Play("pq", 0, 0.5f);
    EXPECT_FLOAT_EQ(typing->typingTime, 0.4f);
    EXPECT_EQ(text->GetText(), "") << "nothing shows during the delay";
    harness->Frames(30 + 24);
    EXPECT_EQ(std::string(typing->Shown()), "pq");
}

// Lines break at blanks and between wide characters, never before closing punctuation, so a
// partly typed text keeps every line where the whole text puts it.
TEST(TypedTextLayout, BreaksAtBlanksAndBetweenWideCharactersButNotBeforeClosingPunctuation) {
    auto lines = [](std::string_view text, int wrap) {
        std::vector<std::string> out;
        for (const auto& l : engine::Fonts::LayOut(text, 100, wrap).Lines)
            out.emplace_back(text.substr(l.Begin, l.End - l.Begin));
        return out;
    };
    // Estimated widths without fonts: 55 px a Latin character, 100 a wide one, at 100 px.
    EXPECT_EQ(lines("one two three", 500), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(lines("one\ntwo", 0), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(lines("猫咪回家了", 300), (std::vector<std::string>{"猫咪回", "家了"}));
    EXPECT_EQ(lines("猫咪，回家", 200), (std::vector<std::string>{"猫", "咪，", "回家"}));
    EXPECT_EQ(lines("supercalifragilistic ok", 300),
              (std::vector<std::string>{"supercalifragilistic", "ok"}));
}

}  // namespace
}  // namespace Velloran::testing
