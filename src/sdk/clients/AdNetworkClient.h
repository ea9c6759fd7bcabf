#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvex::Clients {

// The ad mediation platform client behind the SDK's ad network wrapper. On the desktop it is a
// house-ads network of our own that serves the game's cross-promotion creatives and shows them on
// screen, over everything else; a mobile build can put a vendor's mediation SDK behind the same
// interface. Main thread only: every callback runs on the main thread, never inside the call that
// caused it (as the vendors' main-thread executors deliver them).

enum class AdFormat { Banner, Interstitial, AppOpen, Rewarded, NativeBanner };
const char* AdFormatName(AdFormat format);

struct AdError {
    int Code = 0;
    std::string Message;
};

// A paid impression, as mediation SDKs report it.
enum class AdPrecision { Unknown, Estimated, PublisherProvided, Precise };
const char* AdPrecisionName(AdPrecision precision);
struct AdValue {
    std::int64_t ValueMicros = 0;
    AdPrecision Precision = AdPrecision::Unknown;
    std::string CurrencyCode;
};

// What a loaded or failed ad reports. Unset callbacks are skipped.
struct AdCallbacks {
    std::function<void()> OnLoaded;
    std::function<void(const AdError&)> OnFailedToLoad;
    std::function<void()> OnOpened;  // full screen content shown (banner: its page opened)
    std::function<void()> OnClosed;  // full screen content dismissed
    std::function<void(const AdError&)> OnFailedToShow;
    std::function<void()> OnUserEarnedReward;    // rewarded only; before OnClosed
    std::function<void(const AdValue&)> OnPaid;  // a paid impression
    std::function<void()> OnClicked;
    std::function<void()> OnLeftApplication;
};

// One ad object. Destroying it removes whatever it shows and silences its callbacks.
class IAd {
public:
    virtual ~IAd() = default;
    virtual AdFormat Format() const = 0;
    virtual bool IsLoaded() const = 0;
    // The name of the mediation adapter that filled it, and the response id (after OnLoaded).
    virtual std::string AdapterName() const = 0;
    virtual std::string ResponseId() const = 0;
    // Full-screen formats: show once loaded. Banners: show or hide the loaded view.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Banners: height of the view in screen pixels (0 until loaded).
    virtual float HeightPixels() const = 0;
};

struct AdapterStatus {
    std::string Name;
    bool Ready = false;
    std::string Description;
};

class IAdNetworkClient {
public:
    virtual ~IAdNetworkClient() = default;

    virtual void SetTestDeviceIds(const std::vector<std::string>& ids) = 0;
    // `done` receives the adapters' states when the network has initialised.
    virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
    // Starts loading an ad of `format` for `unitId`; its callbacks report the outcome later.
    virtual std::unique_ptr<IAd> Load(AdFormat format, const std::string& unitId, AdCallbacks callbacks) = 0;
};

// The house-ads network (its settings and click destinations: sdk/clients/HouseAds.h). Its ads
// show on screen as they would on a phone; loads, countdowns and closing delays run on real time
// with the frames. A banner shows itself once loaded unless hidden first, as vendors' banner views
// do; a native banner waits for Show().
std::unique_ptr<IAdNetworkClient> MakeAdNetworkClient();

}  // namespace Korvex::Clients
