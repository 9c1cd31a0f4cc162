/*
 * Converts between times and screen x in the timeline at the current zoom and UI scale. Also reads
 * the host's frame length, snapping setting and loop colour, each falling back to a neutral value
 * when the host pointer is null.
 */
#include "tessel/graph/timeline/timeline_view.h"

#include <algorithm>
#include <cmath>

#include "tessel/graph/timeline/key_widget.h"

namespace tessel_graph_timeline {

int32_t time_to_x(const tessel::Context* ctx, const Timeline_State* state, int32_t left, double time) {
    // The result is truncated toward zero. For zoom_x 100, scale 1, scroll_x 50 and time 2, it is
    // left + 150.
    return left + int32_t(std::trunc(time * pixels_per_second(ctx, state) - state->scroll_x));
}

double x_to_time(const tessel::Context* ctx, const Timeline_State* state, int32_t left, double x) {
    // The inverse of time_to_x without truncation, so times between pixels are kept.
    return (x - left + state->scroll_x) / pixels_per_second(ctx, state);
}

double frame_length(const Timeline_Host& host) {
    // Without a conversion callback the frame length is 0.
    return host.frames_to_seconds != nullptr ? host.frames_to_seconds(1.0, host.user_data) : 0;
}

bool snapping(const tessel::Context* ctx, const Timeline_Host& host) {
    // Holding Alt turns snapping off for the moment.
    return host.snap_keys_to_frame != nullptr && *host.snap_keys_to_frame &&
           !ctx->io.modifiers.has(tessel::Modifier_Key::Alt);
}

double snapped_mouse_time(const tessel::Context* ctx, const Timeline_State* state, tessel::Rect area) {
    // Times left of zero are clamped to 0 before snapping.
    const double t = std::max(x_to_time(ctx, state, area.x, ctx->io.mouse_pos[0]), 0.0);
    return snap_time_to_frame(t, frame_length(*state->host));
}

tessel::Color_Id loop_color(const Timeline_Host& host) {
    return host.loop != nullptr && *host.loop ? tessel::Color_Id::Accent : tessel::Color_Id::Node_Simulation;
}

}  // namespace tessel_graph_timeline
