#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/clients/AdNetworkClient.h"

class AdsManager;

namespace testing_support {

class Harness;

// An ad network a test drives: every load is answered a frame later by the format's mode (fill,
// fail, or hold until the test answers), and the test raises what the ad on show does (opened,
// closed, reward, paid, click, failed to show). Callbacks run on the main thread, never inside the
// call that caused them, as the real client's do.
class FakeAdNetwork : public Korvex::Clients::IAdNetworkClient {
public:
    using AdFormat = Korvex::Clients::AdFormat;
    enum class Mode { Fill, Fail, Hold };

    struct Request {
        AdFormat Format;
        std::string UnitId;
        Korvex::Clients::AdCallbacks Callbacks;
        bool Loaded = false;
        bool Shown = false;
        bool Hidden = false;
        bool Destroyed = false;
        bool Answered = false;
        double Time = 0;  // unscaled time of the load
    };

    // How loads of a format are answered from now on (Fill at first).
    void SetMode(AdFormat format, Mode mode) { _modes[static_cast<std::size_t>(format)] = mode; }
    // Shown full-screen ads open a frame later by themselves (on at first).
    bool OpenOnShow = true;
    // Initialize answers a frame later (on at first); off: the test calls FinishInitialize.
    bool InitializeAtOnce = true;

    // Answers the latest held load of the format; false when none is waiting.
    bool Answer(AdFormat format, bool fill, int errorCode = 3);
    void FinishInitialize();

    // What the live ad of the format does (the latest one not destroyed); false without one.
    bool Open(AdFormat format);
    bool Close(AdFormat format);
    bool Reward();
    bool Pay(AdFormat format, std::int64_t micros, std::string currency = "USD");
    bool Click(AdFormat format);
    bool FailShow(AdFormat format, int errorCode = 1);
    bool LeaveApplication(AdFormat format);

    // Loads asked for, in order (destroyed ones stay listed).
    const std::vector<std::shared_ptr<Request>>& Requests() const { return _requests; }
    int Loads(AdFormat format) const;
    Request* Live(AdFormat format) const;
    std::vector<std::string> TestDevices;
    int Initializations = 0;

    void SetTestDeviceIds(const std::vector<std::string>& ids) override { TestDevices = ids; }
    void Initialize(std::function<void(const std::vector<Korvex::Clients::AdapterStatus>&)> done) override;
    std::unique_ptr<Korvex::Clients::IAd> Load(AdFormat format, const std::string& unitId,
                                               Korvex::Clients::AdCallbacks callbacks) override;

private:
    void Deliver(const std::shared_ptr<Request>& request, bool fill, int errorCode);
    std::array<Mode, 5> _modes{Mode::Fill, Mode::Fill, Mode::Fill, Mode::Fill, Mode::Fill};
    std::vector<std::shared_ptr<Request>> _requests;
    std::function<void(const std::vector<Korvex::Clients::AdapterStatus>&)> _pendingInit;
};

// Puts a fake network in the ad client holder (until the next World::Reset) and returns it.
FakeAdNetwork& InstallFakeAdNetwork();

// One call for tests that need a rewarded video to offer: the fake network in the holder, an ad
// policy with the admob wrapper (a minimal SDK object when no kernel exists yet), and frames run
// until a rewarded video is ready. Watching it (FakeAdNetwork::Reward, then Close) pays. Call it
// before the SDK's first frames: a wrapper that has started keeps the network it started with.
FakeAdNetwork& MakeRewardedVideoReady(Harness& harness);

}  // namespace testing_support
