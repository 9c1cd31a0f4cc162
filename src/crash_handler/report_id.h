#pragma once
// The id that names a crash's dump file and its report: a time-ordered UUID (version 7).

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace crash_handler {

using Report_Id = std::array<uint8_t, 16>;

// From the milliseconds since 1970 and ten random bytes.
Report_Id make_report_id(uint64_t unix_ms, std::span<const uint8_t, 10> random);

// From the system clock and the kernel's random source.
Report_Id new_report_id();

// 36 lower-case hex digits in groups of 8-4-4-4-12.
std::string report_id_text(const Report_Id& id);

}  // namespace crash_handler
