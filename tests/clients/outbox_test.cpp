#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/clients/OutboxFormat.h"
#include "tests/clients/OutboxFixture.h"

using namespace outbox_test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

std::vector<std::string> Ids(const std::vector<OutboxRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& r : records) ids.push_back(r.Id);
    return ids;
}

std::vector<std::string> IdRange(int from, int to) {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) ids.push_back(Record(i).Id);
    return ids;
}

void AddAll(Outbox& outbox, int from, int to) {
    for (int i = from; i < to; ++i) outbox.Add(Record(i));
}

}  // namespace

TEST(OutboxFormat, UtcTimestampsRoundTripAndOnlyRealDatesAreRead) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1798073465123, "2026-12-24T00:51:05.123Z"},
          Case{1709164800999, "2024-02-29T00:00:00.999Z"},
          Case{253402300799999, "9999-12-31T23:59:59.999Z"}}) {
        EXPECT_EQ(UtcTimestamp(c.ms), c.text);
        EXPECT_EQ(ParseUtcTimestamp(c.text), c.ms) << c.text;
    }
    for (const char* bad :
         {"2023-02-29T00:00:00.000Z", "2026-13-01T00:00:00.000Z", "2026-12-24T24:00:00.000Z",
          "2026-12-24T00:51:05Z", "2026-12-24 00:51:05.123Z", "2026-12-24T00:51:05.12xZ", ""})
        EXPECT_FALSE(ParseUtcTimestamp(bad)) << bad;
    // A clock far off writes the nearest time a record can hold, never a line that reads back wrong.
    EXPECT_EQ(UtcTimestamp(-5), "1970-01-01T00:00:00.000Z");
}

TEST(OutboxFormat, TheReaderGivesTheSameRecordsWhateverTheChunks) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += RecordLine(Record(i)) + "\n";
    text += UploadedMarkerLine(Record(4).Id, 5) + "\n";
    OutboxReader whole(1 << 20), bytes(1 << 20);
    whole.Feed(text);
    whole.Finish();
    for (char c : text) bytes.Feed(std::string_view(&c, 1));
    bytes.Finish();
    ASSERT_EQ(whole.Records().size(), 15u);
    ASSERT_EQ(bytes.Records().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(whole.Records()[i].Record, Record(static_cast<int>(i) + 5));
        EXPECT_EQ(bytes.Records()[i].Record, Record(static_cast<int>(i) + 5));
    }
    EXPECT_EQ(whole.BadLines() + whole.TornLines() + bytes.BadLines() + bytes.TornLines(), 0);
}

TEST_F(OutboxTest, RecordsSurviveARestartInOrderWithTheirTypes) {
    OutboxRecord odd = Record(7, RecordKind::Attribution);
    odd.Name = "caf\xc3\xa9 \"quoted\"\n";
    odd.Params = {{"big", std::numeric_limits<std::int64_t>::min()},
                  {"tiny", 1e-300},
                  {"nan", std::numeric_limits<double>::quiet_NaN()},
                  {"text", std::string("line\none\ttab \xe2\x9c\x93")},
                  {"", std::string()}};
    {
        Outbox outbox(Settings());
        for (int i = 0; i < 5; ++i) outbox.Add(Record(i, static_cast<RecordKind>(i)));
        outbox.Add(odd);
        outbox.Flush();
        EXPECT_EQ(outbox.Stats().Pending, 6);
    }
    auto waiting = Waiting(Settings());
    ASSERT_EQ(waiting.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(waiting[i], Record(i, static_cast<RecordKind>(i))) << i;
    EXPECT_EQ(waiting[5], odd);
    EXPECT_TRUE(std::isnan(std::get<double>(waiting[5].Params[2].Value)));
    EXPECT_EQ(lastStats.Pending, 6);
    EXPECT_EQ(lastStats.TornLines + lastStats.BadLines + lastStats.Dropped, 0);
}

TEST_F(OutboxTest, TextThatIsNotUtf8IsWrittenWithReplacementsNotLost) {
    OutboxRecord r = Record(1);
    r.Name = "bad\xff\xfe byte";
    {
        Outbox outbox(Settings());
        outbox.Add(r);
    }
    auto waiting = Waiting(Settings());
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].Name, "bad\xef\xbf\xbd\xef\xbf\xbd byte");
}

TEST_F(OutboxTest, ALastLineCutShortIsSkippedCountedAndNeverPoisonsTheFile) {
    struct Case {
        const char* what;
        std::string tail;
        std::size_t kept;
        std::int64_t torn;
    } cases[] = {
        {"cut inside a record", RecordLine(Record(3)).substr(0, 40), 3, 1},
        {"cut inside a marker", "{\"uploaded_thr", 3, 1},
        {"a whole record whose newline never came", RecordLine(Record(3)), 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(File());
        {
            Outbox outbox(Settings());
            AddAll(outbox, 0, 3);
        }
        AppendText(File(), c.tail);
        auto waiting = Waiting(Settings());
        EXPECT_EQ(waiting.size(), c.kept);
        EXPECT_EQ(lastStats.TornLines, c.torn);
        EXPECT_EQ(lastStats.BadLines, 0);
        // The start rewrote the file to whole lines: the next records land on lines of their own.
        std::string text = ReadText(File());
        EXPECT_EQ(Lines(text).size(), c.kept);
        EXPECT_EQ(text.back(), '\n');
        {
            Outbox outbox(Settings());
            AddAll(outbox, 10, 12);
        }
        waiting = Waiting(Settings());
        EXPECT_EQ(waiting.size(), c.kept + 2);
        EXPECT_EQ(waiting.back(), Record(11));
        EXPECT_EQ(lastStats.TornLines + lastStats.BadLines, 0);
    }
}

TEST_F(OutboxTest, BadLinesAreSkippedWithALogLineAndTheFileIsKeptAside) {
    std::string good0 = RecordLine(Record(0)), good1 = RecordLine(Record(1));
    auto with = [&](const std::string& member, const std::string& value) {
        std::string line = good1;
        auto at = line.find("\"" + member + "\":");
        auto end = line.find_first_of(",}", line.find(':', at) + 1);
        if (member == "params") end = line.rfind(']') + 1;
        return line.substr(0, at) + "\"" + member + "\":" + value + line.substr(end);
    };
    struct Case {
        std::string line;
        const char* says;
    } cases[] = {
        {"not json at all", "not JSON"},
        {"[1,2,3]", "not a JSON object"},
        {R"({"hello":"world"})", "neither a record nor a marker"},
        {with("id", "\"\""), "id is empty"},
        {with("id", "7"), "\"id\" is missing or not text"},
        {with("kind", "\"telemetry\""), "\"telemetry\" is not a record kind"},
        {with("time", "\"2023-02-29T00:00:00.000Z\""), "is not a UTC time"},
        {with("params", R"([["level","int","4"]])"), "parameter \"level\" is not a value of type \"int\""},
        {with("params", R"([["n","int",9223372036854775808]])"), "is not a value of type \"int\""},
        {with("params", R"([["level","string"]])"), "not [key, type, value]"},
        {with("params", "{}"), "\"params\" is missing or not a list"},
        {good0, "a second record with id"},
        {R"({"uploaded_through":5})", "\"uploaded_through\" is not text"},
        {"{\"id\":\"" + std::string(MAX_LINE_BYTES, 'x') + "\"}", "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        for (const auto& name : folder.Names()) std::filesystem::remove(folder / name);
        std::string original = good0 + "\n" + c.line + "\n" + good1 + "\n";
        AppendText(File(), original);
        errors.clear();
        auto waiting = Waiting(Settings());
        EXPECT_THAT(Ids(waiting), ElementsAre(Record(0).Id, Record(1).Id));
        EXPECT_EQ(lastStats.BadLines, 1);
        DeliverLog();
        EXPECT_TRUE(Logged(errors, "line 2: ")) << testing::PrintToString(errors);
        EXPECT_TRUE(Logged(errors, c.says)) << testing::PrintToString(errors);
        // What could not be read is kept as it was; the outbox itself holds whole records only.
        auto names = folder.Names();
        ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
        EXPECT_THAT(names[1], HasSubstr(std::string(Outbox::FILE_NAME) + ".bad-lines-"));
        EXPECT_EQ(ReadText(folder / names[1]), original);
        EXPECT_EQ(ReadText(File()), good0 + "\n" + good1 + "\n");
    }
}

TEST_F(OutboxTest, TheCapDropsTheOldestCountsThemAndTheyStayGone) {
    // Records 40 to 99 have lines of one length.
    const std::size_t line = RecordLine(Record(40)).size() + 1;
    auto settings = Settings(line * 10);
    {
        Outbox outbox(settings);
        for (int i = 40; i < 65; ++i) {
            outbox.Add(Record(i));
            if (i % 4 == 0) outbox.Flush();  // drops happen batch by batch, as in a game
        }
        outbox.Flush();
        EXPECT_EQ(outbox.Stats().Dropped, 15);
        EXPECT_EQ(outbox.Stats().Pending, 10);
    }
    DeliverLog();
    EXPECT_TRUE(Logged(errors, "the oldest records are dropped"));
    auto waiting = Waiting(settings);
    EXPECT_EQ(Ids(waiting), IdRange(55, 65));
    EXPECT_EQ(lastStats.Dropped, 0) << "the dropped records came back from the file";
}

TEST_F(OutboxTest, AFullOutboxKeepsItsFileNearTheCap) {
    const std::size_t cap = 100 * 1024;
    auto settings = Settings(cap);
    Outbox outbox(settings);
    for (int i = 0; i < 5000; ++i) {
        outbox.Add(Record(i));
        if (i % 100 == 99) {
            outbox.Flush();
            // Records that left are rewritten away once they make up more than the slack allowed.
            EXPECT_LT(std::filesystem::file_size(File()), cap + 64 * 1024 + 200 * 120) << i;
        }
    }
    outbox.Flush();
    EXPECT_GT(outbox.Stats().Dropped, 4000);
    EXPECT_EQ(outbox.Front(1).front().Record.Id, Record(5000 - outbox.Stats().Pending).Id);
}

TEST_F(OutboxTest, AcknowledgedRecordsLeaveTheFileToo) {
    {
        Outbox outbox(Settings());
        AddAll(outbox, 0, 10);
        outbox.Flush();
        auto front = outbox.Front(4);
        ASSERT_EQ(front.size(), 4u);
        outbox.Acknowledge(front.back().Seq);
        EXPECT_EQ(outbox.Stats().Uploaded, 4);
        EXPECT_EQ(outbox.Stats().Pending, 6);
        // A second answer for the same batch changes nothing.
        outbox.Acknowledge(front.back().Seq);
        EXPECT_EQ(outbox.Stats().Uploaded, 4);
    }
    EXPECT_THAT(Lines(ReadText(File())).back(), HasSubstr("\"uploaded_through\":\"" + Record(3).Id + "\""));
    EXPECT_EQ(Ids(Waiting(Settings())), IdRange(4, 10));
    // The start rewrote the file without the records that left.
    EXPECT_EQ(Lines(ReadText(File())).size(), 6u);
}

TEST_F(OutboxTest, WithoutAFolderRecordsAreHeldInMemory) {
    OutboxSettings memory;
    Outbox outbox(memory);
    AddAll(outbox, 0, 3);
    outbox.Flush();
    EXPECT_EQ(outbox.Stats().Pending, 3);
    EXPECT_TRUE(outbox.FilePath().empty());
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(OutboxTest, AnOutboxPathThatIsNoFileIsLeftAloneAndRecordsStayInMemory) {
    std::filesystem::create_directories(File() / "inside");
    Outbox outbox(Settings());
    AddAll(outbox, 0, 3);
    outbox.Flush();
    EXPECT_EQ(outbox.Stats().Pending, 3);
    EXPECT_TRUE(std::filesystem::is_directory(File() / "inside"));
    DeliverLog();
    EXPECT_TRUE(Logged(errors, "cannot be used (it is not a file)")) << testing::PrintToString(errors);
}
