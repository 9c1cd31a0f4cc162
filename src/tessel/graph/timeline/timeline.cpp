#include "tessel/graph/timeline/timeline.h"

#include <algorithm>

#include "graph/graph.h"
#include "spanprof/spanprof.h"
#include "tessel/graph/timeline/time_strip.h"
#include "tessel/graph/timeline/timeline_main.h"
#include "tessel/graph/timeline/toolbar.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel_graph_timeline {

namespace {

// Dragging, pasting or typing a time may leave keys out of order; the lanes and the curve
// code expect them sorted, from the next frame on. The sort is stable so that keys at one
// time keep their order from frame to frame, and a lane already in order is left alone.
void sort_keys(graph::Context* g) {
    if (g == nullptr) return;
    const auto earlier = [](const auto& a, const auto& b) { return a->position < b->position; };
    for (graph::Node* node : g->nodes)
        for (auto& [parameter, automation] : node->parameter_automation)
            for (graph::Lane& lane : automation.lanes)
                if (!std::is_sorted(lane.keys.begin(), lane.keys.end(), earlier))
                    std::stable_sort(lane.keys.begin(), lane.keys.end(), earlier);
}

}  // namespace

void timeline(tessel::Context* ctx, Timeline_Host* host) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Timeline");
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    Timeline_State* state = tessel::get_state_object_by_id<Timeline_State>(ctx, tessel::get_id(ctx, "#timeline_ctx"));
    // The first frame: time 0 stands a padding right of the lanes' left edge.
    if (state->host == nullptr) state->scroll_x = -ctx->style.size(tessel::Size_Id::Padding_X);
    state->host = host;

    const tessel::Rect panel = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, panel);
    tessel::push_clip_rect(ctx, panel, true, tessel::Square_Corners);
    tessel::push_cell_layout(ctx, tessel::Unit::px(0), tessel::Unit::px(0));
    tessel::splitter(ctx, "split1", 68, false, nullptr, true);
    tessel::splitter(ctx, "split2", 330, false, nullptr, false);
    timeline_toolbar(ctx, state);
    time_strip(ctx, state);
    timeline_main(ctx, state);
    sort_keys(host->graph);
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Timeline");
}

}  // namespace tessel_graph_timeline
