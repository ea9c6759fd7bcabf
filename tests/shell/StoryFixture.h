#pragma once

#include <string>

#include "tests/shell/GameSceneFixture.h"

#include "core/GameStory.h"
#include "core/StoryState.h"
#include "data/TutorialTexts.h"

namespace shell_test {

// Level 0 as shipped (after the story's two moves the player finishes it with 3 -> 0 and 4 -> 0),
// then the core fixture's levels.
constexpr const char* STORY_LEVELS = VELLORAN_TEST_DATA_DIR "/story/levels.json";
constexpr const char* STORY_CHALLENGE = VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json";

class StoryTest : public GameSceneTest {
protected:
    int FirstLevel() const override { return 0; }
    void AfterScene() override {
        auto status = Velloran::SetLevelFiles(STORY_LEVELS, STORY_CHALLENGE);
        ASSERT_TRUE(status.Ok()) << status.Error();
        _continued = Velloran::GameStory::OnStoryContinue.Subscribe([this] { ++continues; });
        _won = Velloran::GameMgr::OnLevelUp.Subscribe([this](int level) {
            if (level == 0) ++zeroWins;
        });
    }

    // Level 0 again from its first frame, so the story's times count from here.
    void StartStory() {
        analytics->Events.clear();
        Cmd({{"cmd", "goto_level"}, {"level", 0}});
        continues = 0;
    }
    Json Story() { return State()["hint"]["story"]; }
    std::string Text(int i) { return Story()["texts"][static_cast<std::size_t>(i)].get<std::string>(); }
    const std::string& Line(std::size_t i) { return Velloran::TutorialTexts::Get().story.at(i); }
    int Logged(const char* name, const char* placement) {
        int n = 0;
        for (const auto* e : analytics->Named(name))
            if (auto p = e->Value("placement"); p && std::get<std::string>(*p) == placement) ++n;
        return n;
    }
    Json Cmd(const Json& command) {
        return (*engine::automation::Find(command.at("cmd").get<std::string>()))(command);
    }
    // Runs until the story's moves have been made and their cats have landed.
    void PastTheStorysMoves() {
        StartStory();
        harness->Frames(5 * 60);
        ASSERT_EQ(continues, 1);
        ASSERT_EQ(Mgr().ShowingPopupCount(), 0) << "the board is the player's again";
    }

    int continues = 0;
    int zeroWins = 0;

private:
    engine::Subscription _continued, _won;
};

}  // namespace shell_test
