#pragma once

#include <string>
#include <vector>

#include "tests/shell/GameSceneFixture.h"

#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/ShellScenes.h"

namespace meta_test {

using shell_test::Json;

// The game scene of the shell's tests with the store page's opener answered by the test.
class MetaTest : public shell_test::GameSceneTest {
protected:
    void SetUp() override {
        engine::Device::OverrideUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        GameSceneTest::SetUp();
    }

    // A new run of the game scene, as after a restart of the app (the preferences and the
    // analytics record stay).
    void RestartApp() {
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
        testing_support::InstallFakeAnalytics(analytics);
        BuildScene();
    }

    // The popups on screen, as the automation driver's state reports them.
    Json Shell() { return Velloran::ShellStateJson(); }
    std::string Text(const engine::Weak<engine::Text>& text) { return text ? text->GetText() : "<none>"; }
    bool Active(const char* button) { return engine::Button::Find(button) != nullptr; }

    std::vector<std::string> opened;
};

}  // namespace meta_test
