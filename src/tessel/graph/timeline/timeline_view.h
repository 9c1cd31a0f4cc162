#pragma once
// The timeline view's arithmetic shared by its parts: where a time lies on screen, which
// time lies under the mouse, frame snapping as the host sets it, and faded colours.

#include <cstdint>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Pixels per second at the current zoom and UI scale.
inline double pixels_per_second(const tessel::Context* ctx, const Timeline_State* state) {
    return state->zoom_x * ctx->style.scale;
}
// The x of a time in an area whose time origin is `left`.
int32_t time_to_x(const tessel::Context* ctx, const Timeline_State* state, int32_t left, double time);
double x_to_time(const tessel::Context* ctx, const Timeline_State* state, int32_t left, double x);

// One frame in seconds (0 without a frame rate).
double frame_length(const Timeline_Host& host);
// Whether keys and the playhead snap to frames now: the setting on and Alt not held.
bool snapping(const tessel::Context* ctx, const Timeline_Host& host);

// The time under the mouse, at least 0, snapped to frames whatever the setting.
double snapped_mouse_time(const tessel::Context* ctx, const Timeline_State* state, tessel::Rect area);

// The loop region's colour: the accent while the project loops, the simulation's colour
// while only the simulation does.
tessel::Color_Id loop_color(const Timeline_Host& host);

// Whether the rectangles share at least one pixel.
inline bool overlaps(tessel::Rect a, tessel::Rect b) {
    const tessel::Rect common = tessel::rect_intersect(a, b);
    return common.w > 0 && common.h > 0;
}

inline tessel::Color scaled_alpha(tessel::Color c, double factor) {
    c.a = uint8_t(double(c.a) * factor);
    return c;
}

}  // namespace tessel_graph_timeline
