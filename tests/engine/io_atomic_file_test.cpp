/*
 * Tests writing files through a temporary that is renamed into place, reading them back, and
 * clearing temporaries left by writers that ended early. File system calls go through a
 * FileSystemOps object, so the tests can put in one that fails at a chosen step or writes in small
 * pieces, either as an argument or for a scope. After success or failure they look at the target's
 * content and at the folder's names, which shows both a damaged file and a forgotten temporary.
 * Some tests fork, as they need a process that has ended or one that is ending.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/Tasks.h"
#include "tests/support/TempFolder.h"

using engine::FileSystemOps;
using engine::ReadFile;
using engine::WriteFileAtomic;
using testing::HasSubstr;
using testing_support::TempFolder;

namespace {

// Write fails on the first call, while ShortThenFail lets part of the data through before it
// fails.
enum class Step { Create, Write, ShortThenFail, Sync, Close, Rename };

// Forwards to the real file system, failing the chosen step once it is reached.
class FaultyOps : public FileSystemOps {
public:
    explicit FaultyOps(Step fail) : _fail(fail) {}
    int CreateExclusive(const std::filesystem::path& p) override {
        if (_fail == Step::Create) return Fail(EACCES);
        return Sys().CreateExclusive(p);
    }
    long Write(int fd, const char* data, std::size_t size) override {
        if (_fail == Step::Write) return Fail(ENOSPC);
        if (_fail == Step::ShortThenFail) {
            // Half of the bytes get to disk before the disk fills up.
            if (_wrote) return Fail(ENOSPC);
            _wrote = true;
            // Returns the short count, so the writer comes back for the rest and meets the full
            // disk on its second call.
            return Sys().Write(fd, data, size / 2);
        }
        return Sys().Write(fd, data, size);
    }
    bool Sync(int fd) override { return _fail == Step::Sync ? FailFlag(EIO) : Sys().Sync(fd); }
    bool Close(int fd) override {
        // Closes the real descriptor even when a failure is to be reported, so the test does not
        // leak it.
        bool ok = Sys().Close(fd);
        return _fail == Step::Close ? FailFlag(EIO) : ok;
    }
    bool Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        // The real rename is not called on failure, so the target keeps its old content and the
        // temporary is left for the writer to remove.
        return _fail == Step::Rename ? FailFlag(EXDEV) : Sys().Rename(a, b);
    }
    bool SyncFolder(const std::filesystem::path& f) override { return Sys().SyncFolder(f); }
    // Removal is never made to fail, since the tests rely on it to check that the writer cleans up
    // after a failed step.
    bool Remove(const std::filesystem::path& p) override { return Sys().Remove(p); }

private:
    static FileSystemOps& Sys() { return FileSystemOps::System(); }
    // Sets errno as a system call would, because the error text is built from it: ENOSPC has to
    // show up as "No space left".
    static int Fail(int e) {
        errno = e;
        return -1;
    }
    static bool FailFlag(int e) {
        errno = e;
        return false;
    }
    Step _fail;
    // Stays set once half of the data is written, so an object made with ShortThenFail serves for
    // a single file.
    bool _wrote = false;
};

// Hands out at most three bytes per write, as a pipe or a busy disk may.
class TrickleOps : public FileSystemOps {
public:
    int CreateExclusive(const std::filesystem::path& p) override { return Sys().CreateExclusive(p); }
    long Write(int fd, const char* data, std::size_t size) override {
        return Sys().Write(fd, data, std::min<std::size_t>(size, 3));
    }
    bool Sync(int fd) override { return Sys().Sync(fd); }
    bool Close(int fd) override { return Sys().Close(fd); }
    bool Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return Sys().Rename(a, b);
    }
    // Reports failure without trying, to show that a write still counts as done when the folder
    // cannot be synced.
    bool SyncFolder(const std::filesystem::path&) override { return false; }
    bool Remove(const std::filesystem::path& p) override { return Sys().Remove(p); }

private:
    static FileSystemOps& Sys() { return FileSystemOps::System(); }
};

}  // namespace

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporary) {
    TempFolder dir;
    auto file = dir / "user.data";
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    // The length is given because a string built from the literal alone would end at the nul: 6
    // letters, the nul and 8 more characters make 15.
    ASSERT_TRUE(WriteFileAtomic(file, std::string("second\0with nul", 15)));
    auto back = ReadFile(file);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value(), std::string("second\0with nul", 15));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"user.data"});

    // Empty content is a valid write: it replaces the old text and leaves an empty file.
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadFile(file).Value(), "");
}

// One failing step and a part of the message it must produce; name becomes the suffix of the
// test's name.
struct FailureCase {
    const char* name;
    Step step;
    const char* message;
};

class AtomicFileFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AtomicFileFailure, KeepsPreviousFileAndRemovesTemporary) {
    const FailureCase& c = GetParam();
    TempFolder dir;
    auto file = dir / "user.data";
    const std::string old = R"({"coins":120})";
    ASSERT_TRUE(WriteFileAtomic(file, old));

    FaultyOps ops(c.step);
    // Larger than the old content, so a partly written target could not pass for the old one. In
    // the short write case 2048 bytes reach the temporary before the failure.
    std::string fresh(4096, 'x');
    auto status = WriteFileAtomic(file, fresh, ops);
    ASSERT_FALSE(status);
    // The message must name the target file that the caller asked for, along with the step or the
    // system's reason.
    EXPECT_THAT(status.Error(), HasSubstr(file.string()));
    EXPECT_THAT(status.Error(), HasSubstr(c.message));
    EXPECT_EQ(ReadFile(file).Value(), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"user.data"});
}

INSTANTIATE_TEST_SUITE_P(EachStep, AtomicFileFailure,
                         testing::Values(FailureCase{"Create", Step::Create, "creating the temporary file"},
                                         FailureCase{"Write", Step::Write, "No space left"},
                                         FailureCase{"ShortWrite", Step::ShortThenFail, "writing"},
                                         FailureCase{"Sync", Step::Sync, "syncing"},
                                         FailureCase{"Close", Step::Close, "closing"},
                                         FailureCase{"Rename", Step::Rename, "replacing the file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, FailedFirstWriteLeavesNothing) {
    TempFolder dir;
    // Fails after the temporary has been created and written, with no earlier file to fall back
    // on, so the folder must end up empty.
    FaultyOps ops(Step::Sync);
    EXPECT_FALSE(WriteFileAtomic(dir / "prefs.json", "{}", ops));
    EXPECT_TRUE(dir.Names().empty());
}

TEST(AtomicFile, CompletesShortWritesAndToleratesFolderSyncFailure) {
    TempFolder dir;
    TrickleOps ops;
    // The write below passes no ops of its own, so it takes these for as long as scoped lives.
    engine::ScopedFileSystemOps scoped(ops);
    // 30 characters, so the writer has to loop through ten writes of three bytes to finish.
    std::string text = "a longer text than three bytes";
    ASSERT_TRUE(WriteFileAtomic(dir / "f.json", text));
    EXPECT_EQ(ReadFile(dir / "f.json").Value(), text);
}

TEST(AtomicFile, ScopedOpsAreRestored) {
    TempFolder dir;
    {
        FaultyOps ops(Step::Rename);
        engine::ScopedFileSystemOps scoped(ops);
        EXPECT_FALSE(WriteFileAtomic(dir / "a", "x"));
    }
    // Would fail at the rename again if the faulty ops were still in place after the scope.
    EXPECT_TRUE(WriteFileAtomic(dir / "a", "x"));
}

TEST(AtomicFile, MissingFolderIsAClearError) {
    TempFolder dir;
    auto status = WriteFileAtomic(dir / "no" / "such" / "file", "x");
    ASSERT_FALSE(status);
    EXPECT_THAT(status.Error(), HasSubstr("no/such/file"));
}

TEST(AtomicFile, ConcurrentWritersEachLandWhole) {
    TempFolder dir;
    auto file = dir / "user.data";
    std::vector<std::string> contents;
    // Each text repeats a single letter, so a file mixed from two writers would match none of
    // them.
    for (char c : std::string("abcd")) contents.emplace_back(20000, c);
    std::vector<std::thread> writers;
    for (auto& text : contents)
        writers.emplace_back([&file, &text] {
            for (int i = 0; i < 10; ++i) EXPECT_TRUE(WriteFileAtomic(file, text));
        });
    for (auto& t : writers) t.join();
    auto back = ReadFile(file);
    ASSERT_TRUE(back);
    // Which writer comes last is open; the file just has to equal one of the texts in full, with
    // no temporary left over.
    EXPECT_THAT(contents, testing::Contains(back.Value()));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"user.data"});
}

TEST(ReadFile, ErrorsNameThePathAndTheReason) {
    TempFolder dir;
    auto missing = ReadFile(dir / "user.data");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.Error(), HasSubstr((dir / "user.data").string()));
    EXPECT_THAT(missing.Error(), HasSubstr("does not exist"));

    // A folder exists but cannot be read as a file, so it gets a reason of its own.
    auto folder = ReadFile(dir.Path());
    ASSERT_FALSE(folder);
    EXPECT_THAT(folder.Error(), HasSubstr("not a regular file"));
}

namespace {

// The id of a process that has ended.
long DeadPid() {
    pid_t pid = fork();
    // Uses _exit so that the child does not run the exit handlers or flush the buffers it copied
    // from the test process.
    if (pid == 0) _exit(0);
    int status = 0;
    // Reaps the child; until then its id would still belong to a process entry and look alive.
    waitpid(pid, &status, 0);
    return static_cast<long>(pid);
}

}  // namespace

// Writes cut short by a kill leave "<name>.tmp-<pid>-<n>" behind; only those go, never a file that
// merely looks alike, nor the temporary of a writer that is still running.
TEST(AtomicFile, StaleTemporariesOfAFileAreRemovedAndNothingElse) {
    TempFolder dir;
    auto file = dir / "user.data";
    long dead = DeadPid();
    auto temp = [](long pid, int n) {
        return "user.data.tmp-" + std::to_string(pid) + "-" + std::to_string(n);
    };
    // The test's own process id is expected among the stale ones although that process is running;
    // the live writer that is spared is the parent process.
    const std::vector<std::string> stale = {temp(dead, 0), temp(dead, 17), temp(::getpid(), 3)};
    const std::vector<std::string> kept = {
        "user.data",
        temp(::getppid(), 1),  // a live writer's
        "user.data.tmp-",
        "user.data.tmp-1",
        "user.data.tmp-12x-1",
        "user.data.tmp--1-1",
        "user.data.tmp-1-2.bak",
        "other.data.tmp-" + std::to_string(dead) + "-0",
        "xuser.data.tmp-" + std::to_string(dead) + "-0",
        "user.data.unreadable-20240101-000000",
    };
    for (auto& name : stale) ASSERT_TRUE(WriteFileAtomic(dir / name, "half a record"));
    for (auto& name : kept) ASSERT_TRUE(WriteFileAtomic(dir / name, "keep"));
    // A folder and a symbolic link with matching names must stay too: the name alone is not
    // enough, it has to be a regular file.
    std::filesystem::create_directory(dir / temp(dead, 5));
    std::filesystem::create_symlink(dir / "user.data", dir / temp(dead, 6));

    auto removed = engine::RemoveStaleTemporaries(file);
    // Sorted on both sides, so the test does not depend on the order in which the folder is
    // listed.
    std::sort(removed.begin(), removed.end());
    auto expectRemoved = stale;
    std::sort(expectRemoved.begin(), expectRemoved.end());
    EXPECT_EQ(removed, expectRemoved);
    auto expectLeft = kept;
    expectLeft.push_back(temp(dead, 5));
    expectLeft.push_back(temp(dead, 6));
    std::sort(expectLeft.begin(), expectLeft.end());
    EXPECT_EQ(dir.Names(), expectLeft);
    EXPECT_EQ(ReadFile(file).Value(), "keep");
    // A folder that does not exist gives an empty list and not an error.
    EXPECT_TRUE(engine::RemoveStaleTemporaries(dir / "missing" / "user.data").empty());
}

// A save still running on a worker when the app exits (the pool waits for it while statics are
// destroyed) must still find the file functions alive.
TEST(AtomicFile, AWriteStillRunningAtExitCompletes) {
    TempFolder dir;
    auto file = dir / "user.data";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Statics are destroyed in the reverse order of their construction, so what is built after
        // the pool would go first, while the pool still waits for its task.
        engine::Tasks::Install();       // the pool first, as the app's start does
        (void)FileSystemOps::System();  // then the first write's file functions
        (void)engine::Tasks::Run([file] {
            // Long enough for the exit below to begin before the write does.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return static_cast<bool>(WriteFileAtomic(file, "saved at exit"));
        });
        // std::exit and not _exit, as the destruction of statics is the very thing under test.
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A crash during exit would end the child by a signal, which WIFEXITED tells apart from a
    // normal end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;
    EXPECT_EQ(ReadFile(file).Value(), "saved at exit");
}
