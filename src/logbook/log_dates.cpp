/*
 * Converts nanosecond timestamps to UTC calendar dates and parses dated log file names back to the
 * timestamp of their midnight, using std::chrono's civil calendar for both.
 */
#include <charconv>
#include <chrono>
#include <cstdint>

#include "logbook/logbook.h"

namespace logbook {

Calendar_Date date_of(int64_t time_ns) {
    using namespace std::chrono;
    // Flooring moves a time before 1970 to its earlier day instead of rounding toward zero.
    year_month_day ymd{floor<days>(sys_time<nanoseconds>{nanoseconds(time_ns)})};
    return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

namespace {

bool parse_decimal(std::string_view text, int64_t* value) {
    // A leading '-' is refused because from_chars would read it as a sign; any trailing character
    // makes the parse fail.
    if (text.empty() || text.front() == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// A dated log name is "year-month-day.anything": four parts split at "-" and ".",
// the first three a real calendar date. The fourth part is not examined.
bool filename_to_time(std::string_view name, int64_t* time) {
    std::string_view parts[4];
    size_t count = 0, start = 0;
    // The pass at i == size acts as a final separator. "2031-04-07.log" gives "2031", "04", "07",
    // "log"; a fifth part, as in "2031-04-07.log.gz", returns false.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '-' && name[i] != '.') continue;
        if (count == 4) return false;
        parts[count++] = name.substr(start, i - start);
        start = i + 1;
    }
    if (count != 4) return false;
    int64_t y = 0, m = 0, d = 0;
    if (!parse_decimal(parts[0], &y) || !parse_decimal(parts[1], &m) || !parse_decimal(parts[2], &d)) return false;
    // The ranges are checked before the chrono conversions, so large numbers cannot wrap into a
    // valid date.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    using namespace std::chrono;
    year_month_day ymd{year(int(y)), month(unsigned(m)), day(unsigned(d))};
    // Rejects days past the month's end, such as "2031-02-30".
    if (!ymd.ok()) return false;
    // Nanoseconds since 1970 reach only from 1677 to 2262.
    constexpr int64_t ns_per_day = 86'400'000'000'000;
    int64_t days_since_1970 = sys_days(ymd).time_since_epoch().count();
    // Days far enough from 1970 would overflow once multiplied to nanoseconds, so such dates are
    // refused.
    if (days_since_1970 > INT64_MAX / ns_per_day || days_since_1970 < INT64_MIN / ns_per_day) return false;
    *time = days_since_1970 * ns_per_day;
    return true;
}

}  // namespace logbook
