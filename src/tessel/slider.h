#pragma once
// Values edited with the mouse that fall back to typing: the slider (a value in
// [min, max] as a filled bar) and the drag field (a value changed by horizontal drags).
// Both hold the pointer in place while dragging so a drag never runs out of screen.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"
#include "tessel/style_stack.h"

namespace tessel {

// Where a value sits on a scale bent by the exponent k (1 is linear); with min < 0 zero
// has its own place and each side bends on its own. The inverse clamps to [min, max], a
// NaN giving min.
double to_normalised(double value, double min, double max, double k);
double from_normalised(double t, double min, double max, double k);

// Pixels of horizontal drag for the whole scale; exactly Shift held drags ten times finer.
inline constexpr double DRAG_PIXELS = 300, FINE_DRAG_PIXELS = 3000;
double drag_pixels(const Io& io);

// A bool kept in the basic state map; false when absent or of another type.
bool bool_state(const Context* ctx, uint64_t id);

// The label gives the id only. A click that changes nothing opens typing.
uint32_t slider(Context* ctx, std::string_view label, double* value, double min, double max, double k,
                const Value_Format& format, uint64_t flags);
// A step of 0 means 1 per pixel; min equal to max leaves the value unbounded.
void drag_number_field(Context* ctx, std::string_view label, double* value, double min, double max, double step,
                       const Value_Format& format);

}  // namespace tessel
