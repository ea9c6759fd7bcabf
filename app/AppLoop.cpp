#include "app/AppLoop.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AnalyticsOptions.h"
#include "app/AutomationDriver.h"
#include "app/Autoplay.h"
#include "app/Showcase.h"
#include "core/BoardCommands.h"
#include "core/GameScene.h"
#include "data/Content.h"
#include "data/DataCommands.h"
#include "data/DataMgr.h"
#include "data/JsonDataService.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Commands.h"
#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/Milestones.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/Tasks.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "sdk/ads/AdsCommands.h"
#include "sdk/analytics/PlatformClients.h"
#include "sdk/clients/HouseAds.h"
#include "sdk/kernel/SdkCommands.h"
#include "sdk/remote_config/RemoteValues.h"
#include "shell/BoosterHud.h"
#include "shell/SDKManager.h"
#include "shell/ShellScenes.h"

#ifndef VELLORAN_ASSET_DIR
#define VELLORAN_ASSET_DIR "assets"
#endif
#ifndef VELLORAN_CONTENT_DIR
#define VELLORAN_CONTENT_DIR "content"
#endif

namespace Velloran {

namespace fs = std::filesystem;

struct AppLoop::Impl {
    std::unique_ptr<engine::Backend> backend;
    long frames = 0;
    engine::FramePacer::Clock clock = engine::FramePacer::SteadyClock();
};

AppLoop::AppLoop() : _impl(std::make_unique<Impl>()) {}
AppLoop::~AppLoop() = default;

namespace {

// The platform's persistent data folder unless the command line names one.
std::string ResolveDataDir(const std::string& given) {
    if (!given.empty()) return given;
    if (char* pref = SDL_GetPrefPath("Velloran", "Velloran")) {
        std::string path = pref;
        SDL_free(pref);
        return path;
    }
    return (fs::current_path() / "velloran-data").string();
}

// Built content lives next to the build; an installed game would find it beside the executable.
fs::path FindRoot(const char* envName, const char* builtIn) {
    if (const char* env = std::getenv(envName); env && *env) return env;
    return builtIn;
}

// Game time the start may take before the start-up report gives up (a load that failed waits forever).
constexpr double STARTUP_REPORT_LIMIT = 120;

// One line: the steady-clock milliseconds of each moment the start reached.
void PrintStartupReport(std::ostream& out) {
    std::string line = "{";
    for (const char* name : {"main", "content", "levels", "frame"}) {
        auto at = engine::Milestones::At(name);
        line += fmt::format("{}\"{}\":{}", line.size() > 1 ? "," : "", name,
                            at ? fmt::format("{:.3f}", *at) : std::string("null"));
    }
    out << line << "}" << std::endl;
}

// URLs stay as given; a file is made absolute, so nothing later depends on the working folder.
std::string RemoteConfigLocation(const std::string& given) {
    if (given.empty() || given.rfind("http://", 0) == 0 || given.rfind("https://", 0) == 0) return given;
    std::error_code ec;
    auto absolute = fs::absolute(given, ec);
    return ec ? given : absolute.string();
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

engine::BackendKind ToEngine(BackendKind k) {
    switch (k) {
        case BackendKind::Window:
            return engine::BackendKind::Window;
        case BackendKind::Offscreen:
            return engine::BackendKind::Offscreen;
        case BackendKind::Null:
            break;
    }
    return engine::BackendKind::Null;
}

}  // namespace

int AppLoop::Init(const Options& options) {
    _options = options;
    _dataDir = ResolveDataDir(options.DataDir);
    std::error_code ec;
    fs::create_directories(_dataDir, ec);
    if (ec || !fs::is_directory(_dataDir)) {
        std::cerr << "velloran: cannot use data folder '" << _dataDir
                  << "': " << (ec ? ec.message() : "not a folder") << "\n";
        return 2;
    }
    // Writes that a kill cut short leave their temporaries behind; nothing of ours writes yet.
    for (const char* name : {engine::Preferences::FILE_NAME, DataMgr::SAVE_FILE})
        engine::RemoveStaleTemporaries(fs::path(_dataDir) / name);
    if (auto s = engine::Preferences::Open(_dataDir); !s) engine::Log::Error("{}", s.Error());
    engine::Resources::SetAssetRoot(FindRoot("VELLORAN_ASSETS", VELLORAN_ASSET_DIR));
    engine::Resources::SetContentRoot(FindRoot("VELLORAN_CONTENT", VELLORAN_CONTENT_DIR));
    engine::Random::Seed(options.Seed ? *options.Seed
                                      : static_cast<std::uint32_t>(
                                            std::chrono::steady_clock::now().time_since_epoch().count()));

    BackendKind kind = options.Backend;
    if (kind == BackendKind::Window && !options.BackendGiven && !HasDisplay()) {
        kind = BackendKind::Offscreen;
        // Without a display, let the solver play a few levels and leave a picture of the last frame.
        if (!_options.Frames && !_options.Seconds && !_options.Automation && !_options.Autoplay &&
            !_options.Demo)
            _options.Autoplay = 3;
        if (_options.Demo && !_options.Frames && !_options.Seconds) _options.Seconds = 10;
        if (_options.Screenshot.empty() && !_options.Automation)
            _options.Screenshot = (fs::path(_dataDir) / "last-frame.png").string();
        std::cerr << "velloran: no display available, using the offscreen backend"
                  << (_options.Screenshot.empty() ? "" : " (picture: " + _options.Screenshot + ")") << "\n";
    }
    engine::BackendOptions bo;
    bo.Aspect = options.Aspect;
    bo.VSync = false;  // the loop holds the target frame rate itself
    auto backend = engine::CreateBackend(ToEngine(kind), bo);
    if (!backend && kind == BackendKind::Window && !options.BackendGiven) {
        std::cerr << "velloran: " << backend.Error() << "; using the offscreen backend\n";
        kind = BackendKind::Offscreen;
        backend = engine::CreateBackend(ToEngine(kind), bo);
    }
    if (!backend) {
        std::cerr << "velloran: " << backend.Error() << "\n";
        return 2;
    }
    _impl->backend = std::move(backend).Value();
    _options.Backend = kind;
    engine::Audio::Init(kind != BackendKind::Null);

    RegisterBuiltinCommands(
        {[this] { Frame(FIXED_FRAME); }, [this](const std::string& p) { return Screenshot(p); }});
    // Time only moves with `advance` there: the wall clock (fetch times, throttling) moves with it.
    if (options.Automation) engine::DateSource::FollowFrames(true);

    auto& world = engine::World::Get();
    if (options.Demo) {
        world.RegisterScene(0, "Showcase", BuildShowcase);
        world.LoadSceneImmediate(0);
        return 0;
    }

    // Level files from the command line are outside input: check them before anything starts.
    if (!options.LevelsFile.empty() || !options.ChallengeLevelsFile.empty()) {
        if (auto s = SetLevelFiles(options.LevelsFile, options.ChallengeLevelsFile); !s) {
            std::cerr << "velloran: " << s.Error() << "\n";
            return 2;
        }
    }
    JsonDataService::SetPersistentDataPath(_dataDir);
    RegisterDataManagerTemplate();
    RegisterBoardTemplates();
    RegisterBoardCommands();
    RegisterDataCommands();
    RegisterSdkCommands();
    RegisterShopCommands();
    RegisterAdsCommands(
        [](const std::string& placement) { return SDKManager::Instance()->ShowInterstitial(placement); });
    // A document named on the command line is outside input: the client fetches it like any
    // other, and one that cannot be read or parsed takes the failure path (the game plays on).
    RemoteValues::UseSource(RemoteConfigLocation(options.RemoteConfig));
    // The analytics clients, made on first use: the outbox beside the saves, the collector and the
    // other options of the command line.
    PlatformClients::UseOptions(AnalyticsClientOptionsFor(options, _dataDir));
    // The house-ads network: the command line's fill rate and latency over ads.json's, and a
    // device without internet when asked.
    Korvex::Clients::HouseAds::RegisterCommands();
    if (options.AdsFill) Korvex::Clients::HouseAds::SetFillRate(*options.AdsFill);
    if (options.AdsLatency) Korvex::Clients::HouseAds::SetLatency(*options.AdsLatency);
    if (options.Offline) engine::Device::OverrideReachability(engine::Device::Reachability::NotReachable);
    // The shell's view (scene, popups, boot) joins the board's in one "state" reply.
    if (const auto* board = engine::automation::Find("state")) {
        engine::automation::Register("state", [boardState = *board](const engine::automation::Json& c) {
            auto state = boardState(c);
            auto shell = ShellStateJson();
            for (auto& [k, v] : shell.items()) state[k] = v;
            return state;
        });
    }
    if (options.MinLoadingTime) Boot::SetMinLoadingTime(*options.MinLoadingTime);
    // The boot scene reads the progress and both level lists, then fades into the game.
    RegisterShellScenes();
    world.LoadSceneImmediate(0);
    return 0;
}

void AppLoop::Frame(double delta) {
    auto& b = *_impl->backend;
    b.PollEvents();
    engine::World::Get().Step(delta);
    b.Render();
    b.Present();
    ++_impl->frames;
    // Headless frames run far faster than real time. Letting worker jobs (loads, saves) finish
    // before the next frame keeps such runs deterministic: a result always arrives one frame later.
    if (_options.Backend != BackendKind::Window || _options.Automation) engine::Tasks::WaitAll();
}

int AppLoop::Run() {
    if (_options.Autoplay) {
        Autoplayer player([this] { Frame(FIXED_FRAME); }, AutoplaySettingsFor(_options), &std::cout);
        AutoplayReport report = player.Play(*_options.Autoplay);
        if (!report.Failure.empty()) std::cerr << "velloran: autoplay: " << report.Failure << "\n";
        if (!_options.Screenshot.empty())
            if (auto err = Screenshot(_options.Screenshot); !err.empty())
                std::cerr << "velloran: " << err << "\n";
        return report.ExitCode;
    }
    auto& world = engine::World::Get();
    bool realTime = _options.Backend == BackendKind::Window;
    const auto& clock = _impl->clock;
    engine::FramePacer pacer(clock);
    double last = clock.Now();
    while (!world.QuitRequested()) {
        if (_options.Frames && _impl->frames >= *_options.Frames) break;
        if (_options.Seconds && engine::Time::TimeSinceStart() >= *_options.Seconds - 1e-9) break;
        double dt = FIXED_FRAME;
        if (realTime) {
            double now = clock.Now();
            // A long stall (a dragged window, a debugger) must not become one giant step.
            dt = std::min(0.1, now - last);
            last = now;
            if (dt <= 0) dt = FIXED_FRAME;
        }
        Frame(dt);
        if (_options.StartupReport) {
            if (LevelOnScreen()) {
                engine::Milestones::Mark("frame");
                PrintStartupReport(std::cout);
                break;
            }
            if (engine::Time::TimeSinceStart() >= STARTUP_REPORT_LIMIT) {
                std::cerr << "velloran: the game showed no level within " << STARTUP_REPORT_LIMIT
                          << " s of game time\n";
                return 1;
            }
        }
        if (realTime) pacer.Wait(engine::TargetFrameRate());
    }
    if (!_options.Screenshot.empty()) {
        if (auto err = Screenshot(_options.Screenshot); !err.empty()) {
            std::cerr << "velloran: " << err << "\n";
            return 1;
        }
    }
    return 0;
}

void AppLoop::SetClock(engine::FramePacer::Clock clock) {
    _impl->clock = std::move(clock);
}

int AppLoop::RunAutomation(std::istream& in, std::ostream& out) {
    return AutomationDriver::Run(in, out);
}

std::string AppLoop::Screenshot(const std::string& path) {
    if (auto s = _impl->backend->SaveScreenshot(path); !s) return s.Error();
    return {};
}

void AppLoop::Shutdown() {
    engine::World::Get().BroadcastQuit();
    // The analytics clients write what the last moments sent (the quit's own events included)
    // to their outbox and stop, while everything they use is still there.
    PlatformClients::Reset();
    if (auto s = engine::Preferences::Save(); !s) engine::Log::Error("{}", s.Error());
    // Let pending writes (saves) finish and deliver before the workers go.
    engine::Tasks::WaitAll();
    engine::Tasks::DeliverCompleted();
    engine::Tasks::Shutdown();
    engine::Audio::Shutdown();
    _impl->backend.reset();
}

}  // namespace Velloran
