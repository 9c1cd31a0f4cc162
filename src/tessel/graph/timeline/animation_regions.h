#pragma once
// The row of a node that plays an animation of its own: its duration, a bar in the lane
// where the animation plays (moved by its body, stretched by its right end, made the loop
// region through its menu) and a detail view with the frame grid and the frame numbers.

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Where a region plays, in seconds, with the stride taken as a whole number of at least 1.
struct Region_Span {
    double start = 0;
    double duration = 0;
};
Region_Span region_span(const Timeline_Host& host, const Animation_Region& region);

// The region rows of a node, in its id scope under its header in the list (not in curve-editor mode).
void animation_region_rows(tessel::Context* ctx, Timeline_State* state, Animation_Region* region,
                           tessel::Color node_color);

}  // namespace tessel_graph_timeline
