/*
 * Converts between nanoseconds since 1970 and packed DOS date and time, both taken as UTC.
 * zip_dos_time floors the time to whole seconds and days, and civil_from_days turns the day count
 * into a date. It then packs year minus 1980, month and day with hour, minute and half the
 * seconds. zip_time_from_dos unpacks those fields, rejects impossible dates and times, and counts
 * back with days_from_civil.
 */
#include "vfsys/zip_format.h"

namespace vfsys {

namespace {

constexpr int64_t ns_per_second = 1'000'000'000;

// Days since 1970-01-01 of a Gregorian date, and back (H. Hinnant's algorithms).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March so that February, with its leap day, comes last: 2024-02-29
    // becomes day 365 of the March-based year 2023.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year, month, day;
};

Civil civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (month <= 2), month, day};
}

bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t days_in_month(int64_t year, int64_t month) {
    static constexpr int64_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Rounds toward negative infinity, not toward zero. One nanosecond before 1970 gives second -1 and
// day -1, so second_of_day is 86399 on 1969-12-31.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

uint32_t zip_dos_time(int64_t time_ns) {
    const int64_t seconds = floor_div(time_ns, ns_per_second);
    const int64_t days = floor_div(seconds, 86400);
    const int64_t second_of_day = seconds - days * 86400;
    const Civil c = civil_from_days(days);
    // Only 7 bits hold the year past 1980; the mask keeps any other year from spilling into the
    // month bits.
    const uint32_t date = uint32_t(((c.year - 1980) & 127) << 9 | c.month << 5 | c.day);
    // DOS time keeps two-second steps: 13:45:59 packs as hour 13, minute 45, seconds field 29.
    const uint32_t time = uint32_t((second_of_day / 3600) << 11 | (second_of_day / 60 % 60) << 5 | (second_of_day % 60) / 2);
    return time << 16 | date;
}

int64_t zip_time_from_dos(uint16_t date, uint16_t time) {
    const int64_t year = (date >> 9) + 1980;
    const int64_t month = (date >> 5) & 15;
    const int64_t day = date & 31;
    const int64_t hour = time >> 11;
    const int64_t minute = (time >> 5) & 63;
    const int64_t second = (time & 31) * 2;
    // The fields can hold impossible values, such as month 0, day 0 or 2023-02-29; any of these
    // gives 0.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return 0;
    // The hour field reaches 31 and the seconds 62, so both are bounded here.
    if (hour >= 24 || minute >= 60 || second >= 60) return 0;
    const int64_t seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * ns_per_second;
}

}  // namespace vfsys
