#include "runtime/duration.h"

#include <time.h>

#include <string>

namespace runtime {

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t tick_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

namespace {
// value / 10^digits as decimal text with trailing zeros of the fraction dropped.
std::string fixed(uint64_t value, int digits) {
    std::string whole = std::to_string(value);
    if (digits == 0) return whole;
    if (int(whole.size()) <= digits) whole.insert(0, size_t(digits + 1 - int(whole.size())), '0');
    std::string frac = whole.substr(whole.size() - size_t(digits));
    whole.resize(whole.size() - size_t(digits));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac.empty() ? whole : whole + "." + frac;
}
}  // namespace

// Units follow the usual Go-style rendering: below one second a single unit with a
// fraction, above it hours, minutes and fractional seconds.
std::string format_duration(int64_t ns) {
    if (ns == 0) return "0s";
    bool negative = ns < 0;
    uint64_t u = negative ? uint64_t(0) - uint64_t(ns) : uint64_t(ns);
    std::string out;
    if (u < 1'000'000'000ull) {
        if (u < 1'000ull) out = std::to_string(u) + "ns";
        else if (u < 1'000'000ull) out = fixed(u, 3) + "µs";
        else out = fixed(u, 6) + "ms";
    } else {
        uint64_t seconds_ns = u % 60'000'000'000ull;
        uint64_t minutes = u / 60'000'000'000ull;
        out = fixed(seconds_ns, 9) + "s";
        if (minutes > 0) {
            uint64_t hours = minutes / 60;
            out = std::to_string(minutes % 60) + "m" + out;
            if (hours > 0) out = std::to_string(hours) + "h" + out;
        }
    }
    return negative ? "-" + out : out;
}

}  // namespace runtime
