#pragma once
// The right part of the timeline's top strip: a scrollbar over the view whose thumb can be
// dragged without end, the time ruler (a press starts scrubbing the playhead) and, while
// playback loops, the loop region as a band on the ruler's lower edge, moved by its body,
// resized by its edges and typed into through its context menu.

#include <cstdint>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// What a press on the loop band drags.
enum class Loop_Drag : int64_t { None = 0, Start = 1, End = 2, Body = 3 };

// The part of the band at `mouse_time`: an edge within `edge_distance` seconds (the end
// when both are as near), the body between them, else nothing.
Loop_Drag loop_drag_at(double start, double end, double mouse_time, double edge_distance);

// The strip in the next layout cell.
void time_strip(tessel::Context* ctx, Timeline_State* state);

}  // namespace tessel_graph_timeline
