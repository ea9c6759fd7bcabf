#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/automation/Commands.h"
#include "engine/io/Resources.h"
#include "engine/platform/Device.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "sdk/clients/AdNetworkClient.h"
#include "sdk/clients/HouseAds.h"
#include "tests/support/Harness.h"

namespace house_ads_test {

using namespace Korvex::Clients;

// Writes every callback of an ad into a shared list, as "<name>" or "<name>:<detail>".
inline AdCallbacks Recorder(std::vector<std::string>& log) {
    AdCallbacks c;
    c.OnLoaded = [&log] { log.push_back("loaded"); };
    c.OnFailedToLoad = [&log](const AdError& e) { log.push_back("failed:" + std::to_string(e.Code)); };
    c.OnOpened = [&log] { log.push_back("opened"); };
    c.OnClosed = [&log] { log.push_back("closed"); };
    c.OnFailedToShow = [&log](const AdError& e) { log.push_back("show_failed:" + std::to_string(e.Code)); };
    c.OnUserEarnedReward = [&log] { log.push_back("reward"); };
    c.OnPaid = [&log](const AdValue& v) {
        log.push_back("paid:" + std::to_string(v.ValueMicros) + v.CurrencyCode);
    };
    c.OnClicked = [&log] { log.push_back("clicked"); };
    return c;
}

// A fresh world with the shipped house settings (the test sets latency and fill), the built art,
// a device online and automation events recorded.
class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Screen::SetSize(540, 960);
        engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
        engine::automation::SetRecording(true);
        engine::automation::TakeEvents();
        Client = MakeAdNetworkClient();
    }
    void TearDown() override {
        Client.reset();
        engine::automation::SetRecording(false);
        engine::Device::ClearOverrides();
        engine::Sprite::ClearCache();
    }

    void Use(double fill, double latency) {
        HouseAds::SetFillRate(fill);
        HouseAds::SetLatency(latency);
    }
    std::unique_ptr<IAd> Load(AdFormat format) { return Client->Load(format, "house-unit", Recorder(Log)); }
    // Loads with no latency and runs the frame that delivers it.
    std::unique_ptr<IAd> Loaded(AdFormat format) {
        Use(1, 0);
        auto ad = Load(format);
        H.Frames(1);
        return ad;
    }
    static bool Press(const char* name) {
        auto* b = engine::Button::Find(name);
        return b && b->Press().Ok();
    }
    // The "event" members of the recorded `ad` events, in order.
    static std::vector<std::string> AdEvents() {
        std::vector<std::string> out;
        for (const auto& e : engine::automation::TakeEvents())
            if (e.value("kind", "") == "ad")
                out.push_back(e.value("format", "") + ":" + e.value("event", ""));
        return out;
    }

    testing_support::Harness H;
    std::unique_ptr<IAdNetworkClient> Client;
    std::vector<std::string> Log;
};

}  // namespace house_ads_test
