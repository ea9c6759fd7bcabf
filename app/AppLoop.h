#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "app/Options.h"
#include "engine/platform/FramePacer.h"

namespace Velloran {

// One app loop for every backend: poll input, step the world, draw, present. The null backend and
// automation run at a fixed 1/60 s; the window backend follows the clock and holds the target
// frame rate on it (without vsync, which would run at the screen's 120 or 144 Hz).
class AppLoop {
public:
    static constexpr double FIXED_FRAME = 1.0 / 60.0;

    AppLoop();
    ~AppLoop();

    // Sets up the data folder, preferences, resources, backend and scenes. Non-zero: exit code.
    int Init(const Options& options);
    int Run();
    int RunAutomation(std::istream& in, std::ostream& out);
    // One frame of `delta` seconds: events, world, render.
    void Frame(double delta);
    void Shutdown();
    // The clock the window loop reads its frame times from and paces itself on (tests fake it).
    void SetClock(engine::FramePacer::Clock clock);

    const std::string& DataDir() const { return _dataDir; }
    // Writes a PNG of the current frame; returns an error text, empty on success.
    std::string Screenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Options _options;
    std::string _dataDir;
};

}  // namespace Velloran
