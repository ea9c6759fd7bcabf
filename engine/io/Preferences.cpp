#include "engine/io/Preferences.h"

#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Tasks.h"

namespace engine {

namespace {

// After a failed automatic flush, wait this many frames before trying again, so a full disk
// does not fill the log every frame. Save() always tries at once.
constexpr std::int64_t RETRY_FRAMES = 120;

// One snapshot being written on a worker, so a slow disk never stalls a frame. Only one runs at a
// time, which keeps a newer snapshot from losing to an older one.
struct PendingWrite {
    std::mutex mutex;
    std::condition_variable doneCv;
    bool done = false;
    Status status;
};

struct Store {
    nlohmann::json entries = nlohmann::json::object();
    std::filesystem::path file;  // empty: memory only
    bool dirty = false;
    bool installed = false;
    std::int64_t retryFrame = 0;
    std::shared_ptr<PendingWrite> pending;
};

Store& S() {
    static Store store;
    return store;
}

std::string Snapshot() {
    // Invalid UTF-8 in one string must not stop the others from being saved.
    return S().entries.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

void NoteFailure(const Status& status) {
    Store& s = S();
    Log::Error("Cannot save preferences: {}", status.Error());
    s.dirty = true;
    s.retryFrame = Time::FrameCount() + RETRY_FRAMES;
}

// Takes the outcome of the background write, if any. Returns false while it is still running
// and `wait` is off.
bool CollectWrite(bool wait) {
    Store& s = S();
    if (!s.pending) return true;
    std::shared_ptr<PendingWrite> p = s.pending;
    {
        std::unique_lock lock(p->mutex);
        if (!p->done) {
            if (!wait) return false;
            p->doneCv.wait(lock, [&] { return p->done; });
        }
    }
    s.pending.reset();
    if (!p->status) NoteFailure(p->status);
    return true;
}

void FlushAtEndOfFrame() {
    Store& s = S();
    if (!CollectWrite(false) || !s.dirty) return;
    if (s.file.empty()) {
        s.dirty = false;  // memory only: nothing to write
        return;
    }
    if (Time::FrameCount() < s.retryFrame) return;
    auto p = std::make_shared<PendingWrite>();
    s.pending = p;
    s.dirty = false;
    (void)Tasks::Run([p, file = s.file, text = Snapshot()] {
        Status written = WriteFileAtomic(file, text);
        {
            std::lock_guard lock(p->mutex);
            p->status = std::move(written);
            p->done = true;
        }
        p->doneCv.notify_all();
    });
}

void Install() {
    Store& s = S();
    if (s.installed) return;
    s.installed = true;
    // A world reset (between tests) must not lose what was set before it.
    World::Get().AddSystem(World::Phase::EndOfFrame, &FlushAtEndOfFrame, [] { (void)Preferences::Save(); });
}

void MarkDirty() {
    Install();
    S().dirty = true;
}

const nlohmann::json* Find(std::string_view key) {
    Install();
    const auto& e = S().entries;
    auto it = e.find(std::string(key));
    return it == e.end() ? nullptr : &*it;
}

// Moves an unreadable preferences file out of the way so a fresh one never overwrites it.
Result<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
    DateTime now = DateSource::Now();
    std::string stamp = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year, now.Month, now.Day, now.Hour,
                                    now.Minute, now.Second);
    for (int i = 0; i < 100; ++i) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + stamp + (i ? fmt::format("-{}", i) : std::string());
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec)
            return Result<std::filesystem::path>::Failure(
                fmt::format("Cannot keep aside unreadable preferences {}: {}", file.string(), ec.message()));
        return aside;
    }
    return Result<std::filesystem::path>::Failure(
        fmt::format("Cannot keep aside unreadable preferences {}: no free name", file.string()));
}

}  // namespace

Status Preferences::Open(const std::filesystem::path& folder) {
    Install();
    Store& s = S();
    (void)Save();
    s.entries = nlohmann::json::object();
    s.file.clear();
    s.dirty = false;
    s.retryFrame = 0;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::string message = fmt::format("Cannot open preferences in {}: {}", folder.string(), ec.message());
        Log::Error("{}", message);
        return Status::Failure(std::move(message));
    }
    std::filesystem::path file = folder / FILE_NAME;
    if (!FileExists(file) && !std::filesystem::exists(file, ec)) {
        s.file = file;
        return {};
    }

    std::string problem;
    auto text = ReadFile(file);
    if (!text) {
        problem = text.Error();
    } else {
        auto parsed = nlohmann::json::parse(text.Value(), nullptr, false);
        if (parsed.is_discarded())
            problem = "not valid JSON";
        else if (!parsed.is_object())
            problem = "not a JSON object";
        else
            s.entries = std::move(parsed);
    }
    if (problem.empty()) {
        s.file = file;
        return {};
    }

    auto aside = KeepAside(file);
    if (!aside) {
        // Writing now would destroy the only copy; stay in memory for this run.
        Log::Error("{}; preferences are kept in memory only", aside.Error());
        return Status::Failure(aside.Error());
    }
    Log::Error("Preferences file {} is unreadable ({}); kept it as {} and started empty", file.string(),
               problem, aside->string());
    s.file = file;
    return {};
}

void Preferences::OpenInMemory() {
    Install();
    Store& s = S();
    (void)Save();
    s.entries = nlohmann::json::object();
    s.file.clear();
    s.dirty = false;
    s.retryFrame = 0;
}

std::filesystem::path Preferences::FilePath() {
    return S().file;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const auto* v = Find(key);
    if (!v || !v->is_number_integer()) return defaultValue;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
    }
    auto i = v->get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const auto* v = Find(key);
    if (!v || !v->is_number()) return defaultValue;
    return static_cast<float>(v->get<double>());
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* v = Find(key);
    if (!v || !v->is_string()) return std::string(defaultValue);
    return v->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
    S().entries[std::string(key)] = value;
    MarkDirty();
}

void Preferences::SetFloat(std::string_view key, float value) {
    // Through the float's shortest text, so 0.1f is stored as 0.1 and reads back as 0.1f.
    std::string text = fmt::format("{}", value);
    double stored = value;
    std::from_chars(text.data(), text.data() + text.size(), stored);
    S().entries[std::string(key)] = stored;
    MarkDirty();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    S().entries[std::string(key)] = std::string(value);
    MarkDirty();
}

bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    if (S().entries.erase(std::string(key))) MarkDirty();
}

void Preferences::DeleteAll() {
    if (!S().entries.empty()) {
        S().entries = nlohmann::json::object();
        MarkDirty();
    }
}

Status Preferences::Save() {
    Install();
    Store& s = S();
    CollectWrite(true);
    if (s.file.empty()) s.dirty = false;
    if (!s.dirty) return {};
    Status written = WriteFileAtomic(s.file, Snapshot());
    if (!written) {
        NoteFailure(written);
        return written;
    }
    s.dirty = false;
    return {};
}

bool Preferences::IsDirty() {
    return S().dirty;
}

std::string Preferences::Dump() { return S().entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace engine
