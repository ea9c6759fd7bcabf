// The JSON file store: logs, plain and encrypted files, ordering of overlapping saves.
#include <nlohmann/json.hpp>

#include "data/JsonDataService.h"
#include "data/PlayerData.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

using Velloran::JsonDataService;

// A small type that stands in for a record. The two functions below are found through its
// namespace, which lets the store's templates convert it without knowing it.
struct Note {
    std::string Text;
};
std::string ToJsonText(const Note& n) {
    return nlohmann::json{{"Text", n.Text}}.dump();
}
void FromJsonText(std::string_view text, Note& n) {
    // Both parse and at throw, on broken text and on an absent member; the load tests depend on
    // such an exception reaching the store.
    n.Text = nlohmann::json::parse(text).at("Text").get<std::string>();
}

TEST_F(ProgressTest, StoreLogsMissingFilesAndOverwrites) {
    JsonDataService store;
    EXPECT_THROW(
        {
            try {
                store.LoadData<Note>("/none.data", false);
            } catch (const Velloran::FileNotFoundError& e) {
                // The message is checked here and the exception thrown on, so that the surrounding
                // EXPECT_THROW can still check its type.
                EXPECT_EQ(std::string(e.what()), store.FullPath("/none.data") + " does not exist!");
                throw;
            }
        },
        Velloran::FileNotFoundError);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].second,
              "Cannot load file at " + store.FullPath("/none.data") + ". File does not exist!");

    EXPECT_TRUE(store.SaveData("/n.data", Note{"a"}, false));
    EXPECT_TRUE(store.SaveData("/n.data", Note{"b"}, false));
    // The failed load left its line at index 0, so the first save logs at 1 and the overwriting
    // one at 2.
    EXPECT_EQ(IndexOf("Write new file!"), 1);
    EXPECT_EQ(IndexOf("Data exists. Delete old file and write a new one!"), 2);
    EXPECT_EQ(ReadAll(Folder / "n.data"), R"({"Text":"b"})");
    EXPECT_EQ(store.LoadData<Note>("/n.data", false).Text, "b");
}

TEST_F(ProgressTest, StoreReadsAByteOrderMarkAndReportsParseFailures) {
    JsonDataService store;
    WriteAll(Folder / "bom.data", "\xEF\xBB\xBF{\"Text\":\"x\"}");
    EXPECT_EQ(store.LoadData<Note>("/bom.data", false).Text, "x");
    WriteAll(Folder / "bad.data", "{\"Text\":");
    EXPECT_ANY_THROW(store.LoadData<Note>("/bad.data", false));
    EXPECT_GE(IndexOf("Failed to load data due to: "), 0);
}

// Text in another Unicode form, as an editor may save it: the byte-order mark says which.
std::string Encode(const std::u32string& text, int unitBytes, bool bigEndian) {
    std::vector<std::uint32_t> units;
    for (char32_t c : text) {
        if (unitBytes == 2 && c > 0xFFFF) {
            // Characters above 0xFFFF need two 16-bit units. For U+1F431 the remainder is 0xF431:
            // its upper bits give 0xD83D and its lower ten bits 0xDC31.
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    std::string out;
    for (std::uint32_t u : units)
        for (int i = 0; i < unitBytes; ++i) {
            // For a 16-bit unit the shifts are 8 then 0 in big-endian order, and 0 then 8 in
            // little-endian order.
            int shift = bigEndian ? 8 * (unitBytes - 1 - i) : 8 * i;
            out += static_cast<char>((u >> shift) & 0xFF);
        }
    return out;
}

TEST_F(ProgressTest, StoreReadsUtf16AndUtf32FilesByTheirByteOrderMark) {
    JsonDataService store;
    // The mark is part of the text, so Encode writes it in each form. In little-endian UTF-32 it
    // starts with the same two bytes, FF FE, as in UTF-16, so a reader must look for the longer
    // mark first.
    const std::u32string text = U"\uFEFF{\"Text\":\"Grüße, 猫 \U0001F431\"}";
    struct Case {
        const char* name;
        int unitBytes;
        bool bigEndian;
    };
    for (auto c : {Case{"utf16le", 2, false}, Case{"utf16be", 2, true}, Case{"utf32le", 4, false},
                   Case{"utf32be", 4, true}}) {
        WriteAll(Folder / "u.data", Encode(text, c.unitBytes, c.bigEndian));
        EXPECT_EQ(store.LoadData<Note>("/u.data", false).Text, "Grüße, 猫 \U0001F431") << c.name;
    }
    // A lone surrogate or a cut-off unit is no text at all.
    for (std::string bad : {std::string("\xFF\xFE{\0\x00\xD8}\0", 8), std::string("\xFF\xFE{\0\"", 5)}) {
        // The explicit lengths of 8 and 5 keep the zero bytes inside the strings. The first holds
        // the unit D800 with no partner after it, the second ends halfway through a unit.
        WriteAll(Folder / "u.data", bad);
        Lines.clear();
        EXPECT_ANY_THROW(store.LoadData<Note>("/u.data", false));
        EXPECT_GE(IndexOf("Failed to load data due to: "), 0);
    }
}

TEST_F(ProgressTest, EncryptedFilesKeepNonAsciiTextAndPadWholeBlocks) {
    JsonDataService store;
    Note note{"Grüße, 猫"};
    ASSERT_TRUE(store.SaveData("/e.data", note, true));
    std::string bytes = ReadAll(Folder / "e.data");
    EXPECT_EQ(bytes.size() % 16, 0u);
    EXPECT_EQ(bytes.find("Text"), std::string::npos);
    EXPECT_EQ(store.LoadData<Note>("/e.data", true).Text, note.Text);

    Note exact{std::string(21, 'x')};  // {"Text":"…"} is 32 bytes
    ASSERT_EQ(ToJsonText(exact).size(), 32u);
    ASSERT_TRUE(store.SaveData("/e32.data", exact, true));
    // Text that already fills whole blocks gets a further block of padding, 32 + 16 = 48, so that
    // the padding can be told from the text when it is removed.
    EXPECT_EQ(ReadAll(Folder / "e32.data").size(), 48u);

    JsonDataService other;
    other.Cipher.KeyBase64 = "AAAAAAAAAAAAAAAAAAAAAA==";
    Lines.clear();
    EXPECT_ANY_THROW(other.LoadData<Note>("/e.data", true));
    EXPECT_GE(IndexOf("Failed to load data due to: "), 0);
}

TEST_F(ProgressTest, EncryptedSaveWithABadKeyFailsWithoutTouchingTheFile) {
    JsonDataService store;
    ASSERT_TRUE(store.SaveData("/k.data", Note{"keep"}, false));
    for (const char* key : {"short", "AAAA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
        store.Cipher.KeyBase64 = key;
        // A save reports failure through its result and the log, whereas a load throws. The key
        // has to be refused before the old file is deleted, or "keep" would be lost.
        EXPECT_FALSE(store.SaveData("/k.data", Note{"lost"}, true)) << key;
    }
    EXPECT_EQ(ReadAll(Folder / "k.data"), R"({"Text":"keep"})");
    EXPECT_GE(IndexOf("Unable to save data due to: "), 0);
}

TEST_F(ProgressTest, OverlappingSavesEndWithTheNewest) {
    JsonDataService store;
    std::vector<engine::Task<bool>> tasks;
    for (int i = 0; i < 200; ++i) {
        Velloran::PlayerData d;
        d.Coin = i;
        // The saves are started without waiting for one another, and d is gone at the end of each
        // pass, so a pending save may not refer to it.
        tasks.push_back(store.SaveDataAsync("/race.data", d, false));
    }
    Settle();
    // Each save reports success, including those whose content was soon replaced; what counts is
    // that the one started last is on disk at the end.
    for (auto& t : tasks) EXPECT_TRUE(t.Get());
    Velloran::PlayerData last;
    Velloran::FromJsonText(ReadAll(Folder / "race.data"), last);
    EXPECT_EQ(last.Coin, 199);
}

TEST_F(ProgressTest, AsyncLoadFaultsOnAMissingFile) {
    JsonDataService store;
    auto task = store.LoadDataAsync<Note>("/gone.data", false);
    bool failed = false;
    task.Then([](Note&) {}, [&](std::exception_ptr) { failed = true; });
    // The result arrives later, so the work must be run to its end before the flag is read.
    Settle();
    EXPECT_TRUE(failed);
    EXPECT_EQ(CountOf("File does not exist!"), 1);
    // An absent file is logged once with its own message; the general failure line must not follow
    // it.
    EXPECT_EQ(CountOf("Failed to load data due to"), 0);
}

}  // namespace
}  // namespace progress_test
