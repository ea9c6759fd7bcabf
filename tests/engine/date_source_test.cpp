/*
 * Checks calendar arithmetic and the date source that supplies the current date. DateTime is
 * tested on its own with a table of parts and their normalised results. The DateSource tests go
 * through its three modes: a fixed date, the wall clock, and a clock that moves with the world's
 * frames, with a day offset added on top. That state is static, so the fixture resets it after
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/DateSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using engine::DateSource;
using engine::DateTime;

namespace {

// The parts passed in, then the parts expected after normalising, marked with an e.
struct PartsCase {
    int y, m, d, h, mi, s;
    int ey, em, ed, eh, emi, es, weekday;
};

class DateSourceTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so a fixed date or an offset does not leak into the next
    // test.
    void TearDown() override { DateSource::Reset(); }
};

}  // namespace

TEST(DateTime, FromPartsNormalises) {
    // Weekdays count from Sunday as 0, so Monday is 1 and Thursday is 4. Parts out of range carry
    // into the next larger one: hour -1 on 1 March 2000 is 23:00 on 29 February.
    const PartsCase cases[] = {
        {1970, 1, 1, 0, 0, 0, 1970, 1, 1, 0, 0, 0, 4},       // Thursday
        {2024, 1, 1, 12, 0, 0, 2024, 1, 1, 12, 0, 0, 1},     // Monday
        {2024, 2, 29, 0, 0, 0, 2024, 2, 29, 0, 0, 0, 4},     // leap day
        {2023, 2, 29, 0, 0, 0, 2023, 3, 1, 0, 0, 0, 3},      // no leap day: rolls into March
        {2024, 1, 32, 0, 0, 0, 2024, 2, 1, 0, 0, 0, 4},      // day past the month
        {2024, 13, 1, 0, 0, 0, 2025, 1, 1, 0, 0, 0, 3},      // month past the year
        {2024, 0, 1, 0, 0, 0, 2023, 12, 1, 0, 0, 0, 5},      // month before the year
        {2024, 12, 31, 23, 59, 60, 2025, 1, 1, 0, 0, 0, 3},  // leap second
        {1969, 12, 31, 0, 0, 0, 1969, 12, 31, 0, 0, 0, 3},   // before the epoch
        {2000, 3, 1, -1, 0, 0, 2000, 2, 29, 23, 0, 0, 2},    // negative hour
    };
    for (const auto& c : cases) {
        DateTime d = DateTime::FromParts(c.y, c.m, c.d, c.h, c.mi, c.s);
        SCOPED_TRACE(testing::Message()
                     << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        EXPECT_EQ(d.Year, c.ey);
        EXPECT_EQ(d.Month, c.em);
        EXPECT_EQ(d.Day, c.ed);
        EXPECT_EQ(d.Hour, c.eh);
        EXPECT_EQ(d.Minute, c.emi);
        EXPECT_EQ(d.Second, c.es);
        EXPECT_EQ(d.Weekday, c.weekday);
        // The way back from the day number must give the same date and time, also for days before
        // the epoch.
        EXPECT_EQ(DateTime::FromDayNumber(d.DayNumber, d.Hour, d.Minute, d.Second), d);
    }
    // Day 0 is 1 January 1970, and earlier days are negative.
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).DayNumber, 0);
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31).DayNumber, -1);
    // 2024 is a leap year, hence 366 days.
    EXPECT_EQ(DateTime::FromParts(2025, 1, 1).DayNumber - DateTime::FromParts(2024, 1, 1).DayNumber, 366);
    EXPECT_EQ(DateTime::FromParts(2024, 5, 5, 23, 0, 0).SecondsUntilNextDay(), 3600);
}

TEST_F(DateSourceTest, FixedDateWithOffsetsKeepsTheTimeOfDay) {
    DateTime fixed;
    fixed.Year = 2024;
    fixed.Month = 12;
    fixed.Day = 30;
    fixed.Hour = 23;
    fixed.Minute = 59;
    fixed.Second = 58;
    DateSource::SetFixed(fixed);  // only the parts filled in: the day number is worked out
    EXPECT_TRUE(DateSource::IsFixed());
    EXPECT_EQ(DateSource::Now(), DateTime::FromParts(2024, 12, 30, 23, 59, 58));

    DateSource::AdvanceDays(1);
    DateSource::AdvanceDays(1);
    // Two days after 30 December 2024 is 1 January 2025, a Wednesday, so the offset carries over
    // both month and year.
    DateTime n = DateSource::Now();
    EXPECT_EQ(DateSource::OffsetDays(), 2);
    EXPECT_EQ(n.Year, 2025);
    EXPECT_EQ(n.Month, 1);
    EXPECT_EQ(n.Day, 1);
    EXPECT_EQ(n.Hour, 23);
    EXPECT_EQ(n.Second, 58);
    EXPECT_EQ(n.Weekday, 3);

    // Sets the offset from the fixed date and not from the date already moved: 366 days before 30
    // December 2024 is 30 December 2023, because 29 February 2024 lies between.
    DateSource::SetOffsetDays(-366);
    EXPECT_EQ(DateSource::Now(), DateTime::FromParts(2023, 12, 30, 23, 59, 58));
}

TEST_F(DateSourceTest, OffsetMovesTheWallClockDate) {
    // Retry if midnight passes between the two reads.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DateSource::SetOffsetDays(0);
        DateTime today = DateSource::Now();
        DateSource::SetOffsetDays(3);
        DateTime later = DateSource::Now();
        DateSource::SetOffsetDays(0);
        // A third read without offset shows whether the day changed meanwhile; if so, the two
        // dates cannot be compared.
        if (DateSource::Now().DayNumber != today.DayNumber) continue;
        EXPECT_EQ(later.DayNumber, today.DayNumber + 3);
        // The remainder wraps past Saturday: Friday, 5, plus 3 gives 8 % 7 = 1, Monday.
        EXPECT_EQ(later.Weekday, (today.Weekday + 3) % 7);
        EXPECT_GE(today.Year, 2024);
        return;
    }
    FAIL() << "the date kept changing";
}

TEST_F(DateSourceTest, WorldResetRestoresTheWallClock) {
    DateSource::SetFixed(DateTime::FromParts(2020, 1, 1));
    DateSource::SetOffsetDays(5);
    // Resetting the world clears both the fixed date and the offset, not just the world's own
    // state.
    engine::World::Reset();
    EXPECT_FALSE(DateSource::IsFixed());
    EXPECT_EQ(DateSource::OffsetDays(), 0);
}

// Headless runs move the wall clock only with their frames, together with the calendar date.
TEST_F(DateSourceTest, FollowingFramesTheWallClockMovesWithUnscaledTimeOnly) {
    engine::World::Reset();
    DateSource::FollowFrames(true);
    auto start = DateSource::WallNow();
    auto day = DateSource::Now().DayNumber;
    engine::Time::SetTimeScale(0);  // game time stands still; real time does not
    // 600 steps of 1/60 s make the 10 seconds expected below.
    for (int i = 0; i < 600; ++i) engine::World::Get().Step(1.0 / 60);
    auto moved = std::chrono::duration<double>(DateSource::WallNow() - start).count();
    EXPECT_NEAR(moved, 10.0, 1e-3);
    engine::World::Get().Step(24 * 3600.0);
    EXPECT_EQ(DateSource::Now().DayNumber, day + 1);
    DateSource::AdvanceDays(2);  // moves the date and, with it, the clock
    // Three days in all: one from the long step and two from AdvanceDays, on top of the first 10
    // seconds.
    EXPECT_NEAR(std::chrono::duration<double>(DateSource::WallNow() - start).count(), 10.0 + 3 * 86400, 1e-3);
    engine::World::Reset();
    EXPECT_FALSE(DateSource::FollowsFrames());
}
