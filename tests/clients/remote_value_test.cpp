/*
 * Checks what RemoteValue's typed reads make of a published text. Each row gives one text and the
 * answer expected of AsInt, AsDouble and AsBool, where an empty optional means the text is not of
 * that type. The three reads are independent, so one text may answer to several of them: "1" is an
 * integer, a double and a boolean.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/clients/RemoteValuesClient.h"

using Korvex::Clients::RemoteValue;

TEST(RemoteValue, TypedReadsAnswerOnlyForTextOfThatType) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> asInt;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    const std::optional<std::int64_t> noInt;
    const std::optional<double> noDouble;
    const std::optional<bool> noBool;
    // Among the numbers here only 0 and 1 read as booleans. Integers stop at the 64-bit limits and
    // don't wrap, and "1e999", too large for a double, gives nothing instead of infinity.
    const std::vector<Case> cases = {
        {"30", 30, 30.0, noBool},
        {"-7", -7, -7.0, noBool},
        {"0", 0, 0.0, false},
        {"1", 1, 1.0, true},
        {" 12 \n", 12, 12.0, noBool},  // typed by hand with spaces
        {"30.0", 30, 30.0, noBool},    // a whole number published as a double
        {"1E3", 1000, 1000.0, noBool},
        {"2.5", noInt, 2.5, noBool},
        {"0.001", noInt, 0.001, noBool},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0, noBool},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0, noBool},
        {"9223372036854775808", noInt, 9223372036854775808.0, noBool},  // one past the largest
        {"1e19", noInt, 1e19, noBool},
        {"1e999", noInt, noDouble, noBool},
        {"true", noInt, noDouble, true},
        {"FALSE", noInt, noDouble, false},
        {"True", noInt, noDouble, true},
        {"yes", noInt, noDouble, noBool},
        {"", noInt, noDouble, noBool},
        {"   ", noInt, noDouble, noBool},
        {"12abc", noInt, noDouble, noBool},
        {"1 2", noInt, noDouble, noBool},
        {"+5", noInt, noDouble, noBool},
        {"0x10", noInt, noDouble, noBool},
        {"inf", noInt, noDouble, noBool},
        {"nan", noInt, noDouble, noBool},
        {"admob", noInt, noDouble, noBool},
        {R"({"data":[]})", noInt, noDouble, noBool},
    };
    for (const auto& c : cases) {
        // Only the text is set, since the typed reads are judged by it alone.
        RemoteValue v{c.text};
        EXPECT_EQ(v.AsInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(v.AsDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.AsBool(), c.asBool) << '"' << c.text << '"';
    }
}
