#pragma once

#include <string>
#include <vector>

#include "tests/meta/MetaFixture.h"
#include "tests/support/FakeAdNetwork.h"

#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"

namespace meta_test {

// The economy's game scene with the store page's opener answered by the test, and a restart of
// the app.
class PopupTest : public MetaTest {
protected:
    void BeforeScene() override {
        engine::Device::OverrideUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    // A new run of the game scene, as after a restart of the app: the preferences, the progress and
    // the analytics record stay.
    void RestartApp() {
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
        testing_support::InstallFakeAnalytics(analytics);
        Velloran::BuildGameScene();
        Velloran::BuildGameHud();
        AfterScene();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    // A rewarded video ready through the real ad policy over the fake network.
    void MakeVideoReady() { network = &testing_support::MakeRewardedVideoReady(*harness); }
    // Watches the video the last press asked for to its end (paid) or closes it early, then lets
    // the policy load the next one.
    void Watch(bool toTheEnd = true) {
        using F = Korvex::Clients::AdFormat;
        harness->Frames(2);
        ASSERT_TRUE(network->Live(F::Rewarded));
        if (toTheEnd) {
            ASSERT_TRUE(network->Reward());
        }
        ASSERT_TRUE(network->Close(F::Rewarded));
        harness->Seconds(2);
    }
    // The rewarded videos' analytics: the placement and every parameter as text.
    std::vector<std::string> RewardedPlacements() {
        std::vector<std::string> out;
        for (const auto* e : analytics->Named("video_rewarded"))
            if (auto v = e->Value("placement")) out.push_back(std::get<std::string>(*v));
        return out;
    }

    std::string Text(const engine::Weak<engine::Text>& text) { return text ? text->GetText() : "<none>"; }
    bool Active(const char* button) { return engine::Button::Find(button) != nullptr; }

    std::vector<std::string> opened;
    testing_support::FakeAdNetwork* network = nullptr;
};

}  // namespace meta_test
