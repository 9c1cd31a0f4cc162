#pragma once
// The one home of GL error reporting.
//
// Instead of a check after every call, KHR_debug output reports each driver message as it
// happens: output is synchronous, so the line is logged on the calling thread before the
// failing call returns, with the name of the innermost debug group (the profiling block)
// open at the time. Errors are logged at Error level, every other message at Debug;
// notifications are suppressed (the group markers among them are only used to name the
// block). Paths whose outcome must change on failure (allocations) check explicitly with
// begin_allocation_check / allocation_succeeded.

#include <cstdint>
#include <string_view>

namespace gl_debug {

// Switches debug output on for the current context and installs the callback. Debug
// output is per context: call it once for every context made.
void enable();

// Attaches a readable label to a texture object, for debuggers and driver messages.
void set_object_label(uint32_t texture, std::string_view label);

// The texts logged for the message's source, type and severity enumerants; unknown ones
// give "INVALID_SOURCE", "INVALID_TYPE" and "INVALID_SEVERITY".
std::string_view source_text(uint32_t source);
std::string_view type_text(uint32_t type);
std::string_view severity_text(uint32_t severity);

// Starts an allocation path: drops the errors GL has recorded so far (the callback has
// reported them already).
void begin_allocation_check();
// Ends one: true when GL recorded no error since begin_allocation_check; otherwise logs
// "Could not allocate <what>: <GL error>" and gives false.
bool allocation_succeeded(std::string_view what);

}  // namespace gl_debug
