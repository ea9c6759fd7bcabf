#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

class SystemOps final : public FileSystemOps {
public:
    int CreateExclusive(const std::filesystem::path& path) override {
        // Owner-only: the folder holds the player's save and preferences.
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    long Write(int fd, const char* data, std::size_t size) override {
        ssize_t n;
        do {
            n = ::write(fd, data, size);
        } while (n < 0 && errno == EINTR);
        return static_cast<long>(n);
    }
    bool Sync(int fd) override { return ::fsync(fd) == 0; }
    bool Close(int fd) override { return ::close(fd) == 0; }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    bool SyncFolder(const std::filesystem::path& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;  // some file systems can't
        ::close(fd);
        return ok;
    }
    bool Remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0; }
};

std::atomic<FileSystemOps*> g_current{nullptr};
std::atomic<unsigned> g_tempCounter{0};

// Temporaries are named "<file>.tmp-<pid>-<n>".
constexpr const char* TEMP_MARK = ".tmp-";

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsTemporaryName(std::string_view name, std::string_view prefix, long& pid) {
    if (!name.starts_with(prefix)) return false;
    std::string_view rest = name.substr(prefix.size());
    auto dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    std::string_view pidText = rest.substr(0, dash);
    if (!AllDigits(pidText) || !AllDigits(rest.substr(dash + 1))) return false;
    auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    return error == std::errc() && end == pidText.data() + pidText.size() && pid > 0;
}

// Whether a process with this id exists (one we may not signal exists too).
bool IsRunning(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string Reason() {
    int e = errno;
    return e ? std::string(": ") + std::strerror(e) : std::string();
}

}  // namespace

FileSystemOps& FileSystemOps::System() {
    // Never destroyed: a save still running on a worker at exit (the task pool waits for it while
    // statics are destroyed) uses it after every static made after the pool is gone.
    static SystemOps* ops = new SystemOps();
    return *ops;
}

FileSystemOps& FileSystemOps::Current() {
    FileSystemOps* ops = g_current.load(std::memory_order_acquire);
    return ops ? *ops : System();
}

FileSystemOps* FileSystemOps::SetCurrent(FileSystemOps* ops) {
    return g_current.exchange(ops, std::memory_order_acq_rel);
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    return WriteFileAtomic(path, bytes, FileSystemOps::Current());
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileSystemOps& ops) {
    if (path.empty() || !path.has_filename()) return Status::Failure("Cannot write file: no file name given");
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    // A name of our own per attempt, so concurrent writers of one file never share a temporary.
    int fd = -1;
    std::filesystem::path temp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path;
        temp += fmt::format("{}{}-{}", TEMP_MARK, static_cast<long>(::getpid()), g_tempCounter.fetch_add(1));
        errno = 0;
        fd = ops.CreateExclusive(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        return Status::Failure(
            fmt::format("Cannot write {}: creating the temporary file failed{}", path.string(), Reason()));

    auto fail = [&](const char* step) {
        std::string message = fmt::format("Cannot write {}: {} failed{}", path.string(), step, Reason());
        if (fd >= 0) ops.Close(fd);
        ops.Remove(temp);
        return Status::Failure(std::move(message));
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        errno = 0;
        long n = ops.Write(fd, data, left);
        if (n <= 0) return fail("writing the temporary file");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    errno = 0;
    if (!ops.Sync(fd)) return fail("syncing the temporary file");
    errno = 0;
    bool closed = ops.Close(fd);
    fd = -1;
    if (!closed) return fail("closing the temporary file");
    errno = 0;
    if (!ops.Rename(temp, path)) return fail("replacing the file");
    errno = 0;
    if (!ops.SyncFolder(folder)) {
        // The new content is in place and readable; only its survival of a power cut is unsure,
        // and the caller could do nothing about that.
        Log::Error("Wrote {} but syncing its folder failed{}", path.string(), Reason());
    }
    return {};
}

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::vector<std::string> stale;
    if (path.empty() || !path.has_filename()) return stale;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = path.filename().string() + TEMP_MARK;
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        long pid = 0;
        std::error_code typeError;
        // Only what WriteFileAtomic creates: a regular file, never a link or a folder.
        if (!IsTemporaryName(name, prefix, pid) || !fs::is_regular_file(it->symlink_status(typeError)))
            continue;
        if (pid != static_cast<long>(::getpid()) && IsRunning(pid)) continue;
        found.push_back(it->path());
    }
    FileSystemOps& ops = FileSystemOps::Current();
    for (auto& p : found)
        if (ops.Remove(p)) stale.push_back(p.filename().string());
    if (!stale.empty())
        Log::Info("Removed {} temporary files that writes of {} cut short had left", stale.size(),
                  path.string());
    return stale;
}

Result<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            return Result<std::string>::Failure(
                fmt::format("Cannot read {}: {}", path.string(), ec.message()));
        return Result<std::string>::Failure(
            fmt::format("Cannot read {}: file does not exist", path.string()));
    }
    if (!std::filesystem::is_regular_file(status))
        return Result<std::string>::Failure(fmt::format("Cannot read {}: not a regular file", path.string()));

    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return Result<std::string>::Failure(fmt::format("Cannot read {}: cannot open file", path.string()));
    // One buffer of the file's size, filled in place: a growing stream buffer copied the text
    // several times over, and every start reads both level files.
    std::string text;
    if (const std::streamoff size = in.tellg(); size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Whatever was added since the size was taken.
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0)
        text.append(more, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return Result<std::string>::Failure(fmt::format("Cannot read {}: read error", path.string()));
    return text;
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine
