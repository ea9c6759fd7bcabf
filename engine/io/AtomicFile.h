#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"

namespace engine {

// The raw steps a crash-safe write is made of. The default forwards to the operating system; a test
// installs its own to make any single step fail and check what is left on disk.
class FileSystemOps {
public:
    virtual ~FileSystemOps() = default;

    // Creates `path` exclusively for writing (it must not exist). Returns a descriptor or -1.
    virtual int CreateExclusive(const std::filesystem::path& path) = 0;
    // Writes up to `size` bytes; returns the number written or -1.
    virtual long Write(int fd, const char* data, std::size_t size) = 0;
    virtual bool Sync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    // Replaces `to` with `from` in one step.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Makes a rename inside `folder` durable.
    virtual bool SyncFolder(const std::filesystem::path& folder) = 0;
    virtual bool Remove(const std::filesystem::path& path) = 0;

    // The operating system's file functions.
    static FileSystemOps& System();
    // The operations every write goes through; System() unless a test replaced them.
    // Safe to call from worker threads.
    static FileSystemOps& Current();
    // Replaces the operations used by WriteFileAtomic (nullptr restores System()) and returns the
    // previous ones. Tests only; the object must outlive its use.
    static FileSystemOps* SetCurrent(FileSystemOps* ops);
};

// Installs `ops` for the lifetime of the guard.
class ScopedFileSystemOps {
public:
    explicit ScopedFileSystemOps(FileSystemOps& ops) : _previous(FileSystemOps::SetCurrent(&ops)) {}
    ~ScopedFileSystemOps() { FileSystemOps::SetCurrent(_previous); }
    ScopedFileSystemOps(const ScopedFileSystemOps&) = delete;
    ScopedFileSystemOps& operator=(const ScopedFileSystemOps&) = delete;

private:
    FileSystemOps* _previous;
};

// Replaces the file at `path` with `bytes` so that a crash at any moment leaves either the old file
// or the new one, never a mix or an empty file: a temporary file in the same folder is written and
// synced, renamed over the target, and the folder is synced. The folder must exist. On failure the
// old file is untouched, the temporary file is removed and the error names the path and the step.
// Safe to call from any thread; concurrent writes to the same path each land whole, the last
// rename wins.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileSystemOps& ops);

// Removes the temporary files that writes of `path` left beside it when they were cut short (a
// crash, a kill): the regular files named as WriteFileAtomic names them, except those of another
// process that is still running. Nothing else in the folder is touched. Call it before this
// process writes `path`. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& path);

// Reads a whole file. The error says whether the file is missing or could not be read.
Result<std::string> ReadFile(const std::filesystem::path& path);

// True when `path` names an existing regular file.
bool FileExists(const std::filesystem::path& path);

}  // namespace engine
