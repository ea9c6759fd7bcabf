#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sdk/clients/Http.h"
#include "sdk/clients/Outbox.h"

namespace Korvex::Clients {

struct UploadSettings {
    std::string Url;  // the collector's batch address (http:// or https://)
    // A batch goes when this many records wait, or when the oldest has waited this long.
    std::size_t BatchSize = 100;
    std::chrono::milliseconds BatchInterval{30'000};
    // After a failure the next try waits RetryBase, then twice as long each time, at most RetryCap.
    std::chrono::milliseconds RetryBase{2'000};
    std::chrono::milliseconds RetryCap{600'000};
    HttpOptions Http;
};

// The wait after `failures` failed tries in a row (1 or more): exponential from `base`, at least
// what the collector asked for with Retry-After, never more than `cap`.
std::chrono::milliseconds RetryDelay(int failures, std::chrono::milliseconds base,
                                     std::chrono::milliseconds cap,
                                     std::optional<std::chrono::seconds> retryAfter = std::nullopt);

// Uploads the outbox's records to a collector on its own thread, oldest first, one batch at a
// time: a batch leaves the outbox only once the collector answered 2xx, and the next one is sent
// only after that is on disk, so a stop at any moment repeats at most the batch in flight.
class OutboxUploader {
public:
    OutboxUploader(Outbox& outbox, UploadSettings settings);
    // Stops; a request in flight is waited for (its time-out bounds that).
    ~OutboxUploader();
    OutboxUploader(const OutboxUploader&) = delete;
    OutboxUploader& operator=(const OutboxUploader&) = delete;

private:
    void Run();
    // Sends one batch; the wait before the next try (zero after a success).
    std::chrono::milliseconds SendBatch(int& failures);

    Outbox& _outbox;
    UploadSettings _settings;
    std::string _urlForLog;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace Korvex::Clients
