#pragma once
// The lane area right of the timeline's list: zoom, scrolling, panning and following the
// playhead; moving and scaling the selected keys; the rubber band; the status hints and
// the empty-space menu; the timeline's commands; and on top the loop region, the repeat
// marker, the simulation time and the playhead with its scrubber.
//
//   lane_area(ctx, state, area);          // inside the panel "main", after the rows
//   tessel::end_panel(ctx, 0);
//   lane_area_overlays(ctx, state, area);

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Navigation, key dragging, selection and commands; `area` is the lane area A.
void lane_area(tessel::Context* ctx, Timeline_State* state, tessel::Rect area);

// The bars over the lanes and the scrubber, after the panel "main" has ended.
void lane_area_overlays(tessel::Context* ctx, Timeline_State* state, tessel::Rect area);

}  // namespace tessel_graph_timeline
