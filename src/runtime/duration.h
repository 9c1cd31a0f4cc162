#pragma once
// Clocks and the text form of durations used in log lines ("1.5ms", "2m3.4s").

#include <cstdint>
#include <string>

namespace runtime {

// Nanoseconds since 1970 (CLOCK_REALTIME).
int64_t now_ns();

// Nanoseconds of a steady clock, for measuring elapsed time (CLOCK_MONOTONIC).
int64_t tick_ns();

// A duration in nanoseconds as text: "0s", "850ns", "12.5µs", "3.25ms", "1.5s", "2m3.4s", "1h2m3s".
std::string format_duration(int64_t ns);

}  // namespace runtime
