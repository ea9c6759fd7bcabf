/*
 * Sends waiting outbox records to a collector from one worker thread and spaces out the tries
 * after failures. The thread sleeps until the outbox says a batch is due, posts it, and
 * acknowledges it only on success, so a failed batch stays in the outbox for the next try. The
 * failure count and the earliest next try are locals of that thread; the mutex guards the stop
 * flag.
 */
#include "sdk/clients/OutboxUploader.h"

#include <algorithm>

#include <fmt/format.h>

#include "sdk/clients/Url.h"

namespace Korvex::Clients {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Doubles the base once per failure after the first and stops at the cap, so the product cannot
// run away: with 2 s and 600 s, failure 4 waits 16 s and failure 10 waits 600 s.
milliseconds RetryDelay(int failures, milliseconds base, milliseconds cap,
                        std::optional<std::chrono::seconds> retryAfter) {
    milliseconds delay = std::min(std::max(base, milliseconds(1)), cap);
    for (int i = 1; i < failures && delay < cap; ++i) delay = std::min(delay * 2, cap);
    // Compared with the cap in whole seconds before converting, so a huge Retry-After cannot
    // overflow the milliseconds.
    if (retryAfter && *retryAfter > std::chrono::duration_cast<std::chrono::seconds>(delay))
        delay = *retryAfter >= std::chrono::duration_cast<std::chrono::seconds>(cap)
                    ? cap
                    : milliseconds(*retryAfter);
    return std::min(delay, cap);
}

OutboxUploader::OutboxUploader(Outbox& outbox, UploadSettings settings)
    : _outbox(outbox), _settings(std::move(settings)), _urlForLog(UrlForLog(_settings.Url)) {
    // Taking the mutex, even for nothing, keeps the notify from landing between the thread's due
    // check and its wait, where it would be lost.
    _outbox.SetOnWritten([this] {
        { std::lock_guard lock(_mutex); }
        _cv.notify_one();
    });
    _thread = std::thread([this] { Run(); });
}

OutboxUploader::~OutboxUploader() {
    _outbox.SetOnWritten({});
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _cv.notify_one();
    _thread.join();
}

void OutboxUploader::Run() {
    int failures = 0;
    Clock::time_point notBefore{};
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            for (;;) {
                if (_stop) return;
                auto now = Clock::now();
                if (now < notBefore) {
                    // New records wake this wait too; looping back keeps them from cutting the
                    // retry delay short.
                    _cv.wait_until(lock, notBefore);
                    continue;
                }
                auto due = _outbox.BatchDueAt(_settings.BatchSize, _settings.BatchInterval);
                if (due && *due <= now) break;
                if (due)
                    _cv.wait_until(lock, *due);
                else
                    _cv.wait(lock);
            }
        }
        milliseconds wait = SendBatch(failures);
        notBefore = Clock::now() + wait;
    }
}

milliseconds OutboxUploader::SendBatch(int& failures) {
    std::vector<Outbox::Entry> batch = _outbox.Front(_settings.BatchSize);
    if (batch.empty()) return milliseconds(0);
    std::vector<const OutboxRecord*> records;
    records.reserve(batch.size());
    for (const auto& e : batch) records.push_back(&e.Record);
    HttpResponse r = HttpPostJson(_settings.Url, BatchJson(records), {}, _settings.Http);
    if (r.IsSuccess()) {
        if (failures)
            LogFromWorker(false, fmt::format("Analytics upload to {} works again after {} failed tries",
                                             _urlForLog, failures));
        _outbox.Acknowledge(batch.back().Seq);
        failures = 0;
        return milliseconds(0);
    }
    ++failures;
    std::optional<std::chrono::seconds> retryAfter;
    if (r.Answered() && (r.Status == 429 || r.Status == 503)) retryAfter = r.RetryAfter();
    milliseconds wait = RetryDelay(failures, _settings.RetryBase, _settings.RetryCap, retryAfter);
    LogFromWorker(true,
                  fmt::format("Analytics upload to {} failed ({}); {} records kept, next try in {:.1f} s",
                              _urlForLog, r.Answered() ? fmt::format("HTTP {}", r.Status) : r.Error,
                              _outbox.Stats().Pending, wait.count() / 1000.0));
    return wait;
}

}  // namespace Korvex::Clients
