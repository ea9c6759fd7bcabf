#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// A local calendar date and time of day.
struct DateTime {
    int Year = 1970;
    int Month = 1;    // 1 ... 12
    int Day = 1;      // 1 ... 31
    int Weekday = 4;  // 0 = Sunday ... 6 = Saturday
    int Hour = 0, Minute = 0, Second = 0;
    // Days since 1970-01-01 of this calendar date: consecutive dates differ by one, so comparing
    // day numbers tells whether a new day has begun.
    std::int64_t DayNumber = 0;

    int SecondOfDay() const { return Hour * 3600 + Minute * 60 + Second; }
    // Seconds left until local midnight.
    int SecondsUntilNextDay() const { return 86400 - SecondOfDay(); }

    // A normalised date from its parts (out-of-range parts roll over, e.g. day 32 of January).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime FromDayNumber(std::int64_t dayNumber, int hour = 0, int minute = 0, int second = 0);
};

bool operator==(const DateTime& a, const DateTime& b);

// Where dates and the wall clock come from (the daily reset, daily deals, remote fetch times).
// Reads the local wall clock unless a test or the developer tools fixed a date; a day offset moves
// the calendar date, keeping the time of day. Main thread only. World::Reset clears the offset, the
// fixed date and frame following.
class DateSource {
public:
    static DateTime Now();
    // The same moment as a clock reading.
    static std::chrono::system_clock::time_point WallNow();

    // On: the clock starts from the current reading and from then on moves only with the frames'
    // unscaled time, so headless runs (automation) move the wall clock when they advance time.
    static void FollowFrames(bool on);
    static bool FollowsFrames();

    static void SetOffsetDays(int days);
    static void AdvanceDays(int days);
    static int OffsetDays();

    // From now on Now() returns `date` (plus the offset) until ClearFixed().
    static void SetFixed(const DateTime& date);
    static void ClearFixed();
    static bool IsFixed();

    // Wall clock, no offset.
    static void Reset();
};

}  // namespace engine
