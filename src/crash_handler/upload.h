#pragma once
// Posts a report and its dump to the crash-report service.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crash_handler/report_json.h"

namespace crash_handler {

// The service's endpoint from FUMORANT_CRASH_REPORT_URL (an https origin); nothing
// without one, and then nothing leaves the machine.
std::optional<std::string> crash_report_endpoint();

// One multipart POST ("info" JSON, "minidump" file) with the server's certificate and
// name verified; FUMORANT_CRASH_REPORT_CA adds a CA file. The failure's text, or empty.
std::string upload_crash_report(const std::string& endpoint, const Report& report,
                                std::span<const uint8_t> dump, std::string_view dump_file_name);

}  // namespace crash_handler
