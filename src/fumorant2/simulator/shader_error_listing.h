#pragma once
// The source listing printed when a shader stage fails to compile. Driver line numbers
// refer to the preprocessed text, so that is what is listed.

#include <optional>
#include <string>
#include <string_view>

namespace fumorant_simulator {

// The failing line from a driver's info log: Mesa's "0:LINE(COL): error ..." form, or,
// on NVIDIA's driver, its "0(LINE) : error ..." form (0 when the text there is no number).
std::optional<int> compile_error_line(std::string_view info_log, bool nvidia);

// The lines LINE - 4 to LINE + 5 with LINE highlighted, or every line without a line
// number; each as "% 4d " " | " text, one a line.
std::string compile_error_listing(std::string_view text, std::optional<int> line);

}  // namespace fumorant_simulator
