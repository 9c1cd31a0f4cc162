#pragma once
// GL error reporting. Instead of a check after every call, the KHR_debug synchronous
// debug-output callback reports each GL error as it happens, with the driver's message
// and the name of the innermost debug group (the profiling block) it happened in.
// Paths whose outcome must change on failure (allocations) check explicitly as well.

#include <string_view>

namespace fumorant_simulator {

// Installs the callback on the current context; later calls do nothing.
void install_gl_debug_output();

// Starts an allocation path: drops the errors GL has recorded so far (the callback has
// reported them already).
void gl_begin_allocation();

// Ends one: true when GL recorded no error since gl_begin_allocation; otherwise logs an
// error naming what was being allocated and the GL error, and gives false.
bool gl_allocation_succeeded(std::string_view what);

}  // namespace fumorant_simulator
