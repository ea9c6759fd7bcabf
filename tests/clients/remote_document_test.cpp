/*
 * Checks how ParseRemoteDocument turns the text of a flat JSON object into keys with text values,
 * and when it refuses the text whole. The result is tested like a boolean: a good one gives a
 * RemoteDocument to look keys up in, a refused one gives an error line. The cases cover the text
 * form of each kind of value, the wording of refusals, and sizes on both sides of the caps for
 * depth, key count and bytes. The helpers build input from the cap constants, so the cases follow
 * when a cap changes.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/clients/RemoteDocument.h"

using Korvex::Clients::MAX_DOCUMENT_BYTES;
using Korvex::Clients::MAX_DOCUMENT_DEPTH;
using Korvex::Clients::MAX_DOCUMENT_KEYS;
using Korvex::Clients::ParseRemoteDocument;
using Korvex::Clients::RemoteDocument;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Nested(2) gives "[[]]": arrays inside one another with an empty one innermost, so the depth is
// exactly the number passed.
std::string Nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

// ManyKeys(2) gives {"k0":1,"k1":1}. The running number keeps the keys distinct, so a refusal is
// about their count and not about a duplicate.
std::string ManyKeys(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    return text + "}";
}

// Puts a marker in place of the null that Find returns for an absent key, so a lost key fails the
// comparison with readable text and can't pass for a key that holds empty text.
std::string Value(const RemoteDocument& doc, const std::string& key) {
    const std::string* v = doc.Find(key);
    return v ? *v : "<missing>";
}

}  // namespace

TEST(RemoteDocument, HoldsEveryKindOfValueAsText) {
    auto doc = ParseRemoteDocument(R"({
        "mediation_platform": "admob",
        "interstitial_time_gap": 30,
        "big": 18446744073709551615,
        "negative": -7,
        "delay_after_ads_to_action": 0.50,
        "exponent": 1E3,
        "load_native_ads": false,
        "enabled_pam": true,
        "escaped": "line\nbreak \"quoted\" \u00e9",
        "booster_prices": { "branch" : { "single": 100, "pack": [1, 2.50, "x"] }, "empty": {} },
        "by_level_condition_interstitial_time_gap": {"data":[{"key":5,"value":30},{"key":20,"value":45}]},
        "list": [ [], [[]], {"a":null}, "s\"q" ],
        "empty_text": ""
    })");
    ASSERT_TRUE(doc) << doc.Error();
    // ElementsAre compares the order too: keys come back as the document lists them, not sorted.
    EXPECT_THAT(doc->Keys(), ElementsAre("mediation_platform", "interstitial_time_gap", "big", "negative",
                                         "delay_after_ads_to_action", "exponent", "load_native_ads",
                                         "enabled_pam", "escaped", "booster_prices",
                                         "by_level_condition_interstitial_time_gap", "list", "empty_text"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"mediation_platform", "admob"},
        {"interstitial_time_gap", "30"},
        {"big", "18446744073709551615"},
        {"negative", "-7"},
        {"delay_after_ads_to_action", "0.50"},  // the published digits
        {"exponent", "1E3"},
        {"load_native_ads", "false"},
        {"enabled_pam", "true"},
        {"escaped", "line\nbreak \"quoted\" \xc3\xa9"},
        {"booster_prices", R"({"branch":{"single":100,"pack":[1,2.50,"x"]},"empty":{}})"},
        {"by_level_condition_interstitial_time_gap",
         R"({"data":[{"key":5,"value":30},{"key":20,"value":45}]})"},
        {"list", R"([[],[[]],{"a":null},"s\"q"])"},
        {"empty_text", ""},
    };
    for (const auto& [key, text] : expected) EXPECT_EQ(Value(doc.Value(), key), text) << key;
    // An absent key is a null pointer, unlike "empty_text" above, which is found and holds an
    // empty string.
    EXPECT_EQ(doc->Find("absent"), nullptr);
}

TEST(RemoteDocument, AnEmptyObjectIsADocumentWithoutKeys) {
    auto doc = ParseRemoteDocument(" {} \n");
    ASSERT_TRUE(doc) << doc.Error();
    EXPECT_EQ(doc->Size(), 0u);
}

TEST(RemoteDocument, RefusesWhatIsNoFlatObjectWithOneLineSayingWhy) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // The error column is a fragment of the message, not the whole of it. In "nested too deep" the
    // document object adds one level to Nested(MAX_DOCUMENT_DEPTH), which makes it one too many.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"blank", " \n\t ", "empty"},
        {"truncated", R"({"a": 1, "b": )", "not JSON"},
        {"garbage after the object", R"({"a": 1} x)", "not JSON"},
        {"comment", "{\"a\": 1 /* no */}", "not JSON"},
        {"bad literal", R"({"a": tru})", "not JSON"},
        {"invalid UTF-8", "{\"a\": \"\xff\"}", "not JSON"},
        {"array", "[1, 2]", "array"},
        {"text", R"("just text")", "not a JSON object"},
        {"number", "42", "not a JSON object"},
        {"null document", "null", "not a JSON object"},
        {"null value", R"({"a": 1, "b": null})", "\"b\" is null"},
        {"duplicate key", R"({"a": 1, "b": 2, "a": 3})", "\"a\" appears twice"},
        {"nested too deep", "{\"a\":" + Nested(MAX_DOCUMENT_DEPTH) + "}", "deeper than"},
        {"too many keys", ManyKeys(MAX_DOCUMENT_KEYS + 1), "more than"},
        {"too large", "{\"a\":\"" + std::string(MAX_DOCUMENT_BYTES, 'x') + "\"}", "larger than"},
        {"line break in a key", "{\"bad\\nkey\": null}", "\"bad\\nkey\" is null"},
    };
    for (const auto& c : cases) {
        auto doc = ParseRemoteDocument(c.text);
        // An accepted document ends the test here, since the checks below are about an error text.
        ASSERT_FALSE(doc) << c.name;
        EXPECT_THAT(doc.Error(), HasSubstr(c.error)) << c.name;
        // Matters most for the key with a line break: the message has to show it as a backslash
        // and an n to stay on one line.
        EXPECT_THAT(doc.Error(), Not(HasSubstr("\n"))) << c.name;
        // nlohmann::json puts "json.exception" in its own messages; that text must not reach the
        // caller.
        EXPECT_THAT(doc.Error(), Not(HasSubstr("json.exception"))) << c.name;
    }
}

TEST(RemoteDocument, TakesDocumentsRightAtItsCaps) {
    // One level below the cap inside the value: the document object is the first level.
    auto deep = ParseRemoteDocument("{\"a\":" + Nested(MAX_DOCUMENT_DEPTH - 1) + "}");
    ASSERT_TRUE(deep) << deep.Error();
    EXPECT_EQ(Value(deep.Value(), "a"), Nested(MAX_DOCUMENT_DEPTH - 1));

    auto many = ParseRemoteDocument(ManyKeys(MAX_DOCUMENT_KEYS));
    ASSERT_TRUE(many) << many.Error();
    EXPECT_EQ(many->Size(), MAX_DOCUMENT_KEYS);

    std::string big = "{\"a\":\"\"}";
    // The text {"a":""} is 8 bytes long and index 6 is its second value quote, so
    // MAX_DOCUMENT_BYTES - 8 letters go between the quotes and the total meets the cap exactly.
    big.insert(6, MAX_DOCUMENT_BYTES - big.size(), 'x');
    ASSERT_EQ(big.size(), MAX_DOCUMENT_BYTES);
    EXPECT_TRUE(ParseRemoteDocument(big));
}
