// A process that saves in a tight loop is killed at random moments; the save file must always be
// one whole record that was written. VELLORAN_CRASH_KILLS raises the number of kills for manual runs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <set>

#include "data/JsonDataService.h"
#include "data/PlayerData.h"
#include "engine/io/AtomicFile.h"
#include "tests/progress/ProgressFixture.h"

namespace progress_test {
namespace {

constexpr int CHILD_STRIDE = 1000000;

Velloran::PlayerData RecordWithCoins(int coins) {
    auto p = ShippedProgress();
    p->InitData();
    p->UnlockAllSkins();
    Velloran::PlayerData d;
    d.LoadData(*p);
    d.Coin = coins;
    return d;
}

TEST_F(ProgressTest, SaveFileSurvivesKillsAtRandomMoments) {
    int kills = 40;
    if (const char* env = std::getenv("VELLORAN_CRASH_KILLS")) kills = std::max(1, std::atoi(env));
    Velloran::JsonDataService store;
    const auto base = RecordWithCoins(0);
    ASSERT_TRUE(store.SaveData("/user.data", base, false));
    const std::string path = store.FullPath("/user.data");

    std::mt19937 rng(12345);
    std::set<int> seen;
    for (int k = 1; k <= kills; ++k) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            engine::Log::SetEnabled(false);
            auto record = base;
            for (int i = 0;; ++i) {
                record.Coin = k * CHILD_STRIDE + i;
                store.SaveText("/user.data", Velloran::ToJsonText(record), false);
                if (i == 0) {
                    char one = 1;
                    (void)!write(ready[1], &one, 1);  // the first save is down: start the clock
                }
            }
        }
        close(ready[1]);
        char byte = 0;
        (void)!read(ready[0], &byte, 1);
        close(ready[0]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 8000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        Velloran::PlayerData got;
        ASSERT_NO_THROW(Velloran::FromJsonText(ReadAll(path), got)) << "after kill " << k;
        EXPECT_LE(got.Coin / CHILD_STRIDE, k);
        auto expected = base;
        expected.Coin = got.Coin;
        ASSERT_EQ(got, expected) << "after kill " << k;
        seen.insert(got.Coin);
    }
    EXPECT_GT(seen.size(), 1u) << "the children never got a save written";
    // What the killed writers left behind goes at the next start, and only that.
    auto removed = engine::RemoveStaleTemporaries(path);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.data"});
    std::printf("%zu temporaries left by the kills were removed\n", removed.size());
    RecordProperty("kills_survived", kills);
    std::printf("survived %d kills, %zu distinct records on disk\n", kills, seen.size());
}

}  // namespace
}  // namespace progress_test
