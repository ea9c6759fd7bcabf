/*
 * Gives the progress tests a save store in a temporary folder, a fixed clock and a list of
 * recorded log lines, with helpers that read and write whole files as raw bytes. The constructor
 * points the store at the new folder before a test body runs, and the destructor waits for
 * background tasks before it takes the listener and the folder away. Tests drive asynchronous work
 * with Settle, then inspect the folder and Lines. RestartWorld imitates a new start of the app:
 * the folder and the recorded lines survive it.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Content.h"
#include "data/JsonDataService.h"
#include "data/PlayerDataSO.h"
#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Tasks.h"
#include "tests/support/Harness.h"

namespace progress_test {

inline std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
    // empty string, not as an error.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ShippedText(const char* name) {
    return ReadAll(std::filesystem::path(VELLORAN_SOURCE_DIR) / "assets/data" / name);
}

// A progress object carrying the shipped catalogues.
inline std::shared_ptr<Velloran::PlayerDataSO> ShippedProgress() {
    auto p = std::make_shared<Velloran::PlayerDataSO>();
    auto status = Velloran::LoadContent(*p, ShippedText("skins.json"), ShippedText("boosters.json"),
                                        ShippedText("challenge_rewards.json"));
    EXPECT_TRUE(status.Ok()) << status.Error();
    return p;
}

// A fresh world, a fresh data folder for the store, a fixed date and a record of log lines.
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velloran-progress-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern names the real folder only after this
        // call.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        Folder = pattern;
        Velloran::JsonDataService::SetPersistentDataPath(Folder);
        FixDate();
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            Lines.push_back({level, std::string(line)});
        });
    }
    ~ProgressTest() override {
        // Workers may still write to the folder or log through the listener, which captures this,
        // so they must finish first.
        engine::Tasks::WaitAll();
        engine::Log::SetListener(nullptr);
        engine::DateSource::Reset();
        // With an error code remove_all reports failure instead of throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    static void FixDate() {
        engine::DateSource::SetFixed(engine::DateTime::FromParts(2024, 5, 6, 12));
    }  // a Monday
    // A fresh world (as after a restart of the app) on the same fixed date.
    void RestartWorld() {
        engine::Tasks::WaitAll();
        engine::World::Reset();
        FixDate();
    }

    // Runs frames until the workers are idle and their results have been delivered.
    void Settle(int frames = 3) {
        // A delivered result can start more work, so waiting once and running one frame may not be
        // enough.
        for (int i = 0; i < frames; ++i) {
            engine::Tasks::WaitAll();
            World.Frames(1);
        }
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (auto& l : Lines) out.push_back(l.second);
        return out;
    }
    int IndexOf(const std::string& text) const {
        for (std::size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].second.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    int CountOf(const std::string& text) const {
        int n = 0;
        for (auto& l : Lines) n += l.second.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(Folder))
            names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::Harness World;
    std::filesystem::path Folder;
    std::vector<std::pair<engine::Log::Level, std::string>> Lines;
};

}  // namespace progress_test
