#pragma once
// The Profiler window: one recorded frame of the profiler's ring with its CPU time, the GPU
// timestamp-query counters and, per thread, a "CPU" and a "GPU" section of timed zones.
// The user pauses the recording, steps back up to 62 frames, focuses a zone (and goes up
// to its parent) and exports the frame as JSON. Zones are known by their instance ids.
//
//   fumorant2::profiler_window(ctx, ui, &fumorant2::profiler_window_state());  // every frame

#include <cstdint>
#include <unordered_map>

#include "spanprof/spanprof.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

inline constexpr uint32_t PROFILER_MIN_OFFSET = 4, PROFILER_MAX_OFFSET = 62;

struct Profiler_Window_State {
    uint32_t view_offset = 0;  // frames before the newest one
    uint64_t focus_zone = 0;   // instance id; 0: every thread root is shown
    bool focus_gpu = false;    // the focus was picked in a GPU section
    spanprof::Zone_History_Map zone_history;
    std::unordered_map<uint64_t, spanprof::Profile_Node*> frame_zones;  // the shown frame's, by instance id
    spanprof::Profiler* profiler = &spanprof::global();
    const spanprof::Gpu_Queries* queries = &spanprof::gl_queries;
};

// A span's length; 0 for a subtree without zones of the kind, whose span is (max, min).
inline int64_t profiler_span_length(spanprof::Span span) { return span.end > span.begin ? span.end - span.begin : 0; }

// The program's one window state, kept for the run.
Profiler_Window_State& profiler_window_state();

// The newest frame stepped back `offset` times, never past the oldest kept one; null when
// that record holds no frame (number 0).
spanprof::Frame* profiler_shown_frame(spanprof::Profiler& p, uint32_t offset);

// Fills `frame_zones` with every zone of the frame (its thread roots too, which get an id
// of their thread) and adds each zone's durations to its history once per frame.
void add_nodes_to_map(Profiler_Window_State* state, spanprof::Frame& frame);

// One thread's collapsible "CPU" or "GPU" section of the zone `z` (drawn from its children
// at depth -1, from itself at 0); nothing while a focus of the other kind is set. Returns
// the instance id of a zone clicked, or 0.
uint64_t profiler_thread_section(tessel::Context* ctx, Profiler_Window_State* state, spanprof::Profile_Node* z,
                                 uint32_t thread_id, bool gpu, int32_t depth);

// The GPU blocks of the subtree as bars in `r` and the rows below it, each placed by its GPU
// times within its parent's (`parent_span` for the children of a zone that is no GPU
// block). Returns the lowest row used; `clicked_id` gets a clicked zone's instance id or 0.
int32_t profiler_gpu_zone_tree(tessel::Context* ctx, Profiler_Window_State* state, spanprof::Profile_Node* z,
                               tessel::Rect r, int32_t depth, spanprof::Span parent_span, uint64_t* clicked_id);

// The window "Profiler", while open.
void profiler_window(tessel::Context* ctx, Main_Ui* ui, Profiler_Window_State* state);

}  // namespace fumorant2
