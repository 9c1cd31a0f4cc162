#pragma once
// Breaking into a debugger from the UI ("stop at the next widget I press").

namespace tessel {

// Whether a tracer (a debugger) is attached to this process.
bool tracer_attached();
// Raises SIGTRAP when a debugger is attached; without one it does nothing, since the
// signal would end the program.
void debug_trap();

}  // namespace tessel
