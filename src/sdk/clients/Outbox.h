#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sdk/clients/AnalyticsClients.h"
#include "sdk/clients/OutboxFormat.h"

namespace Korvex::Clients {

struct OutboxSettings {
    // The outbox file lives here; empty keeps the records in memory only.
    std::filesystem::path Folder;
    // Past this many bytes of records waiting, the oldest are dropped (and counted).
    std::size_t MaxBytes = 4 * 1024 * 1024;
    // Records are written in batches: when this many are waiting, or this long after the first.
    std::size_t FlushCount = 64;
    std::chrono::milliseconds FlushInterval{250};
};

// The durable outbox: an append-only JSON-lines file that records are written to in batches on
// the outbox's own thread, and that an uploader takes them out of once a collector has them. Read
// back on start (outside input: bad lines are skipped and logged, a file with bad lines is kept
// aside before it is rewritten) and rewritten whenever more than half of it is records that have
// left. Add() is cheap and callable from any thread; everything else is too.
class Outbox {
public:
    static constexpr const char* FILE_NAME = "analytics.outbox.jsonl";

    // A record that is on disk (or held, in memory only) and has not left yet.
    struct Entry {
        std::uint64_t Seq = 0;  // increases with every record of this run
        OutboxRecord Record;
        std::size_t Bytes = 0;
        // When it became durable; a record read back on start is due at once.
        std::chrono::steady_clock::time_point ReadyAt{};
    };

    explicit Outbox(OutboxSettings settings);
    // Writes what was added, then stops.
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // A record without an id gets a fresh one on the writer thread.
    void Add(OutboxRecord record);
    // Blocks until everything added so far is written (and the file read back on start).
    void Flush();
    OutboxStats Stats() const;
    // Empty when the records are held in memory only.
    std::filesystem::path FilePath() const;

    // For the uploader: the oldest records waiting (copies), at most `max`.
    std::vector<Entry> Front(std::size_t max) const;
    // When a batch is due: at once when `count` records wait, else `wait` after the oldest became
    // durable; nullopt when nothing waits.
    std::optional<std::chrono::steady_clock::time_point> BatchDueAt(
        std::size_t count, std::chrono::steady_clock::duration wait) const;
    // The collector has every record up to `seq`: they leave, and a marker says so on disk
    // before this returns.
    void Acknowledge(std::uint64_t seq);
    // Called on the writer thread whenever records became durable. Set it before the first Add().
    void SetOnWritten(std::function<void()> onWritten);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Writes a log line from any thread: it is handed to the main thread, where log listeners live.
void LogFromWorker(bool error, std::string line);

}  // namespace Korvex::Clients
