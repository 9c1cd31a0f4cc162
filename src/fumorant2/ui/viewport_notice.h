#pragma once
// What the viewport shows beside or instead of its picture: the notice that replaces the
// picture while the graph lacks what it needs to simulate, the list of actions that notice
// (and the export preview) draws, and the statistics of the running simulation.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/context.h"

namespace graph {
struct Context;
}

namespace fumorant2 {

// What the graph lacks before it can simulate, as steps to take, in a fixed order.
std::vector<std::string_view> graph_fix_steps(graph::Context* graph);
// The notice's heading over `steps` steps.
std::string graph_notice_heading(size_t steps);

// "For the simulation to render the following step(s) needs to be taken:" with one row per
// missing piece, in the next cell; false, and nothing drawn, when the graph lacks nothing.
bool ui_graph_error_notice(tessel::Context* ctx, graph::Context* graph);

// The heading, then a row per item: an attention icon and the item's text, wrapped.
void ui_action_list(tessel::Context* ctx, std::string_view heading, std::span<const std::string_view> items);

// What the statistics show of the simulator, the profiler and the GPU monitor.
struct Viewport_Stats_Source {
    std::array<int64_t, 3> num_voxels{};
    std::array<int64_t, 2> output_size{};
    int64_t particle_count = 0;
    double step_ms = 0;    // mean time of a simulation step
    double render_ms = 0;  // mean time of rendering the view
    // Video memory in use and in total, bytes; none while no monitor reads them.
    std::optional<std::array<uint64_t, 2>> vram;
};

// The UI frame rate the statistics measure: the mean of the last 32 intervals between the
// calls that drew them; the first call measures nothing and reads 1000 fps.
struct Stats_Frame_Clock {
    std::optional<double> last_time;
    std::array<double, 32> deltas{};
    int64_t index = 0;
    int64_t count = 0;
};
double stats_frames_per_second(Stats_Frame_Clock* clock, double now);

struct Stats_Row {
    std::string_view label;
    std::string value;
};
std::array<Stats_Row, 9> viewport_stats_rows(const Viewport_Stats_Source& source, double fps);

// The statistics rows in the current window, one label and value per row.
void ui_viewport_stats(tessel::Context* ctx, const Viewport_Stats_Source& source, Stats_Frame_Clock* clock);

}  // namespace fumorant2
