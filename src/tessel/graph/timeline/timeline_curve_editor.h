#pragma once
// The timeline's curve view: the lanes whose eye is on drawn as curves over time in the
// lane area, one colour per node and grey outside their keys, with the keys as handles,
// tangent handles on a single selected key, a value axis for that key's parameter, keys
// added exactly on a curve (Shift+click or a double click), values dragged (Ctrl+Shift for
// values only) and a vertical pan and zoom. The time axis and key selection are the lane
// area's; this view adds the value axis.
//
//   if (state->curve_editor_mode) timeline_curve_editor(ctx, state, area);
//   lane_area(ctx, state, area);

#include <cmath>
#include <cstdint>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// The lowest vertical zoom: a hard wheel turn would otherwise reach zero and leave no
// height to map values onto.
inline constexpr double MIN_ZOOM_Y = 0.05;

// The vertical mapping of the view in the lane area `area`: `range` pixels for the values
// 0..1, value 1 at `top`.
struct Value_Mapping {
    int32_t top = 0;
    int32_t range = 1;
    int32_t y(double v) const { return top + int32_t(std::trunc((1 - v) * range)); }
    double v(double y) const { return 1 - (y - top) / double(range); }
};
Value_Mapping value_mapping(const tessel::Context* ctx, const Timeline_State* state, tessel::Rect area);

// Runs after the list, before the lane area; `area` is the lane area.
void timeline_curve_editor(tessel::Context* ctx, Timeline_State* state, tessel::Rect area);

}  // namespace tessel_graph_timeline
