/*
 * Supplies the default monotonic clock and the limiter, which keeps next_frame_time on a grid of
 * periods and sleeps off what is left of the current period.
 */
#include "fumorant2/app/frame_limiter.h"

#include <cerrno>
#include <ctime>

#include <algorithm>

namespace fumorant2 {

namespace {

double monotonic_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleep_monotonic_ms(int64_t ms) {
    if (ms <= 0) return;
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

}  // namespace

const Limiter_Clock monotonic_clock = {monotonic_seconds, sleep_monotonic_ms};

void limit_frame_rate(Frame_Limiter& limiter, double frame_limit, const Limiter_Clock& clock) {
    if (!(frame_limit > 0)) return;
    const double now = clock.now();
    const double period = 1.0 / frame_limit;
    // Example at 60 fps: a frame that took 5 ms leaves about 11.67 ms, which becomes an 11 ms
    // sleep.
    const double remaining = limiter.next_frame_time + period - now;
    if (remaining > 0) {
        clock.sleep_ms(int64_t(std::min(remaining, period) * 1e9) / 1'000'000);
        limiter.next_frame_time += period;
    } else {
        // A late frame restarts the grid from now and does not sleep.
        limiter.next_frame_time = now;
    }
}

}  // namespace fumorant2
