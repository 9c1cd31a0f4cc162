#pragma once
// Temporary style overrides and clip rectangles. A caller pushes, draws, and pops in
// reverse order within the frame; everything drawn in between sees the override. Pops
// are unchecked: callers balance them.

#include <cstdint>

#include "tessel/context.h"
#include "tessel/string_conversion/string_conversion.h"

namespace tessel {

// Pixels of a unit: a style size's current value; logical pixels scaled (halves away
// from zero, at least 1); negative values as physical pixels; 0 and empty as 0.
int32_t resolve_unit(const Context* ctx, Unit unit);

// The same for layout rows, where 0, empty and a style size that is 0 mean "fill".
struct Resolved_Unit {
    int32_t pixels = 0;
    bool fill = false;
};
Resolved_Unit resolve_unit_or_fill(const Context* ctx, Unit unit);

// Each saves the slot's value and sets the new one; push_size returns the pixels set.
int32_t push_size(Context* ctx, Size_Id id, Unit value);
void push_color(Context* ctx, Color_Id id, Color color);
void push_font(Context* ctx, Font_Id id, tessel_renderer::Font* font);
void pop_size(Context* ctx);
void pop_color(Context* ctx);
void pop_font(Context* ctx);

// Replaces each font whose pixel size differs from its slot's font size by the same face
// at that size, from the renderer's font cache: a size met before loads nothing.
void reload_resized_fonts(Context* ctx);

// The rounded corners (tessel_renderer::Rounded_Corners bits) the option word asks for.
tessel_renderer::Rounded_Corners corner_mask(uint64_t options);

// Pushes `rect` (intersected with the top clip when asked) on the clip stack and on the
// draw list's. Corners on a side the parent cut off are no longer rounded.
void push_clip_rect(Context* ctx, Rect rect, bool intersect, uint64_t options);
void pop_clip_rect(Context* ctx);

// The record itself, or the toolkit's default ("%f", the number parser) when every field
// is empty, so that value widgets may be handed an empty record.
using Value_Format = string_conversion::Converter;
Value_Format value_format_or_default(const Value_Format& format);

}  // namespace tessel
