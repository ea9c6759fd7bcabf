/*
 * Checks the string helpers: which arguments they refuse and with what message, how random bytes
 * turn into characters, and what counts as text between two markers. One test passes its own byte
 * source, which makes the draw repeatable.
 */
#include "data/Helper.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Korvex::Helper;

TEST(HelperTest, RandomStringRejectsBadArguments) {
    try {
        Helper::RandomString(-1, "abc");
        ADD_FAILURE();
    } catch (const Korvex::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(std::string(e.what()), "length cannot be less than zero.");
        EXPECT_EQ(e.ParamName, "length");
    }
    try {
        Helper::RandomString(4, "");
        ADD_FAILURE();
    } catch (const Korvex::ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()), "allowedChars may not be empty.");
    }
    std::string many;
    // Encodes each code point by hand as three UTF-8 bytes; 0x4E00 becomes E4 B8 80. The count is
    // one past the limit of 256.
    for (int cp = 0x4E00; cp < 0x4E00 + 257; ++cp) {  // 257 distinct CJK characters
        many += static_cast<char>(0xE0 | (cp >> 12));
        many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (cp & 0x3F));
    }
    try {
        Helper::RandomString(4, many);
        ADD_FAILURE();
    } catch (const Korvex::ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()), "allowedChars may contain no more than 256 characters.");
    }
    EXPECT_EQ(Helper::RandomString(0, "abc"), "");
}

TEST(HelperTest, RandomStringDropsBytesThatWouldBiasTheDraw) {
    // Three characters: 255 = 3 * 85 is the first byte past the even range and must be dropped.
    int calls = 0;
    // The repeated "a" counts once, leaving a, b, c. In the first buffer 0 gives a, 255 is
    // dropped, 254 gives c and 4 gives b (4 mod 3 = 1); the rest is 255. The second buffer
    // supplies only 7, which gives b again.
    auto source = [&](std::uint8_t* buf, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) buf[i] = 255;
        if (calls++ == 0) {
            buf[0] = 0;
            buf[1] = 255;
            buf[2] = 254;  // 254 mod 3 = 2
            buf[3] = 4;
        }
        if (calls == 2) buf[5] = 7;
    };
    EXPECT_EQ(Helper::RandomString(4, "abca", source), "acbb");
    EXPECT_EQ(calls, 2) << "a refill is needed once the first buffer is used up";

    std::string s = Helper::RandomString(300, "xyz");
    EXPECT_EQ(s.size(), 300u);
    EXPECT_EQ(s.find_first_not_of("xyz"), std::string::npos);
    std::string cjk = Helper::RandomString(5, "猫狗");
    // The length counts characters, not bytes: five characters of three bytes each.
    EXPECT_EQ(cjk.size(), 15u);
}

TEST(HelperTest, GetBetweenFindsTheTextAfterTheFirstStart) {
    EXPECT_EQ(Helper::GetBetween("a[x]b[y]", "[", "]"), "x");
    EXPECT_EQ(Helper::GetBetween("no markers", "[", "]"), "");
    EXPECT_EQ(Helper::GetBetween("only [ start", "[", "]"), "");
    // An end marker that stands only before the start is an error, while a missing marker just
    // gives an empty string.
    EXPECT_THROW(Helper::GetBetween("] then [", "[", "]"), Korvex::ArgumentError);
}

}  // namespace
}  // namespace progress_test
