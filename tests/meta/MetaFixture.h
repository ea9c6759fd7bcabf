#pragma once

#include <string>

#include "tests/shell/GameSceneFixture.h"

#include "core/Progress.h"
#include "engine/core/Time.h"

namespace meta_test {

using shell_test::Json;

// Counts the shown coins as the data manager does in the game.
class CoinTicker : public engine::Component {
public:
    void Update() override { Velloran::Progress::Player().TickCoin(engine::Time::DeltaTime()); }
};

// The game scene with its HUD and popups on the board's fixture levels. Level 7 there is
// [0,0,1,1] [1,1] [0,0] [] (capacity 4): tapping branch 0 then 1 completes branch 1 with four cats.
class MetaTest : public shell_test::GameSceneTest {
protected:
    static constexpr int FOUR_CAT_LEVEL = 7;

    int FirstLevel() const override { return FOUR_CAT_LEVEL; }
    void AfterScene() override { engine::GameObject::Create("CoinTicker")->AddComponent<CoinTicker>(); }

    Json Cmd(const Json& command) {
        return (*engine::automation::Find(command.at("cmd").get<std::string>()))(command);
    }
    // The shell's part of the automation state (displayCoin, notice, popups).
    Json ShellState() { return Velloran::ShellStateJson(); }
    double Now() const { return engine::Time::TimeSinceStart(); }
};

}  // namespace meta_test
