// Automation lines on arbitrary text, against a game scene built afresh for every input: each line
// gets one reply, a JSON object with "ok" (and an "error" text when it is false), whatever it holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzContent.h"
#include "app/AutomationDriver.h"
#include "core/BoardCommands.h"
#include "core/GameScene.h"
#include "core/Progress.h"
#include "data/DataCommands.h"
#include "data/JsonDataService.h"
#include "engine/automation/Commands.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"

namespace {

// Frames one input may run, so an "advance" of a day costs no more than two seconds of game time.
constexpr int FRAME_BUDGET = 120;
int g_framesLeft = 0;

void SetUpOnce() {
    static std::unique_ptr<Velloran::PlayerDataSO> player;
    if (player) return;
    fuzz_support::Quiet();
    static fuzz_support::NoSyncFileSystem ops;
    static engine::ScopedFileSystemOps useOps(ops);
    Velloran::JsonDataService::SetPersistentDataPath(fuzz_support::RunFolder("automation"));
    engine::Preferences::OpenInMemory();
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    engine::Screen::SetSize(540, 960);
    // The tests' small level files: the shipped ones take longer to read than a thousand inputs.
    if (!Velloran::SetLevelFiles(VELLORAN_SOURCE_DIR "/tests/data/core/levels.json",
                                 VELLORAN_SOURCE_DIR "/tests/data/core/challenge_levels.json"))
        __builtin_trap();
    player = fuzz_support::ShippedProgress();
    Velloran::Progress::UsePlayer(player.get());
    Velloran::RegisterBoardTemplates();
    Velloran::RegisterBuiltinCommands(
        {[] {
             if (g_framesLeft-- > 0) engine::World::Get().Step(1.0 / 60.0);
         },
         nullptr});  // no screenshots: a path from the input is no place to write
    Velloran::RegisterBoardCommands();
    Velloran::RegisterDataCommands();
    engine::automation::SetRecording(true);
}

// A returning player on level 8, the board sliding in (an "advance" lets it settle).
void FreshGame() {
    engine::World::Reset();
    engine::Random::Seed(7);
    Velloran::PlayerDataSO& player = Velloran::Progress::Player();
    player.InitData();
    player.CurrentLevel = 8;
    Velloran::BuildGameScene();
    engine::World::Get().Step(1.0 / 60.0);
    engine::automation::TakeEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    FreshGame();
    g_framesLeft = FRAME_BUDGET;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int lines = 0; !text.empty() && lines < 32; ++lines) {
        auto end = text.find('\n');
        std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto reply = nlohmann::json::parse(Velloran::AutomationDriver::HandleLine(line));
        auto ok = reply.find("ok");
        if (!reply.is_object() || ok == reply.end() || !ok->is_boolean()) __builtin_trap();
        if (!ok->get<bool>() && (!reply.contains("error") || !reply["error"].is_string() ||
                                 reply["error"].get<std::string>().empty()))
            __builtin_trap();
    }
    engine::automation::TakeEvents();
    return 0;
}
