/*
 * Exercises a key-value store of ints, floats and strings that lives in memory and, once a folder
 * is opened, in prefs.json inside it. The store is static, so the fixture returns it to
 * memory-only before and after each test, and persistence is proved by dropping that state and
 * reading the folder again. Saving takes two paths: a direct Save, and the write that a frame
 * hands to a worker, which needs a wait for the worker and a further frame before the store counts
 * as clean. Damaged input goes in as raw bytes written to prefs.json before Open.
 */
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/io/Tasks.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using engine::Preferences;
using engine::ReadFile;
using testing::HasSubstr;
using testing_support::TempFolder;

namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override { Preferences::OpenInMemory(); }
    // Lets go of the folder while `dir` still exists. The listener captures `this`, so it has to
    // be cleared here too, or a later error line would be appended to a destroyed vector.
    void TearDown() override {
        Preferences::OpenInMemory();
        engine::Log::SetListener({});
    }

    // Reopens the folder from scratch, as a new launch would.
    void Relaunch() {
        // Without the step through memory, a value read back could be the one the test had just
        // set and not the one in the file.
        Preferences::OpenInMemory();
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(Preferences::Open(dir.Path()));
    }

    // Starts an empty list each time, so a test counts only the errors logged after its own call.
    void CaptureErrors() {
        errors.clear();
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Error) errors.emplace_back(line);
        });
    }

    testing_support::Harness harness;
    TempFolder dir;
    std::vector<std::string> errors;
};

// Every step but the rename reaches the real disk, so a save made with these ops fails on the
// rename alone.
class FailingRename : public engine::FileSystemOps {
public:
    int CreateExclusive(const std::filesystem::path& p) override { return Sys().CreateExclusive(p); }
    long Write(int fd, const char* d, std::size_t n) override { return Sys().Write(fd, d, n); }
    bool Sync(int fd) override { return Sys().Sync(fd); }
    bool Close(int fd) override { return Sys().Close(fd); }
    bool Rename(const std::filesystem::path&, const std::filesystem::path&) override {
        ++attempts;
        return false;
    }
    bool SyncFolder(const std::filesystem::path& f) override { return Sys().SyncFolder(f); }
    bool Remove(const std::filesystem::path& p) override { return Sys().Remove(p); }
    // Tells a real new try apart from frames in which the store is only waiting.
    int attempts = 0;

private:
    static FileSystemOps& Sys() { return FileSystemOps::System(); }
};

}  // namespace

TEST_F(PreferencesTest, GetReturnsDefaultForMissingKeyOrOtherType) {
    EXPECT_EQ(Preferences::GetInt("IsTest"), 0);
    EXPECT_EQ(Preferences::GetInt("IsTest", 7), 7);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("BGM", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("last_screen", "home"), "home");

    // A stored value is not converted to another type on request: "yes" gives the int default and
    // not 0, and 0.25 is neither cut to 0 nor turned into text. Reading an int as a float is the
    // exception checked below.
    Preferences::SetString("rated", "yes");
    Preferences::SetFloat("SFX", 0.25f);
    Preferences::SetInt("isFirst", 3);
    EXPECT_EQ(Preferences::GetInt("rated", -1), -1);
    EXPECT_EQ(Preferences::GetString("SFX", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("SFX", -1), -1);
    // Integers read as floats (a hand-edited file often has "1" for 1.0).
    EXPECT_FLOAT_EQ(Preferences::GetFloat("isFirst"), 3.0f);
}

TEST_F(PreferencesTest, SetOverwritesAndDeleteForgets) {
    Preferences::SetInt("BGM", 1);
    // Overwriting replaces the type together with the value, so the key now reads as a string.
    Preferences::SetString("BGM", "loud");
    EXPECT_EQ(Preferences::GetString("BGM"), "loud");
    EXPECT_TRUE(Preferences::HasKey("BGM"));
    Preferences::DeleteKey("BGM");
    EXPECT_FALSE(Preferences::HasKey("BGM"));
    // Deleting a key that was never set has to be harmless.
    Preferences::DeleteKey("never-set");

    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, RoundTripsThroughTheFile) {
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    EXPECT_EQ(Preferences::FilePath(), dir / "prefs.json");
    // Both ends of the int range must come back exactly, without passing through a type that
    // rounds them.
    Preferences::SetInt("min", INT_MIN);
    Preferences::SetInt("max", INT_MAX);
    Preferences::SetInt("zero", 0);
    Preferences::SetFloat("tenth", 0.1f);
    // A whole float has to stay a float in the file. Written as a bare 2 it would load as an int,
    // and the GetInt below would return 2 where -1 is expected.
    Preferences::SetFloat("whole", 2.0f);
    Preferences::SetFloat("tiny", 1e-30f);
    // An empty string is a value, not a missing key: reading it with the default "d" must still
    // give "".
    Preferences::SetString("empty", "");
    // Mixes a non-ASCII character with a quote, a backslash and a newline, the last three of which
    // JSON requires to be escaped.
    Preferences::SetString("CustomerUserId", "猫 \"quoted\" \\ \n line");
    Preferences::SetString("log_iaa_iap_level_12", "1");
    ASSERT_TRUE(Preferences::Save());

    Relaunch();
    EXPECT_EQ(Preferences::GetInt("min"), INT_MIN);
    EXPECT_EQ(Preferences::GetInt("max"), INT_MAX);
    EXPECT_TRUE(Preferences::HasKey("zero"));
    // Compared exactly, not with EXPECT_FLOAT_EQ: 0.1f has no finite binary form, so the text must
    // carry enough digits to restore the same float.
    EXPECT_EQ(Preferences::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("whole"), 2.0f);
    EXPECT_EQ(Preferences::GetInt("whole", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(Preferences::GetString("empty", "d"), "");
    EXPECT_EQ(Preferences::GetString("CustomerUserId"), "猫 \"quoted\" \\ \n line");
    EXPECT_EQ(Preferences::GetString("log_iaa_iap_level_12"), "1");
}

TEST_F(PreferencesTest, ChangesAreFlushedAtTheEndOfTheFrame) {
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    Preferences::SetInt("BGM", 0);
    EXPECT_TRUE(Preferences::IsDirty());
    // Setting a value only marks the store dirty; nothing touches the disk before a frame ends.
    EXPECT_FALSE(engine::FileExists(dir / "prefs.json"));

    // The frame starts the write and WaitAll lets the worker finish it. The store learns of the
    // result on the main thread, so it takes one more frame before IsDirty turns false.
    harness.Frames(1);
    engine::Tasks::WaitAll();
    auto text = ReadFile(dir / "prefs.json");
    ASSERT_TRUE(text) << text.Error();
    EXPECT_THAT(text.Value(), HasSubstr("\"BGM\":0"));
    harness.Frames(1);
    EXPECT_FALSE(Preferences::IsDirty());

    // A change made while a write is in flight goes out in the next one.
    Preferences::SetInt("SFX", 1);
    harness.Frames(1);
    // This may land while the write holding SFX is still running. The end of that write must not
    // mark the store clean, or the deletion would never reach the file.
    Preferences::DeleteKey("BGM");
    harness.Frames(3);
    engine::Tasks::WaitAll();
    harness.Frames(2);
    EXPECT_FALSE(Preferences::IsDirty());
    Relaunch();
    EXPECT_FALSE(Preferences::HasKey("BGM"));
    EXPECT_EQ(Preferences::GetInt("SFX"), 1);
    // Also shows that the writes leave no temporary file behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesTest, WorldResetDoesNotLoseUnflushedChanges) {
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    Preferences::SetInt("rated", 1);
    // No frame has run since the value was set, so "rated" must reach the file without the usual
    // end-of-frame flush.
    engine::World::Reset();
    Preferences::SetInt("isFirst", 1);
    harness.Frames(1);  // in flight on a worker when the world resets
    engine::World::Reset();
    Relaunch();
    EXPECT_EQ(Preferences::GetInt("rated"), 1);
    EXPECT_EQ(Preferences::GetInt("isFirst"), 1);
}

TEST_F(PreferencesTest, FailedWriteKeepsChangesAndRetries) {
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    Preferences::SetInt("SFX", 1);
    // Puts a good file with SFX 1 on disk, so that the check after the failures can tell old
    // content from new.
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("SFX", 0);
    CaptureErrors();
    {
        // `ops` is declared before the scope that installs it and so outlives it. The WaitAll
        // inside the block also ends the worker's write before `ops` goes away.
        FailingRename ops;
        engine::ScopedFileSystemOps scoped(ops);
        EXPECT_FALSE(Preferences::Save());
        // Backs off instead of retrying (and logging) every frame.
        harness.Frames(60);
        // The one attempt is the direct Save. Since 60 frames bring no retry and 130 bring exactly
        // one, the delay must end somewhere between those two points.
        EXPECT_EQ(ops.attempts, 1);
        harness.Frames(70);
        engine::Tasks::WaitAll();
        EXPECT_EQ(ops.attempts, 2);
        // Brings the worker's failure back to the main thread, so it is logged before the errors
        // are counted.
        harness.Frames(1);
    }
    EXPECT_TRUE(Preferences::IsDirty());
    // One line for each failed attempt: the direct Save and the single retry.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("Cannot save preferences") != e.npos; }),
              2);
    // A failed save must leave the earlier file as it was, with SFX still 1.
    EXPECT_EQ(ReadFile(dir / "prefs.json").Value().find("\"SFX\":0"), std::string::npos);

    // The system's own rename is back in place, and the change kept in memory through both
    // failures can now be written.
    ASSERT_TRUE(Preferences::Save());
    Relaunch();
    EXPECT_EQ(Preferences::GetInt("SFX", -1), 0);
}

// `bytes` is a std::string because one case contains a zero byte. `name` becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct CorruptCase {
    const char* name;
    std::string bytes;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CorruptCase. Without it, a failure could print the raw bytes, which run past 200,000 characters
// in one case.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

// A file whose entry "x" holds objects `depth` levels deep, the file's own object included.
std::string Nested(int depth) {
    std::string text = "{\"x\":";
    // Starts at 1 because the outer object is already open. Nested(3) gives {"x":{"a":{"a":1}}}:
    // two passes here, then three closing braces.
    for (int i = 1; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

class PreferencesCorrupt : public PreferencesTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PreferencesCorrupt, FileIsKeptAsideAndStoreStartsEmpty) {
    const std::string& bytes = GetParam().bytes;
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "prefs.json", bytes));
    // Fixes the clock so the name of the set-aside file is known: 2024-03-09 08:05:07 becomes
    // 20240309-080507.
    engine::DateSource::SetFixed(engine::DateTime::FromParts(2024, 3, 9, 8, 5, 7));
    CaptureErrors();

    ASSERT_TRUE(Preferences::Open(dir.Path()));
    // Nothing is salvaged from a broken file: the truncated case has a complete "BGM": 1 before
    // the break, yet the key must be absent.
    EXPECT_FALSE(Preferences::HasKey("BGM"));
    const std::string aside = "prefs.json.corrupt-20240309-080507";
    // The file is moved, not copied, so prefs.json itself is gone and its bytes survive unchanged
    // under the new name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{aside});
    EXPECT_EQ(ReadFile(dir / aside).Value(), bytes);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(aside));

    // A second bad file on the same second gets its own name.
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "prefs.json", bytes));
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{aside, aside + "-1"}));

    // After two bad files the store must still accept values and write a new prefs.json.
    Preferences::SetInt("BGM", 1);
    ASSERT_TRUE(Preferences::Save());
    Relaunch();
    EXPECT_EQ(Preferences::GetInt("BGM"), 1);
}

// "[1, 2]" and "null" are valid JSON but not an object, so they count as corrupt too. The binary
// case passes its length of 4, since its leading zero byte would otherwise end the string at once.
// Depth 65 is one more than the 64 levels that TheFileIsWrittenCompact loads successfully.
INSTANTIATE_TEST_SUITE_P(Inputs, PreferencesCorrupt,
                         testing::Values(CorruptCase{"Truncated", R"({"BGM": 1, "SF)"},
                                         CorruptCase{"Empty", ""}, CorruptCase{"Array", "[1, 2]"},
                                         CorruptCase{"Null", "null"},
                                         CorruptCase{"Binary", std::string("\x00\xff\xfe{", 4)},
                                         // Far past any flat map; reading it used to exhaust the stack.
                                         CorruptCase{"DeeplyNested", R"({"BGM": 1, "x": )" +
                                                                         std::string(100000, '[') +
                                                                         std::string(100000, ']') + "}"},
                                         CorruptCase{"NestedJustTooDeep", Nested(65)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, EntriesOfUnknownTypesAreIgnoredNotFatal) {
    // The file as a whole is a valid object, so only the unusable entries are skipped; it is not
    // set aside as corrupt.
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "prefs.json", R"({"a": [1], "b": true, "c": null, "d": 5})"));
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    EXPECT_EQ(Preferences::GetInt("a", -1), -1);
    EXPECT_EQ(Preferences::GetInt("b", -1), -1);
    EXPECT_EQ(Preferences::GetString("c", "x"), "x");
    EXPECT_EQ(Preferences::GetInt("d"), 5);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesTest, EntriesOfOtherTypesAreDroppedWithALogLine) {
    // "e" holds inner keys "f" and "g" that must not leak into the top-level entries of the same
    // names. "h" is first 1 and then an object: the last entry decides, so the key is dropped and
    // the earlier 1 does not come back.
    const std::string text = R"({"a": [1], "b": true, "c": null, "d": 5, "e": {"f": [{"g": 1}]}, "f": 0.5,
                                 "g": "text", "d2": [], "d2": 7, "h": 1, "h": {}})";
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "prefs.json", text));
    CaptureErrors();
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    for (const char* key : {"a", "b", "c", "e", "h"}) {
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& e) {
                                    // Searching for the key with its quotes keeps a one-letter key
                                    // from matching ordinary words in the line.
                                    return e.find(std::string("\"") + key + "\"") != e.npos &&
                                           e.find("dropped") != e.npos;
                                }),
                  1)
            << key << ": " << testing::PrintToString(errors);
    }
    EXPECT_EQ(Preferences::GetInt("d"), 5);
    EXPECT_EQ(Preferences::GetInt("d2"), 7);  // the last of two entries counts, as in any JSON reader
    EXPECT_FLOAT_EQ(Preferences::GetFloat("f"), 0.5f);
    EXPECT_EQ(Preferences::GetString("g"), "text");
    // Nothing unreadable: the file stays where it is until the next write cleans it.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});
    // Opening alone must not rewrite the file, even when entries were dropped.
    EXPECT_EQ(ReadFile(dir / "prefs.json").Value(), text);
}

TEST_F(PreferencesTest, NumbersBeyondTheirTypeReadAsTheDefault) {
    ASSERT_TRUE(
        engine::WriteFileAtomic(dir / "prefs.json", R"({"huge": 1e300, "tiny": -1e39, "big": 4294967296})"));
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38; -1e39 is past the
    // negative end in the same way. Both must give the default, not infinity.
    EXPECT_EQ(Preferences::GetFloat("huge", 2.0f), 2.0f);
    EXPECT_EQ(Preferences::GetFloat("tiny", 2.0f), 2.0f);
    // 4294967296 is 2^32, so squeezing it into a 32-bit int could wrap to 0. As a power of two it
    // is exact as a float, which the next check reads.
    EXPECT_EQ(Preferences::GetInt("big", 3), 3);
    EXPECT_EQ(Preferences::GetFloat("big"), 4294967296.0f);
}

TEST_F(PreferencesTest, TheFileIsWrittenCompact) {
    // Nested values used to be written back indented, growing with the square of their depth.
    std::string nested = Nested(64);
    // Position 1 is just after the opening brace, so the text starts {"BGM": 1, "x":... and BGM in
    // the output proves that 64 levels were accepted.
    nested.insert(1, R"("BGM": 1, )");
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "prefs.json", nested));
    ASSERT_TRUE(Preferences::Open(dir.Path()));
    Preferences::SetInt("SFX", 0);
    Preferences::SetFloat("volume", 0.5f);
    Preferences::SetString("last_screen", "Ingame");
    ASSERT_TRUE(Preferences::Save());
    // "x" is gone because its value is an object. Keys come out in byte order, capitals first, and
    // not in the order they were set.
    EXPECT_EQ(ReadFile(dir / "prefs.json").Value(),
              R"({"BGM":1,"SFX":0,"last_screen":"Ingame","volume":0.5})");
}

TEST_F(PreferencesTest, MemoryOnlyWritesNothing) {
    Preferences::OpenInMemory();
    EXPECT_TRUE(Preferences::FilePath().empty());
    Preferences::SetInt("IsTest", 1);
    // With no file to write, Save still reports success, and the store does not stay dirty for
    // ever.
    EXPECT_TRUE(Preferences::Save());
    harness.Frames(2);
    EXPECT_FALSE(Preferences::IsDirty());
    EXPECT_EQ(Preferences::GetInt("IsTest"), 1);
    EXPECT_TRUE(dir.Names().empty());
}
