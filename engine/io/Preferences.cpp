#include "engine/io/Preferences.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

struct PreferenceStore {
    nlohmann::json entries = nlohmann::json::object();
    std::filesystem::path file;  // empty: memory only
    bool dirty = false;
    bool installed = false;
    std::int64_t retryFrame = 0;
    std::shared_ptr<PendingWrite> pending;
};

PreferenceStore& TheStore() {
    static PreferenceStore store;
    return store;
}

std::string Snapshot() {
    // Compact, and invalid UTF-8 in one string must not stop the others from being saved.
    return TheStore().entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void NoteFailure(const Status& status) {
    PreferenceStore& s = TheStore();
    Log::Error("Cannot save preferences: {}", status.Error());
    s.dirty = true;
    s.retryFrame = Time::FrameCount() + RETRY_FRAMES;
}

// Takes the outcome of the background write, if any. Returns false while it is still running
// and `wait` is off.
bool CollectWrite(bool wait) {
    PreferenceStore& s = TheStore();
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
    PreferenceStore& s = TheStore();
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
    PreferenceStore& s = TheStore();
    if (s.installed) return;
    s.installed = true;
    // A world reset (between tests) must not lose what was set before it.
    World::Get().AddSystem(World::Phase::EndOfFrame, &FlushAtEndOfFrame, [] { (void)Preferences::Save(); });
}

void MarkDirty() {
    Install();
    TheStore().dirty = true;
}

const nlohmann::json* Find(std::string_view key) {
    Install();
    const auto& e = TheStore().entries;
    auto it = e.find(std::string(key));
    return it == e.end() ? nullptr : &*it;
}

// Nesting deeper than this cannot come from any version of the game: such a file is not
// preferences at all.
constexpr int MAX_DEPTH = 64;
constexpr std::size_t MAX_DROP_LINES = 20;

// Reads a preferences file as the flat map it is: integers, floats and strings by key. Nested
// values are counted, never built, so no file can exhaust the stack or memory; an entry of another
// type is left out and named in `dropped`. The parse stops at the first fault.
class FlatReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    nlohmann::json entries = nlohmann::json::object();
    std::vector<std::pair<std::string, const char*>> dropped;  // key, what it held
    std::string problem;                                       // empty: the file is preferences

    bool null() override { return Other("null"); }
    bool boolean(bool) override { return Other("true or false"); }
    bool number_integer(number_integer_t v) override { return Value(v); }
    bool number_unsigned(number_unsigned_t v) override { return Value(v); }
    bool number_float(number_float_t v, const string_t&) override { return Value(v); }
    bool string(string_t& v) override { return Value(std::move(v)); }
    bool binary(binary_t&) override { return Other("binary data"); }
    bool start_object(std::size_t) override { return Open(true, "an object"); }
    bool key(string_t& k) override {
        if (_depth == 1) _key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false, "a list"); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        problem = fmt::format("not valid JSON: {}", e.what());
        return false;
    }

private:
    bool NotAnObject() {
        problem = "not a JSON object";
        return false;
    }
    bool Value(nlohmann::json v) {
        if (_depth == 0) return NotAnObject();
        if (_depth == 1) entries[_key] = std::move(v);
        return true;
    }
    bool Other(const char* what) {
        if (_depth == 0) return NotAnObject();
        if (_depth == 1) {
            entries.erase(_key);  // of two entries with one key the last counts
            dropped.emplace_back(_key, what);
        }
        return true;
    }
    bool Open(bool object, const char* what) {
        if (_depth == 0 && !object) return NotAnObject();
        if (_depth > 0) Other(what);
        if (++_depth > MAX_DEPTH) {
            problem = fmt::format("nested deeper than {} levels", MAX_DEPTH);
            return false;
        }
        return true;
    }
    bool Close() {
        --_depth;
        return true;
    }

    int _depth = 0;
    std::string _key;
};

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
    PreferenceStore& s = TheStore();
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
        FlatReader reader;
        if (!nlohmann::json::sax_parse(text.Value(), &reader) && reader.problem.empty())
            reader.problem = "not valid JSON";
        problem = std::move(reader.problem);
        if (problem.empty()) {
            s.entries = std::move(reader.entries);
            // One line per entry, but a file of nothing else must not flood the log.
            for (std::size_t i = 0; i < reader.dropped.size() && i < MAX_DROP_LINES; ++i)
                Log::Error(
                    "Preferences entry \"{}\" in {} holds {}, not an integer, a float or a string; dropped",
                    reader.dropped[i].first, file.string(), reader.dropped[i].second);
            if (reader.dropped.size() > MAX_DROP_LINES)
                Log::Error("{} more entries of other types in {} dropped",
                           reader.dropped.size() - MAX_DROP_LINES, file.string());
        }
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
    PreferenceStore& s = TheStore();
    (void)Save();
    s.entries = nlohmann::json::object();
    s.file.clear();
    s.dirty = false;
    s.retryFrame = 0;
}

std::filesystem::path Preferences::FilePath() {
    return TheStore().file;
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
    double d = v->get<double>();
    // A number no float can hold is read like an int out of range: as the default.
    return std::abs(d) <= FLT_MAX ? static_cast<float>(d) : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* v = Find(key);
    if (!v || !v->is_string()) return std::string(defaultValue);
    return v->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
    TheStore().entries[std::string(key)] = value;
    MarkDirty();
}

void Preferences::SetFloat(std::string_view key, float value) {
    // Through the float's shortest text, so 0.1f is stored as 0.1 and reads back as 0.1f.
    std::string text = fmt::format("{}", value);
    double stored = value;
    std::from_chars(text.data(), text.data() + text.size(), stored);
    TheStore().entries[std::string(key)] = stored;
    MarkDirty();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    TheStore().entries[std::string(key)] = std::string(value);
    MarkDirty();
}

bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    if (TheStore().entries.erase(std::string(key))) MarkDirty();
}

void Preferences::DeleteAll() {
    if (!TheStore().entries.empty()) {
        TheStore().entries = nlohmann::json::object();
        MarkDirty();
    }
}

Status Preferences::Save() {
    Install();
    PreferenceStore& s = TheStore();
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
    return TheStore().dirty;
}

std::string Preferences::Dump() {
    return Snapshot();
}

}  // namespace engine
