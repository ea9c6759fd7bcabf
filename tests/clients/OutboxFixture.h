#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/Outbox.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace outbox_test {

using namespace Korvex::Clients;

// A record of every value type, with a known id so a test can follow it to the collector.
inline OutboxRecord Record(int i, RecordKind kind = RecordKind::Event) {
    OutboxRecord r;
    r.Id = "rec-" + std::to_string(100000 + i);
    r.TimeMs = 1798073465123 + i;  // 2026-12-24T00:51:05.123Z on
    r.InstallationId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    r.Session = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    r.Kind = kind;
    r.Name = "level_end";
    r.Params = {{"level", std::to_string(i)},
                {"move_count", std::int64_t{i * 3}},
                {"value", 2.5},
                {"af_flag", std::monostate{}}};
    return r;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void AppendText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// Polls until `done` or `longest` has passed; true when it came.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds longest = std::chrono::seconds(10)) {
    auto until = std::chrono::steady_clock::now() + longest;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A data folder, the log's lines, and frames to carry the writer's log lines to the main thread.
class OutboxTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            (level == engine::Log::Level::Error ? errors : infos).emplace_back(line);
        });
    }
    void TearDown() override { engine::Log::SetListener({}); }

    OutboxSettings Settings(std::size_t maxBytes = 4 * 1024 * 1024) const {
        OutboxSettings s;
        s.Folder = folder.Path();
        s.MaxBytes = maxBytes;
        return s;
    }
    std::filesystem::path File() const { return folder / Outbox::FILE_NAME; }

    // What a start finds in the folder: every record waiting, oldest first.
    std::vector<OutboxRecord> Waiting(const OutboxSettings& settings) {
        Outbox outbox(settings);
        outbox.Flush();
        std::vector<OutboxRecord> records;
        for (auto& e : outbox.Front(1000000)) records.push_back(e.Record);
        lastStats = outbox.Stats();
        return records;
    }

    // Hands the writer's log lines over.
    void DeliverLog() {
        engine::Tasks::DeliverCompleted();
        harness.Frames(1);
    }

    bool Logged(const std::vector<std::string>& lines, const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    testing_support::Harness harness;
    testing_support::TempFolder folder{"velloran-outbox"};
    std::vector<std::string> errors, infos;
    OutboxStats lastStats;
};

}  // namespace outbox_test
