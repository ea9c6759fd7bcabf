/*
 * Converts between calendar dates and day numbers, and supplies the current local date from one
 * shared Clock. A reading comes from the fixed date if set, else from frame time if followed, else
 * from the system clock; the day offset is added last. FollowFrames, SetOffsetDays and SetFixed
 * first make sure that a reset callback is registered with World.
 */
#include "engine/core/DateSource.h"

#include <ctime>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so a leap day falls at the end and January and February belong
    // to the year before. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. mp counts months from March = 0, so mp 10 is January, and the year
// goes up by one again for January and February.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Rounds down where / rounds toward zero, which lets negative parts borrow: -1 second over 86400
// gives -1, so day 0 becomes day -1 at 23:59:59.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

using SystemClock = std::chrono::system_clock;

struct Clock {
    int offsetDays = 0;
    bool fixed = false;
    DateTime fixedDate;
    bool installed = false;
    bool followFrames = false;
    SystemClock::time_point anchorWall;
    double anchorUnscaled = 0;
};

Clock& C() {
    static Clock c;
    return c;
}

// The frame callback does nothing; the system is added for its second callback, DateSource::Reset.
// Reset leaves installed set, so the system is added only once.
void InstallReset() {
    Clock& c = C();
    if (c.installed) return;
    c.installed = true;
    World::Get().AddSystem(
        World::Phase::EndOfFrame, [] {}, [] { DateSource::Reset(); });
}

}  // namespace

DateTime DateTime::FromDayNumber(std::int64_t dayNumber, int hour, int minute, int second) {
    std::int64_t total =
        static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
    dayNumber += FloorDiv(total, 86400);
    total -= FloorDiv(total, 86400) * 86400;
    DateTime d;
    CivilFromDays(dayNumber, d.Year, d.Month, d.Day);
    d.DayNumber = dayNumber;
    d.Weekday = static_cast<int>(((dayNumber % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    d.Hour = static_cast<int>(total / 3600);
    d.Minute = static_cast<int>(total / 60 % 60);
    d.Second = static_cast<int>(total % 60);
    return d;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // Month 0 of 2024 gives m0 = -1, so y is 2023 and m is 12. The day is counted on from the
    // first of the month, so 30 February 2023 comes out as 2 March.
    std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    std::int64_t y = year + FloorDiv(m0, 12);
    int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    return FromDayNumber(DaysFromCivil(y, m, 1) + day - 1, hour, minute, second);
}

// Year, Month and Day are not compared, so a hand-built value whose DayNumber was left at 0 counts
// as 1970-01-01.
bool operator==(const DateTime& a, const DateTime& b) {
    return a.DayNumber == b.DayNumber && a.SecondOfDay() == b.SecondOfDay();
}

namespace {

// The reading before the day offset: fixed, following the frames, or the system clock.
SystemClock::time_point BaseReading() {
    Clock& c = C();
    if (c.fixed) {
        std::tm local{};
        local.tm_year = c.fixedDate.Year - 1900;
        local.tm_mon = c.fixedDate.Month - 1;
        local.tm_mday = c.fixedDate.Day;
        local.tm_hour = c.fixedDate.Hour;
        local.tm_min = c.fixedDate.Minute;
        local.tm_sec = c.fixedDate.Second;
        local.tm_isdst = -1;
        return SystemClock::from_time_t(std::mktime(&local));
    }
    if (c.followFrames) {
        auto since = std::chrono::duration<double>(Time::UnscaledTime() - c.anchorUnscaled);
        return c.anchorWall + std::chrono::duration_cast<SystemClock::duration>(since);
    }
    return SystemClock::now();
}

}  // namespace

DateTime DateSource::Now() {
    Clock& c = C();
    DateTime base;
    if (c.fixed) {
        base = c.fixedDate;
    } else {
        std::time_t t = SystemClock::to_time_t(BaseReading());
        std::tm local{};
        localtime_r(&t, &local);
        // tm_sec may be 60 on a leap second; FromParts rolls it over.
        base = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec);
    }
    if (c.offsetDays == 0) return base;
    return DateTime::FromDayNumber(base.DayNumber + c.offsetDays, base.Hour, base.Minute, base.Second);
}

SystemClock::time_point DateSource::WallNow() {
    return BaseReading() + std::chrono::hours(24) * C().offsetDays;
}

void DateSource::FollowFrames(bool on) {
    InstallReset();
    Clock& c = C();
    if (on == c.followFrames) return;
    if (on) {
        // Both anchors are taken together: with anchorUnscaled 10, an unscaled time of 12.5 reads
        // as anchorWall plus 2.5 seconds. Switching on while already on returns earlier and keeps
        // them.
        c.anchorWall = SystemClock::now();
        c.anchorUnscaled = Time::UnscaledTime();
    }
    c.followFrames = on;
}

bool DateSource::FollowsFrames() {
    return C().followFrames;
}

void DateSource::SetOffsetDays(int days) {
    InstallReset();
    C().offsetDays = days;
}

void DateSource::AdvanceDays(int days) {
    SetOffsetDays(C().offsetDays + days);
}

int DateSource::OffsetDays() {
    return C().offsetDays;
}

void DateSource::SetFixed(const DateTime& date) {
    InstallReset();
    Clock& c = C();
    c.fixed = true;
    // Normalised, so a hand-built DateTime with only the parts filled in gets its day number.
    c.fixedDate = DateTime::FromParts(date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second);
}

void DateSource::ClearFixed() {
    C().fixed = false;
}

bool DateSource::IsFixed() {
    return C().fixed;
}

void DateSource::Reset() {
    Clock& c = C();
    c.offsetDays = 0;
    c.fixed = false;
    c.followFrames = false;
}

}  // namespace engine
