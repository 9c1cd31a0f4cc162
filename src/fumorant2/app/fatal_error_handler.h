#pragma once
// What the program shows when it must stop on a programming error: a native "Fatal Error"
// box while a display is up. Without one the stop's own stderr line is all there is, so
// a headless run prints one line instead of hanging on a box no one can answer.

#include <source_location>
#include <string>
#include <string_view>

namespace fumorant2 {

// "A fatal error occurred:\n<prefix>: <message>\nat <file>:<line>"
std::string fatal_error_text(std::string_view prefix, std::string_view message, const std::source_location& location);

// Installed as the runtime's fatal handler for the program's lifetime.
void fatal_error_handler(std::string_view message, const std::source_location& location);

}  // namespace fumorant2
