#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/clients/OutboxUploader.h"
#include "tests/clients/LocalServer.h"
#include "tests/clients/OutboxFixture.h"

using namespace outbox_test;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testing::ElementsAreArray;

namespace {

enum class Answer { Accept, Fail500, Cut, HoldThenAccept };

std::vector<std::string> MessageIds(const Json& body) {
    std::vector<std::string> ids;
    for (const auto& item : body["batch"]) ids.push_back(item["messageId"].get<std::string>());
    return ids;
}

// The collector: keeps every batch it was sent (whatever it answered) and answers as planned.
class CollectorTest : public OutboxTest {
protected:
    struct Arrival {
        Json Body;
        std::chrono::steady_clock::time_point At;
        Answer Answered;
    };

    void SetUp() override {
        OutboxTest::SetUp();
        server.Http().Post("/v1/batch", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer = Answer::Accept;
            {
                std::lock_guard lock(mutex);
                if (plan.size() > arrivals.size()) answer = plan[arrivals.size()];
                arrivals.push_back(
                    {Json::parse(req.body, nullptr, false), std::chrono::steady_clock::now(), answer});
                contentTypes.insert(req.get_header_value("Content-Type"));
            }
            switch (answer) {
                case Answer::Fail500:
                    res.status = 500;
                    return;
                case Answer::Cut:
                    // The headers promise a body that never comes: the connection drops.
                    res.set_content_provider(
                        100, "application/json",
                        [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                    return;
                case Answer::HoldThenAccept:
                    ++held;
                    server.Hold();
                    break;
                case Answer::Accept:
                    break;
            }
            res.set_content(R"({"success":true})", "application/json");
        });
        server.Start();
    }

    UploadSettings Upload() const {
        UploadSettings u;
        u.Url = server.Url("/v1/batch");
        u.BatchInterval = 50ms;
        u.RetryBase = 100ms;
        u.Http.TotalTimeout = 5s;
        return u;
    }

    std::vector<Arrival> Arrivals() {
        std::lock_guard lock(mutex);
        return arrivals;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return arrivals.size();
    }

    testing_support::LocalServer server;
    std::mutex mutex;
    std::vector<Answer> plan;
    std::vector<Arrival> arrivals;
    std::set<std::string> contentTypes;
    std::atomic<int> held{0};
};

RecordKind KindOf(int i) {
    return static_cast<RecordKind>(i % 5);
}

}  // namespace

TEST_F(CollectorTest, BatchesArriveCompleteAndInOrderInTheBatchShape) {
    {
        Outbox outbox(Settings());
        for (int i = 0; i < 250; ++i) outbox.Add(Record(i, KindOf(i)));
        outbox.Flush();
        OutboxUploader uploader(outbox, Upload());
        ASSERT_TRUE(WaitFor([&] { return outbox.Stats().Uploaded == 250; }));
        EXPECT_EQ(outbox.Stats().Pending, 0);
    }
    auto got = Arrivals();
    ASSERT_EQ(got.size(), 3u);
    std::vector<std::string> ids, expected;
    std::vector<std::size_t> sizes;
    for (const auto& a : got) {
        sizes.push_back(a.Body["batch"].size());
        for (auto& id : MessageIds(a.Body)) ids.push_back(id);
    }
    for (int i = 0; i < 250; ++i) expected.push_back(Record(i).Id);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(contentTypes, std::set<std::string>{"application/json"});

    const Json& batch = got[0].Body["batch"];
    Json context = {{"session", Record(0).Session}, {"kind", "event"}};
    EXPECT_EQ(batch[0], Json::parse(R"({"type":"track","event":"level_end",
        "properties":{"level":"0","move_count":0,"value":2.5,"af_flag":null},
        "anonymousId":"0f8fad5b-d9cb-469f-a165-70867728950e","timestamp":"2026-12-24T00:51:05.123Z",
        "messageId":"rec-100000","context":{"session":"7c9e6679-7425-40de-944b-e07fc1f90ae7","kind":"event"}})"));
    EXPECT_TRUE(batch[0]["properties"]["move_count"].is_number_integer());
    EXPECT_TRUE(batch[0]["properties"]["value"].is_number_float());
    struct Shape {
        int index;
        const char* type;
        const char* member;
        Json value;
    };
    for (const Shape& s :
         {Shape{1, "identify", "traits", Json{{"level_end", "1"}}}, Shape{2, "identify", "userId", Json("2")},
          Shape{3, "track", "event", Json("level_end")}, Shape{4, "track", "event", Json("level_end")}}) {
        const Json& item = batch[s.index];
        EXPECT_EQ(item["type"], s.type) << s.index;
        EXPECT_EQ(item[s.member], s.value) << s.index;
        EXPECT_EQ(item["messageId"], Record(s.index).Id);
        EXPECT_EQ(item["context"]["kind"], RecordKindName(KindOf(s.index)));
    }
    // Nothing that was uploaded comes back on the next start.
    EXPECT_TRUE(Waiting(Settings()).empty());
}

TEST_F(CollectorTest, AFailureKeepsTheRecordsAndRetriesWithBackOff) {
    for (Answer failure : {Answer::Fail500, Answer::Cut}) {
        SCOPED_TRACE(failure == Answer::Fail500 ? "HTTP 500" : "dropped connection");
        std::filesystem::remove(File());
        {
            std::lock_guard lock(mutex);
            arrivals.clear();
            plan = {failure, failure, failure};
        }
        errors.clear();
        infos.clear();
        Outbox outbox(Settings());
        for (int i = 0; i < 30; ++i) outbox.Add(Record(i));
        outbox.Flush();
        OutboxUploader uploader(outbox, Upload());
        ASSERT_TRUE(WaitFor([&] { return Count() >= 2; }));
        EXPECT_EQ(outbox.Stats().Pending, 30);
        EXPECT_EQ(outbox.Stats().Uploaded, 0);
        ASSERT_TRUE(WaitFor([&] { return outbox.Stats().Uploaded == 30; }));

        auto got = Arrivals();
        ASSERT_EQ(got.size(), 4u);
        for (const auto& a : got) EXPECT_EQ(MessageIds(a.Body).size(), 30u);
        for (std::size_t i = 1; i < got.size(); ++i) {
            auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(got[i].At - got[i - 1].At);
            // 100, 200, 400 ms: twice as long after every failure.
            EXPECT_GE(gap.count(), 100 << (i - 1)) << "try " << i + 1;
        }
        DeliverLog();
        EXPECT_TRUE(Logged(errors, failure == Answer::Fail500
                                       ? "failed (HTTP 500); 30 records kept, next try in 0.1 s"
                                       : "records kept, next try in 0.4 s"))
            << testing::PrintToString(errors);
        EXPECT_TRUE(Logged(infos, "works again after 3 failed tries"));
    }
}

TEST_F(CollectorTest, RecordsWaitThroughACollectorThatIsNotThereForTheNextStart) {
    {
        Outbox outbox(Settings());
        for (int i = 0; i < 5; ++i) outbox.Add(Record(i));
        outbox.Flush();
        UploadSettings nowhere = Upload();
        nowhere.Url = testing_support::ClosedPortUrl();
        nowhere.RetryBase = 20ms;
        OutboxUploader uploader(outbox, nowhere);
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(outbox.Stats().Pending, 5);
    }
    Outbox outbox(Settings());
    OutboxUploader uploader(outbox, Upload());
    ASSERT_TRUE(WaitFor([&] { return outbox.Stats().Uploaded == 5; }));
    ASSERT_EQ(Count(), 1u);
    EXPECT_THAT(MessageIds(Arrivals()[0].Body),
                ElementsAreArray(std::vector<std::string>{Record(0).Id, Record(1).Id, Record(2).Id,
                                                          Record(3).Id, Record(4).Id}));
}

// A kill in the middle of an upload leaves on disk what the outbox wrote until then; the next
// start on that folder sends everything, the batch in flight a second time and nothing else twice.
TEST_F(CollectorTest, AStopInTheMiddleOfAnUploadLosesNothingAndRepeatsOnlyTheBatchInFlight) {
    testing_support::TempFolder afterKill("velloran-outbox-killed");
    plan = {Answer::Accept, Answer::HoldThenAccept};
    {
        Outbox outbox(Settings());
        for (int i = 0; i < 250; ++i) outbox.Add(Record(i, KindOf(i)));
        outbox.Flush();
        OutboxUploader uploader(outbox, Upload());
        ASSERT_TRUE(WaitFor([&] { return held == 1; }));
        // The second batch is with the collector, its answer not yet back: the moment of the kill.
        std::filesystem::copy_file(File(), afterKill / Outbox::FILE_NAME);
        EXPECT_EQ(outbox.Stats().Uploaded, 100);
        server.Release();
    }
    OutboxSettings restarted = Settings();
    restarted.Folder = afterKill.Path();
    Outbox outbox(restarted);
    outbox.Flush();  // read back
    EXPECT_EQ(outbox.Stats().Pending, 150);
    OutboxUploader uploader(outbox, Upload());
    ASSERT_TRUE(WaitFor([&] { return outbox.Stats().Pending == 0; }));

    std::map<std::string, int> copies;
    for (const auto& a : Arrivals())
        for (auto& id : MessageIds(a.Body)) ++copies[id];
    ASSERT_EQ(copies.size(), 250u) << "a record was lost";
    std::vector<std::string> twice;
    for (auto& [id, n] : copies)
        if (n > 1) twice.push_back(id);
    std::vector<std::string> inFlight;
    for (int i = 100; i < 200; ++i) inFlight.push_back(Record(i).Id);
    EXPECT_EQ(twice, inFlight);
    for (auto& [id, n] : copies) EXPECT_LE(n, 2) << id;
}

constexpr const char* CHILD_FOLDER = "VELLORAN_OUTBOX_WRITER_FOLDER";
constexpr const char* CHILD_URL = "VELLORAN_OUTBOX_WRITER_URL";

// The process the killed-writer case starts and kills; skipped in an ordinary run.
TEST(OutboxWriterProcess, WritesAndUploadsUntilKilled) {
    const char* folder = std::getenv(CHILD_FOLDER);
    const char* url = std::getenv(CHILD_URL);
    if (!folder || !url) GTEST_SKIP() << "started by the killed-writer case";
    OutboxSettings settings;
    settings.Folder = folder;
    settings.FlushInterval = 5ms;
    Outbox outbox(settings);
    UploadSettings upload;
    upload.Url = url;
    upload.BatchInterval = 20ms;
    upload.RetryBase = 100ms;
    upload.Http.TotalTimeout = 5s;
    OutboxUploader uploader(outbox, upload);
    for (int i = 0;; ++i) {
        outbox.Add(Record(i));
        if (i % 20 == 0) std::this_thread::sleep_for(1ms);
    }
}

// The real thing: a process writing and uploading records is killed at an arbitrary moment. The
// next start on its folder finds whole records only (at most one torn last line), and the
// collector ends up with every record the dead process had written, none twice except the batch
// that was in flight.
TEST_F(CollectorTest, AProcessKilledWhileWritingAndUploadingLosesNoWrittenRecord) {
    // The kill comes a while after the child has written its first few hundred records, so a
    // loaded machine that starts the child slowly still gives it something to lose. The highest
    // record number in the file or at the collector says how far it got (a file whose records were
    // all accepted is rewritten to almost nothing).
    auto highestRecord = [&] {
        int highest = -1;
        auto note = [&](const std::string& text) {
            for (auto at = text.find("rec-"); at != std::string::npos; at = text.find("rec-", at + 4))
                highest = std::max(highest, std::atoi(text.c_str() + at + 4) - 100000);
        };
        for (const auto& name : folder.Names()) note(ReadText(folder / name));
        for (const auto& a : Arrivals())
            for (const auto& id : MessageIds(a.Body)) note(id);
        return highest;
    };
    for (auto killAfter : {0ms, 250ms}) {
        SCOPED_TRACE(killAfter.count());
        for (const auto& name : folder.Names()) std::filesystem::remove(folder / name);
        {
            std::lock_guard lock(mutex);
            arrivals.clear();
            plan.clear();
        }
        // A fresh process of this test executable writes and uploads until it is killed: a fork
        // of this one (which has the collector's threads) may hang on a lock before it writes.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv(CHILD_FOLDER, folder.Path().c_str(), 1);
            setenv(CHILD_URL, Upload().Url.c_str(), 1);
            execl("/proc/self/exe", "outbox-writer", "--gtest_filter=OutboxWriterProcess.*", nullptr);
            _exit(127);
        }
        bool started = WaitFor([&] { return highestRecord() > 200; });
        std::this_thread::sleep_for(killAfter);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_TRUE(started) << "the child wrote nothing";
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::size_t uploadedByTheDead = Count();

        Outbox outbox(Settings());
        outbox.Flush();
        EXPECT_LE(outbox.Stats().TornLines, 1);
        EXPECT_EQ(outbox.Stats().BadLines, 0);
        auto waiting = outbox.Front(1000000);
        OutboxUploader uploader(outbox, Upload());
        ASSERT_TRUE(WaitFor([&] { return outbox.Stats().Pending == 0; }));

        std::map<std::string, int> copies;
        for (const auto& a : Arrivals())
            for (auto& id : MessageIds(a.Body)) ++copies[id];
        ASSERT_FALSE(copies.empty());
        // Ids are "rec-" and a running number: every number up to the last one written arrived.
        int last = std::stoi(copies.rbegin()->first.substr(4)) - 100000;
        EXPECT_GT(last, 100) << "the child wrote too little to test anything";
        for (int i = 0; i <= last; ++i) EXPECT_EQ(copies.count(Record(i).Id), 1u) << "lost " << Record(i).Id;
        int twice = 0;
        for (auto& [id, n] : copies) {
            EXPECT_LE(n, 2) << id;
            twice += n > 1;
        }
        EXPECT_LE(twice, 100) << "more than the batch in flight was sent again";
        EXPECT_GT(uploadedByTheDead + waiting.size(), 0u);
    }
}
