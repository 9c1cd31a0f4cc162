#pragma once
// Holds the main loop to the configured frame rate. Frames are scheduled on a grid of
// periods while the loop keeps up; a late frame restarts the grid from the present.
// The clock is monotonic, so a change of the wall clock cannot stall the loop.

#include <cstdint>

namespace fumorant2 {

struct Limiter_Clock {
    double (*now)();                   // seconds on a monotonic clock
    void (*sleep_ms)(int64_t milliseconds);
};

// CLOCK_MONOTONIC and clock_nanosleep.
extern const Limiter_Clock monotonic_clock;

struct Frame_Limiter {
    double next_frame_time = 0;  // seconds on the limiter's clock
};

// `frame_limit` in frames per second; 0 or less never sleeps. Sleeps whole milliseconds,
// never more than one period.
void limit_frame_rate(Frame_Limiter& limiter, double frame_limit, const Limiter_Clock& clock);

}  // namespace fumorant2
