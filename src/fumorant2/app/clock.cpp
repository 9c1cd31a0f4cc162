/*
 * Reads the POSIX clocks as whole nanoseconds. The monotonic reading is then turned into seconds,
 * and the realtime one is returned as nanoseconds.
 */
#include "fumorant2/app/clock.h"

#include <ctime>

namespace fumorant2 {

namespace {

int64_t read_ns(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

double system_monotonic_seconds(void*) { return double(read_ns(CLOCK_MONOTONIC)) / 1e9; }

int64_t system_utc_ns(void*) { return read_ns(CLOCK_REALTIME); }

}  // namespace fumorant2
