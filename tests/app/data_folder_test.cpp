// What the app does with its data folder at start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/AppLoop.h"
#include "app/Options.h"
#include "core/LevelFiles.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using namespace Velloran;

namespace {

// Saves and preference writes killed half way leave their temporaries; the next start clears
// them, and leaves every other file of the folder alone.
TEST(DataFolder, StartRemovesTheTemporariesThatKilledWritesLeft) {
    testing_support::Harness harness;
    testing_support::TempFolder dir("velloran-data-folder");
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    std::string dead = std::to_string(child);
    const std::vector<std::string> stale = {"user.data.tmp-" + dead + "-0", "user.data.tmp-" + dead + "-9",
                                            "prefs.json.tmp-" + dead + "-2"};
    const std::vector<std::string> others = {"notes.txt.tmp-" + dead + "-0",
                                             "user.data.unreadable-20240506-120000", "user.data.tmp-" + dead};
    for (auto& name : stale) std::ofstream(dir / name) << "{\"Coin\":";
    for (auto& name : others) std::ofstream(dir / name) << "keep";

    Options o;
    o.Backend = BackendKind::Null;
    o.BackendGiven = true;
    o.DataDir = dir.Path().string();
    o.Seed = 3;
    o.MinLoadingTime = 0;
    AppLoop loop;
    ASSERT_EQ(loop.Init(o), 0);
    auto names = dir.Names();
    for (auto& name : stale) EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    for (auto& name : others) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    loop.Shutdown();
    LevelFiles::Clear();
}

}  // namespace
