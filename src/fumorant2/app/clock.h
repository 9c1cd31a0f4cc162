#pragma once
// The program's two clocks: a monotonic one for intervals (the recovery autosave) and the
// wall clock, read only for dates. Intervals between UI frames (the undo settle, the
// smooth-UI pacing) use the UI context's own monotonic clock. Tests put fakes in their
// place through `user`.

#include <cstdint>

namespace fumorant2 {

double system_monotonic_seconds(void* user);
int64_t system_utc_ns(void* user);  // nanoseconds since 1970-01-01 UTC

struct Clock {
    double (*monotonic_seconds)(void* user) = system_monotonic_seconds;
    int64_t (*utc_ns)(void* user) = system_utc_ns;
    void* user = nullptr;

    double now() const { return monotonic_seconds(user); }
    int64_t utc() const { return utc_ns(user); }
};

}  // namespace fumorant2
