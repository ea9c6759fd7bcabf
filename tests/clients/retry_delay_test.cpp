/*
 * Tabulates RetryDelay against failure counts and Retry-After values, with a 2 s base and a 10 min
 * cap.
 */
#include <chrono>
#include <optional>

#include <gtest/gtest.h>

#include "sdk/clients/OutboxUploader.h"

using namespace Korvex::Clients;
using namespace std::chrono_literals;

TEST(RetryDelay, DoublesFromTheBaseUpToTheCapAndHonoursRetryAfter) {
    struct Case {
        int failures;
        std::optional<std::chrono::seconds> retryAfter;
        std::chrono::milliseconds expected;
    };
    // The wait is 2 s * 2^(n-1): nine failures give 512 s, ten would give 1024 s and stop at 600
    // s. Retry-After counts when longer: 30 s beats 2 s, 5 s loses to 16 s.
    for (const Case& c : {Case{1, {}, 2s}, Case{2, {}, 4s}, Case{3, {}, 8s}, Case{9, {}, 512s},
                          Case{10, {}, 600s}, Case{1000000, {}, 600s}, Case{1, 30s, 30s}, Case{4, 5s, 16s},
                          Case{1, std::chrono::seconds::max(), 600s}, Case{1, 0s, 2s}}) {
        EXPECT_EQ(RetryDelay(c.failures, 2s, 10min, c.retryAfter), c.expected)
            << c.failures << " failures, Retry-After " << (c.retryAfter ? c.retryAfter->count() : -1);
    }
}
