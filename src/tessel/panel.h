#pragma once
// Panels: scrollable, clipped regions with their own layout. Every window body and every
// child panel is one. A panel learns its content size when it ends, so scroll bars follow
// the content one frame late.
//
//   if (...) { begin_panel(ctx, "list", Square_Corners); ...widgets...; end_panel(ctx, 0); }
//
// Also here: the scroll bars panels draw, and the range handle of two-ended sliders.

#include <array>
#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Panel option bits (the same bits as the window flags; options.h has the shared ones).
inline constexpr uint64_t No_Background = 0x10;
inline constexpr uint64_t Auto_Size = 0x10000000;  // no scroll bars unless the window is full height
inline constexpr uint64_t No_Content_Padding = 0x20000000;
inline constexpr uint64_t Middle_Drag_Scroll = 0x40000000;  // dragging with the middle button scrolls
inline constexpr uint64_t Drag_Auto_Scroll = 0x80000000;  // a left drag held outside scrolls towards the mouse
inline constexpr uint64_t No_Horizontal_Scrollbar = uint64_t(1) << 33;
inline constexpr uint64_t No_Vertical_Scrollbar = uint64_t(1) << 34;
inline constexpr uint64_t Always_Horizontal_Scrollbar = uint64_t(1) << 35;
inline constexpr uint64_t Always_Vertical_Scrollbar = uint64_t(1) << 36;
inline constexpr uint64_t Compact_Scrollbars = uint64_t(1) << 37;  // a thin thumb only, no strip and no buttons
// Any bit at or above this one switches off the scroll shadow end_panel draws.
inline constexpr uint64_t NO_SCROLL_SHADOW_BITS = ~((uint64_t(1) << 38) - 1);

// Begins the panel in `rect`: scroll bars (from the previous frame's sizes), the body
// layout shifted by the scroll, the clip, the background and mouse scrolling. Pushes the
// id, the panel, a layout and a clip: end_panel pops them.
void begin_panel_raw(Context* ctx, Panel* panel, uint64_t id, Rect rect, uint64_t flags);
// A child panel of the label in the next layout cell.
void begin_panel(Context* ctx, std::string_view label, uint64_t flags);
// Settles Tab focus wrapping, stores the content size, draws the scroll shadow (unless a
// bit of NO_SCROLL_SHADOW_BITS is set) and pops what the begin pushed.
void end_panel(Context* ctx, uint64_t flags);

// ---------------------------------------------------------------------------------------
// Scroll bars

struct Scrollbar_Rects {
    Rect strip, track, thumb, button_1, button_2;
};

// The bar's pieces beside a body at `body_pos` of `body_size` for the panel's current
// scroll on that axis.
Scrollbar_Rects scrollbar_rects(const Context* ctx, const Panel* panel, int32_t max_scroll,
                                std::array<int32_t, 2> body_pos, std::array<int32_t, 2> body_size,
                                std::array<int32_t, 2> content_size, bool vertical, uint64_t flags);
// One bar: draws it, handles track clicks, thumb drags and the arrow buttons, eases the
// panel's `scroll` towards `scroll_target`, and (vertical bar) claims the wheel for the
// panel when it can still move that way. `axis` is 0 for the horizontal bar, 1 for the
// vertical one.
void scrollbar(Context* ctx, Panel* panel, std::array<int32_t, 2> body_pos, std::array<int32_t, 2> body_size,
               std::array<int32_t, 2> content_size, bool horizontal, int32_t axis, uint64_t flags);

// One end (side 0 low, 1 high) of a range slider's pair of fractions, edited in place:
// a handle overlapping the end of `anchor`, dragged along `bar`. Ctrl alone at the press
// moves both ends symmetrically about the middle.
void range_handle(Context* ctx, uint64_t id, Rect bar, Rect anchor, std::array<double, 2>* values, int32_t side);

// The scroll-bar metrics in pixels.
inline constexpr int32_t SCROLL_STEP_PX = 60;       // arrow buttons, logical pixels
inline constexpr int32_t MIN_THUMB_LENGTH = 60;     // unscaled pixels

}  // namespace tessel
