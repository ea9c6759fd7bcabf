// A remote-values document named on the command line is outside input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppLoop.h"
#include "app/Options.h"
#include "core/LevelFiles.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using namespace Velloran;

namespace {

// Each case is a complete launch: write the document, run the app for a fixed number of frames,
// then check the fetch status, the value in force, the scene and the error log. Where the document
// is unusable the value is 21; the good one replaces it with 25.
TEST(RemoteConfigOption, ADocumentThatCannotBeUsedTakesTheFailurePathAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        // An absent file and an empty one are separate cases, hence the optional.
        std::optional<std::string> text;  // none: the file is not there
        ConfigFetchStatus status;
        int showRateAt;
    } cases[] = {
        {"good", R"({"show_rate_at_level": 25})", ConfigFetchStatus::Fetched, 25},
        {"missing", std::nullopt, ConfigFetchStatus::FetchedFail, 21},
        {"not JSON", R"({"show_rate_at_level": 25)", ConfigFetchStatus::FetchedFail, 21},
        {"not an object", R"([{"show_rate_at_level": 25}])", ConfigFetchStatus::FetchedFail, 21},
        {"empty", "", ConfigFetchStatus::FetchedFail, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Harness and folder are created anew in each round, so preferences and fetched values
        // written for one case are not found on disk by the next.
        testing_support::Harness harness;
        testing_support::TempFolder dir("velloran-remote-option");
        auto document = dir / "remote.json";
        if (c.text) std::ofstream(document) << *c.text;
        // A later launch: no intro before the game scene.
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json") << R"({"isFirst":1})";
        std::vector<std::string> errors;
        engine::Log::SetListener([&](engine::Log::Level level, std::string_view line) {
            // The line arrives as a view, so it is copied into the vector to be read after the
            // run.
            if (level == engine::Log::Level::Error) errors.emplace_back(line);
        });

        Options o;
        o.Backend = BackendKind::Null;
        o.BackendGiven = true;
        o.DataDir = (dir / "data").string();
        o.Seed = 3;
        o.MinLoadingTime = 0;
        // Makes Run return by itself after 240 frames, which must be enough for the boot to reach
        // the game.
        o.Frames = 240;
        o.RemoteConfig = document.string();
        AppLoop loop;
        ASSERT_EQ(loop.Init(o), 0);
        EXPECT_EQ(loop.Run(), 0);

        EXPECT_EQ(SharedRemoteConfigController::FetchStatus, c.status);
        EXPECT_EQ(RemoteConfigHelper::GetValueInt(std::string_view("show_rate_at_level")), c.showRateAt);
        EXPECT_EQ(engine::World::Get().ActiveScene().Name(), "Game");
        int named = 0;
        // Counts the errors that name this document: exactly one for a failed fetch, none for a
        // good one. Other errors are not counted.
        for (const auto& e : errors)
            if (e.find("Remote configuration could not be fetched from " + document.string()) !=
                std::string::npos)
                ++named;
        EXPECT_EQ(named, c.status == ConfigFetchStatus::Fetched ? 0 : 1);
        // The listener refers to the vector of this round, so it is removed before the vector goes
        // out of scope.
        engine::Log::SetListener(nullptr);
        loop.Shutdown();
        LevelFiles::Clear();
    }
}

}  // namespace
