/*
 * Checks opening a shared library by name at run time and filling a table of function pointers
 * from it. The outcome is either a table in Functions, or a null table with the reason in Error
 * and one error line in the log. Results opened through the macros are kept, so later calls, from
 * other threads too, get the same object back.
 */
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/LazyLibrary.h"

using engine::Log;
using testing::HasSubstr;

namespace {

// libc is in every process, so it stands in for a library that is there.
constexpr const char* PRESENT = "libc.so.6";
constexpr const char* ABSENT = "libvelloran-absent.so.0";

// The table's fields and the lookups both come from this one list, so a function added here
// reaches both.
#define PROBE_FUNCTIONS(X) X(strlen)
ENGINE_LAZY_TABLE(ProbeApi, PROBE_FUNCTIONS)

const engine::LazyLibrary::Opened<ProbeApi>& OpenPresent() {
    return ENGINE_LAZY_OPEN(ProbeApi, PRESENT, PROBE_FUNCTIONS);
}
const engine::LazyLibrary::Opened<ProbeApi>& OpenAbsent() {
    return ENGINE_LAZY_OPEN(ProbeApi, ABSENT, PROBE_FUNCTIONS);
}

// Error lines, from whichever thread writes them.
class ErrorLines {
public:
    ErrorLines() {
        Log::SetListener([this](Log::Level level, std::string_view line) {
            std::lock_guard lock(_m);
            if (level == Log::Level::Error) _lines.emplace_back(line);
        });
    }
    // The listener holds `this`, so it must go before the members it writes to are destroyed.
    ~ErrorLines() { Log::SetListener(nullptr); }
    std::vector<std::string> Lines() {
        // Returns a copy made under the lock, so a test can inspect it while other threads may
        // still log.
        std::lock_guard lock(_m);
        return _lines;
    }

private:
    std::mutex _m;
    std::vector<std::string> _lines;
};

}  // namespace

TEST(LazyLibrary, ALibraryThatCannotBeUsedGivesNoTableAndSaysWhyOnce) {
    struct Case {
        const char* name;
        const char* library;
        std::vector<const char*> symbols;
        const char* error;  // what Error must contain
    } cases[] = {
        {"not installed", ABSENT, {"strlen"}, ABSENT},
        {"a function missing",
         PRESENT,
         {"strlen", "velloran_no_such_function", "velloran_nor_this"},
         "libc.so.6 has no velloran_no_such_function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLines errors;
        struct Probe {
            std::vector<void*> found;
        };
        auto opened = engine::LazyLibrary::Open<Probe>(c.library, [&](Probe& p, auto find) {
            // The loop goes on after a miss, so in the second case two names are not found.
            for (const char* symbol : c.symbols) p.found.push_back(find(symbol));
        });
        // One missing function is enough to withhold the whole table; callers never see one that
        // is partly filled.
        EXPECT_EQ(opened.Functions, nullptr);
        EXPECT_THAT(opened.Error, HasSubstr(c.error));
        EXPECT_EQ(opened.Error.find('\n'), std::string::npos);
        // Exactly one line is expected, even with two functions missing.
        EXPECT_THAT(errors.Lines(), testing::ElementsAre(HasSubstr(c.error)));
    }
}

TEST(LazyLibrary, TheTableIsOpenedOnceAndCallsTheLibrary) {
    const auto& first = OpenPresent();
    ASSERT_NE(first.Functions, nullptr) << first.Error;
    EXPECT_EQ(first.Functions->strlen("branch"), std::strlen("branch"));
    // Comparing addresses shows that the second call returned the kept result and did not open the
    // library again.
    EXPECT_EQ(&OpenPresent(), &first);
    EXPECT_EQ(OpenPresent().Functions.get(), first.Functions.get());
}

// The failure is logged only on the first OpenAbsent in the process. Another test calling it
// earlier would leave the list empty here and fail this one.
TEST(LazyLibrary, AFirstUseOnManyThreadsAtOnceOpensOnceAndLogsOnce) {
    ErrorLines errors;
    // Sized up front so each thread writes only its own slot, which needs no lock; the slots are
    // read after the joins.
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &OpenAbsent(); });
    for (auto& t : threads) t.join();
    for (const void* s : seen) EXPECT_EQ(s, &OpenAbsent());
    EXPECT_EQ(OpenAbsent().Functions, nullptr);
    EXPECT_THAT(errors.Lines(), testing::ElementsAre(HasSubstr(ABSENT)));
}
