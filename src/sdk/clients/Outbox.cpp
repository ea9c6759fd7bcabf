/*
 * Keeps records on disk until an uploader reports them delivered. Add() puts a record in a queue;
 * the writer thread takes the queue in batches, appends each batch to the file and then moves it
 * to the waiting list, which Front() copies from and Acknowledge() shortens. Records leave from
 * the oldest end, so one marker line naming the last to leave covers those before it, whether they
 * were uploaded or dropped for the cap. When the file cannot be used, the same path runs with the
 * records in memory.
 */
#include "sdk/clients/Outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/Uuid.h"

namespace Korvex::Clients {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The line is moved into the task, so the caller's string need not outlive the call. It is passed
// as an argument to "{}", not as the format itself, so braces in a path or record name are printed
// as they are.
void LogFromWorker(bool error, std::string line) {
    engine::Tasks::RunOnMainThread([error, line = std::move(line)] {
        if (error)
            engine::Log::Error("{}", line);
        else
            engine::Log::Info("{}", line);
    });
}

namespace {

// The file may be rewritten once this much of it is records that have left, and markers.
constexpr std::size_t LEAST_DEAD_BYTES = 64 * 1024;
constexpr std::size_t READ_CHUNK = 64 * 1024;

// A write may take fewer bytes than asked, so the rest is offered again until nothing is left. An
// interrupted call is retried; a result of zero counts as failure, which keeps the loop from
// spinning. On false, part of the bytes may already be in the file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Call it right after the failure: a later system call, even a close(), may change errno.
std::string ErrnoText() {
    return std::strerror(errno);
}

// "analytics.outbox.jsonl.bad-lines-20261224-005105", with a number when that name is taken.
fs::path AsideName(const fs::path& file) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 11 become 2024 and 12.
    std::string base =
        fmt::format("{}.bad-lines-{:04}{:02}{:02}-{:02}{:02}{:02}", file.string(), local.tm_year + 1900,
                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string name = base;
    std::error_code ec;
    // Tries the plain name, then "-2", "-3" and so on. If the check itself fails, exists() answers
    // false and the loop ends; the copy in Load() still refuses to overwrite a file.
    for (int n = 2; fs::exists(name, ec); ++n) name = fmt::format("{}-{}", base, n);
    return name;
}

}  // namespace

// Three locks split the work. When two are needed, fileMutex is taken before stateMutex; inMutex
// is not held together with either. The waiting list changes with both fileMutex and stateMutex
// held, so holding either one is enough to read it, and Front() need not wait for a disk write.
struct Outbox::Impl {
    OutboxSettings settings;
    fs::path file;  // empty: memory only (or the file could not be used this run)

    // What Add() hands over; the writer takes it all at once.
    mutable std::mutex inMutex;
    // inCv wakes the writer; writtenCv wakes callers of Flush().
    std::condition_variable inCv;
    std::condition_variable writtenCv;
    std::vector<OutboxRecord> incoming;
    std::uint64_t added = 0;    // records handed over so far
    // Records refused for their length or held after a failed write count too, so Flush() does not
    // hang on them.
    std::uint64_t written = 0;  // of those, how many the writer has dealt with
    bool flushWanted = false;
    bool stop = false;
    bool loaded = false;  // the file has been read back

    // The file: appends, markers and rewrites, one at a time.
    std::mutex fileMutex;
    // While this is -1, WriteLines() and MaybeRewrite() do nothing and the records live in memory.
    int fd = -1;
    // The length up to which the file is known to be good; a failed append is cut back to it.
    std::size_t fileBytes = 0;
    // Set by the first failed write and cleared by the next good one, so a full disk logs one line
    // instead of one per batch.
    bool writeFailing = false;

    // The records waiting.
    mutable std::mutex stateMutex;
    std::deque<Entry> pending;
    // The sum of Entry::Bytes, newlines included: the size the file would have with nothing but
    // these records in it.
    std::size_t pendingBytes = 0;
    // Starts at 1, so acknowledging 0 removes nothing.
    std::uint64_t nextSeq = 1;
    // Guarded by fileMutex, not stateMutex.
    std::function<void()> onWritten;

    // Atomic so that Stats() can read them without waiting for the file.
    std::atomic<std::int64_t> pendingCount{0}, uploaded{0}, dropped{0}, torn{0}, bad{0};

    UuidGenerator ids;  // writer thread only
    std::thread writer;

    explicit Impl(OutboxSettings s) : settings(std::move(s)) {
        if (!settings.Folder.empty()) file = settings.Folder / FILE_NAME;
    }

    void Run() {
        // Runs before the first batch is taken, so records from earlier runs get lower Seq values
        // than new ones and stay ahead of them in the list.
        Load();
        {
            // Records read back are due for upload at once.
            std::lock_guard fileLock(fileMutex);
            // The callback runs with fileMutex held. It must not call Acknowledge(), FilePath() or
            // SetOnWritten(), which take the same lock; Front() and BatchDueAt() take stateMutex,
            // which is free here.
            if (onWritten && pendingCount > 0) onWritten();
        }
        {
            std::lock_guard lock(inMutex);
            loaded = true;
        }
        writtenCv.notify_all();
        for (;;) {
            std::vector<OutboxRecord> batch;
            std::uint64_t taken = 0;
            bool stopping = false;
            {
                std::unique_lock lock(inMutex);
                // Sleeps without a timeout while there is nothing to do; the interval below starts
                // once a first record is in.
                inCv.wait(lock, [&] { return stop || flushWanted || !incoming.empty(); });
                if (!stop && !flushWanted && incoming.size() < settings.FlushCount)
                    inCv.wait_for(lock, settings.FlushInterval, [&] {
                        return stop || flushWanted || incoming.size() >= settings.FlushCount;
                    });
                batch.swap(incoming);
                // Read under the same lock as the swap, so it covers the records just taken and
                // none added later.
                taken = added;
                flushWanted = false;
                stopping = stop;
            }
            if (!batch.empty()) Append(batch);
            {
                std::lock_guard lock(inMutex);
                written = taken;
            }
            writtenCv.notify_all();
            // Records may have come in while the batch was written. The loop then goes round
            // again, and since stop stays set neither wait holds it up.
            if (stopping) {
                std::lock_guard lock(inMutex);
                if (incoming.empty()) break;
            }
        }
        std::lock_guard lock(fileMutex);
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // Reads the file back, rewrites it when it holds more than the records waiting, opens it for
    // appending. Anything that cannot be read is never overwritten.
    void Load() {
        // Held for the whole load, so an early FilePath() or Acknowledge() waits until the file is
        // settled.
        std::lock_guard fileLock(fileMutex);
        if (file.empty()) return;
        std::error_code ec;
        // A folder that cannot be made shows up as a failed open further down, which ends in
        // Abandon().
        fs::create_directories(settings.Folder, ec);
        engine::RemoveStaleTemporaries(file);
        OutboxReader reader(settings.MaxBytes);
        std::size_t size = 0;
        bool endsInNewline = true;
        auto status = fs::status(file, ec);
        if (fs::exists(status)) {
            if (!fs::is_regular_file(status)) return Abandon("it is not a file");
            int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) return Abandon(ErrnoText());
            std::string chunk(READ_CHUNK, '\0');
            for (;;) {
                ssize_t n = ::read(in, chunk.data(), chunk.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    std::string why = ErrnoText();
                    ::close(in);
                    // Leaves before any record reaches the waiting list: half a file must not be
                    // taken for the whole and written back over it.
                    return Abandon(why);
                }
                if (n == 0) break;
                size += static_cast<std::size_t>(n);
                endsInNewline = chunk[static_cast<std::size_t>(n) - 1] == '\n';
                reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
            }
            ::close(in);
        }
        // Needed before Records() is used: it deals with a last line that has no newline and
        // applies the exact cap.
        reader.Finish();

        for (const auto& problem : reader.Problems())
            LogFromWorker(true, fmt::format("Analytics outbox {} {}; skipped", file.string(), problem));
        // Problems() holds a limited number of texts while BadLines() counts them all, so the
        // total is logged when some were left out.
        if (reader.BadLines() > static_cast<std::int64_t>(reader.Problems().size()))
            LogFromWorker(true, fmt::format("Analytics outbox {}: {} bad lines skipped in all", file.string(),
                                            reader.BadLines()));
        if (reader.TornLines())
            LogFromWorker(false, fmt::format("Analytics outbox {}: skipped a last line cut short by a stop",
                                             file.string()));
        if (reader.DroppedForCap())
            LogFromWorker(
                true, fmt::format("Analytics outbox {}: dropped the {} oldest records to stay under {} bytes",
                                  file.string(), reader.DroppedForCap(), settings.MaxBytes));
        torn = reader.TornLines();
        bad = reader.BadLines();
        dropped = reader.DroppedForCap();

        std::string clean;
        {
            std::lock_guard lock(stateMutex);
            for (auto& held : reader.Records()) {
                // Builds what the file would be with just the waiting records in it, in their
                // order.
                clean += RecordLine(held.Record);
                clean += '\n';
                pendingBytes += held.Bytes;
                pending.push_back({nextSeq++, std::move(held.Record), held.Bytes, Clock::time_point{}});
            }
            pendingCount = static_cast<std::int64_t>(pending.size());
        }
        if (!pending.empty())
            LogFromWorker(false, fmt::format("Analytics outbox {}: {} records waiting from earlier runs",
                                             file.string(), pending.size()));

        // Markers, departed records, bad lines and a torn tail all add bytes. Two waiting records
        // of 200 bytes and a 70-byte marker give 470 read against 400 clean, so the file is
        // rewritten. A good last record without its newline differs by one byte, and the rewrite
        // adds it.
        bool rewrite = clean.size() != size;
        if (rewrite && reader.BadLines()) {
            fs::path aside = AsideName(file);
            fs::copy_file(file, aside, fs::copy_options::none, ec);
            if (ec) {
                // The bad lines stay where they are; new records follow them.
                LogFromWorker(true,
                              fmt::format("Analytics outbox {}: could not keep a copy as {} ({}); the file "
                                          "is not rewritten",
                                          file.string(), aside.string(), ec.message()));
                rewrite = false;
            } else {
                LogFromWorker(true, fmt::format("Analytics outbox {}: the file with bad lines was kept as {}",
                                                file.string(), aside.string()));
            }
        }
        if (rewrite) {
            // If this fails, size and endsInNewline keep the values read from the old file, and
            // the steps below work from those.
            if (auto s = engine::WriteFileAtomic(file, clean); s) {
                size = clean.size();
                endsInNewline = true;
            } else {
                LogFromWorker(true, fmt::format("Analytics outbox: {}", s.Error()));
            }
        }
        // O_APPEND puts each write at the current end, also after a failed one was cut off.
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return Abandon(ErrnoText());
        fileBytes = size;
        // A torn tail left in place must not swallow the next record's line.
        if (!endsInNewline && size > 0 && WriteAll(fd, "\n")) ++fileBytes;
    }

    // The file cannot be used: the records of this run stay in memory, and the file is left alone.
    void Abandon(const std::string& why) {
        LogFromWorker(true, fmt::format("Analytics outbox {} cannot be used ({}); records are kept in memory "
                                        "for this run",
                                        file.string(), why));
        // From here on FilePath() is empty. The descriptor is still -1 at this point, so later
        // appends skip the disk.
        file.clear();
    }

    // The lines are built before any lock is taken; only the write and the list update hold up
    // other threads.
    void Append(std::vector<OutboxRecord>& batch) {
        std::string text;
        std::vector<Entry> entries;
        entries.reserve(batch.size());
        for (auto& record : batch) {
            // The id must be set before the line is built, since markers find the record on disk
            // by it.
            if (record.Id.empty()) record.Id = ids.Next();
            std::string line = RecordLine(record);
            // OutboxReader refuses lines over the same limit, so a longer one would be lost on the
            // next start anyway.
            if (line.size() > MAX_LINE_BYTES) {
                LogFromWorker(true,
                              fmt::format("Analytics: record \"{}\" is {} bytes, more than a record may be; "
                                          "not kept",
                                          record.Name, line.size()));
                continue;
            }
            text += line;
            text += '\n';
            // Seq stays 0 until the record joins the list under stateMutex. The 1 is for the
            // newline.
            entries.push_back({0, std::move(record), line.size() + 1, Clock::now()});
        }
        std::lock_guard fileLock(fileMutex);
        // Written before the records join the list, so the uploader cannot take a record, or a
        // marker name it, ahead of its own line.
        WriteLines(text);
        std::string droppedThrough;
        std::size_t droppedNow = 0;
        {
            std::lock_guard lock(stateMutex);
            for (auto& e : entries) {
                e.Seq = nextSeq++;
                pendingBytes += e.Bytes;
                pending.push_back(std::move(e));
            }
            // With a cap of 1000, 900 bytes waiting and 300 added make 1200; if the oldest record
            // is 250 bytes, dropping it leaves 950 and the loop ends. A record larger than the cap
            // pushes out everything, itself included.
            while (pendingBytes > settings.MaxBytes && !pending.empty()) {
                droppedThrough = pending.front().Record.Id;
                pendingBytes -= pending.front().Bytes;
                pending.pop_front();
                ++droppedNow;
            }
            pendingCount = static_cast<std::int64_t>(pending.size());
        }
        if (droppedNow) {
            // Logged for the first drop only, and not at all when Load() already reported drops.
            if (dropped == 0)
                LogFromWorker(
                    true, fmt::format("Analytics outbox is full ({} bytes): the oldest records are dropped",
                                      settings.MaxBytes));
            dropped += static_cast<std::int64_t>(droppedNow);
            // Follows the batch because the last dropped record may be part of it, and the reader
            // ignores a marker whose record it has not yet seen.
            WriteLines(DroppedMarkerLine(droppedThrough, droppedNow) + "\n");
        }
        MaybeRewrite();
        if (onWritten) onWritten();
    }

    // Appends whole lines and syncs them. File lock held. A failed write is cut back off, so the
    // file never ends inside a line.
    void WriteLines(std::string_view text) {
        if (fd < 0 || text.empty()) return;
        if (WriteAll(fd, text) && ::fdatasync(fd) == 0) {
            fileBytes += text.size();
            if (writeFailing)
                LogFromWorker(false, fmt::format("Analytics outbox {} is written again", file.string()));
            writeFailing = false;
            return;
        }
        // Taken before ftruncate(), which may set errno itself.
        std::string why = ErrnoText();
        // If the file had 1000 bytes and a 300-byte write stopped after 120, this takes it from
        // 1120 back to 1000.
        if (::ftruncate(fd, static_cast<off_t>(fileBytes)) != 0) {
            // Whatever part got there is a torn line the next start skips.
        }
        if (!writeFailing)
            LogFromWorker(true,
                          fmt::format("Analytics outbox {}: write failed ({}); records are held in memory "
                                      "until a write succeeds",
                                      file.string(), why));
        writeFailing = true;
    }

    // Once records that left make up most of the file, it is replaced by the records waiting.
    // File lock held.
    void MaybeRewrite() {
        if (fd < 0) return;
        std::string text;
        {
            std::lock_guard lock(stateMutex);
            // The waiting records can outgrow the file after failed writes; the test keeps the
            // unsigned subtraction from wrapping.
            std::size_t dead = fileBytes > pendingBytes ? fileBytes - pendingBytes : 0;
            // With the default cap of 4 MiB the limit is 2 MiB: 1 MiB of waiting records is
            // rewritten once the file passes 3 MiB. Below a cap of 128 KiB the fixed 64 KiB
            // decides, so small files are not rewritten all the time.
            if (dead <= std::max(LEAST_DEAD_BYTES, settings.MaxBytes / 2)) return;
            text.reserve(pendingBytes);
            for (const auto& e : pending) {
                text += RecordLine(e.Record);
                text += '\n';
            }
        }
        // stateMutex is free again, but fileMutex still stops the list from changing, so the text
        // matches it until the new file is in place.
        if (auto s = engine::WriteFileAtomic(file, text); !s) {
            LogFromWorker(true, fmt::format("Analytics outbox: {}", s.Error()));
            return;
        }
        int reopened = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (reopened < 0) {
            // The old descriptor points at the replaced file: appends would be lost.
            LogFromWorker(true,
                          fmt::format("Analytics outbox {} cannot be reopened ({}); records are kept in "
                                      "memory for this run",
                                      file.string(), ErrnoText()));
            ::close(fd);
            fd = -1;
            return;
        }
        ::close(fd);
        fd = reopened;
        fileBytes = text.size();
    }
};

Outbox::Outbox(OutboxSettings settings) : _impl(std::make_unique<Impl>(std::move(settings))) {
    engine::Tasks::Install();  // log lines from the writer go through the main thread
    // Started once Impl is fully built. The thread holds a plain pointer to it, which stays valid
    // because the destructor joins before _impl is released.
    _impl->writer = std::thread([impl = _impl.get()] { impl->Run(); });
}

Outbox::~Outbox() {
    {
        std::lock_guard lock(_impl->inMutex);
        _impl->stop = true;
    }
    _impl->inCv.notify_all();
    _impl->writer.join();
}

void Outbox::Add(OutboxRecord record) {
    Impl& s = *_impl;
    std::unique_lock lock(s.inMutex);
    s.incoming.push_back(std::move(record));
    ++s.added;
    // One record ends the untimed wait and FlushCount records end the timed one; those in between
    // need no wake-up. The size grows by one at a time under the lock, so the equality test cannot
    // jump past the count.
    bool wake = s.incoming.size() == s.settings.FlushCount || s.incoming.size() == 1;
    lock.unlock();
    if (wake) s.inCv.notify_one();
}

void Outbox::Flush() {
    Impl& s = *_impl;
    std::unique_lock lock(s.inMutex);
    std::uint64_t target = s.added;
    s.flushWanted = true;
    s.inCv.notify_one();
    // The target is fixed at the call, so records added later do not prolong the wait. With
    // nothing added the target is 0, and loaded is what makes the call wait for the file.
    s.writtenCv.wait(lock, [&] { return s.loaded && s.written >= target; });
}

OutboxStats Outbox::Stats() const {
    const Impl& s = *_impl;
    OutboxStats stats;
    std::int64_t unwritten = 0;
    {
        std::lock_guard lock(s.inMutex);
        unwritten = static_cast<std::int64_t>(s.added - s.written);
    }
    // Records still queued or in the batch being written are not in pendingCount: 10 added, 6
    // dealt with and 5 waiting gives 9.
    stats.Pending = s.pendingCount + unwritten;
    stats.Uploaded = s.uploaded;
    stats.Dropped = s.dropped;
    stats.TornLines = s.torn;
    stats.BadLines = s.bad;
    return stats;
}

std::filesystem::path Outbox::FilePath() const {
    std::lock_guard lock(_impl->fileMutex);
    return _impl->file;
}

std::vector<Outbox::Entry> Outbox::Front(std::size_t max) const {
    std::lock_guard lock(_impl->stateMutex);
    const auto& pending = _impl->pending;
    return {pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(max, pending.size()))};
}

std::optional<Clock::time_point> Outbox::BatchDueAt(std::size_t count, Clock::duration wait) const {
    std::lock_guard lock(_impl->stateMutex);
    const auto& pending = _impl->pending;
    if (pending.empty()) return std::nullopt;
    // The clock's zero point stands for "at once". With count 20 and wait 10 s, 20 records are due
    // now, while 3 records are due 10 s after the oldest became ready.
    if (pending.size() >= count) return Clock::time_point{};
    return pending.front().ReadyAt + wait;
}

// A stop before the marker is written brings the records back on the next start, with the same
// ids.
void Outbox::Acknowledge(std::uint64_t seq) {
    Impl& s = *_impl;
    std::lock_guard fileLock(s.fileMutex);
    std::string through;
    std::size_t count = 0;
    {
        std::lock_guard lock(s.stateMutex);
        // Records the cap dropped meanwhile are gone already.
        while (!s.pending.empty() && s.pending.front().Seq <= seq) {
            through = s.pending.front().Record.Id;
            s.pendingBytes -= s.pending.front().Bytes;
            s.pending.pop_front();
            ++count;
        }
        s.pendingCount = static_cast<std::int64_t>(s.pending.size());
    }
    // If the uploader sent 5 to 9 and the cap dropped 5 to 7 meanwhile, 8 and 9 leave here and
    // count is 2. If all were dropped, the drop marker already covers them and nothing is written.
    if (!count) return;
    s.uploaded += static_cast<std::int64_t>(count);
    s.WriteLines(UploadedMarkerLine(through, count) + "\n");
    s.MaybeRewrite();
}

void Outbox::SetOnWritten(std::function<void()> onWritten) {
    // Callbacks run with this lock held, so once it is taken the previous one is not running and
    // will not be called again.
    std::lock_guard lock(_impl->fileMutex);
    _impl->onWritten = std::move(onWritten);
}

}  // namespace Korvex::Clients
