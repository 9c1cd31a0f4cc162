/*
 * Turns an export node's rounded first frame, count and stride into the simulation steps at which
 * it writes, and decides for each step whether a write is due. export_frame_range reads the node.
 * The last, start and end helpers derive the run's span from that range and the looping mode, and
 * is_export_frame tests one step against them.
 */
#include "fumorant2/export/export_frames.h"

#include <algorithm>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/node.h"

namespace fumorant2 {

namespace {

// A project file may hold a stride of 0; it counts as 1 so the range stays ordered.
template <typename T>
Export_Frame_Range range_of(const T* node, graph::Integer count) {
    return {nodes::round_integer(node->first_frame), nodes::round_integer(count),
            std::max<int64_t>(1, nodes::round_integer(node->stride_frames))};
}

}  // namespace

Export_Frame_Range export_frame_range(const graph::Node* node) {
    if (auto* render = typed_node<nodes::Node_Render>(node))
        return range_of(render, nodes::node_render_get_num_frames(render, false));
    if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) return range_of(vdb, vdb->num_frames);
    if (auto* particles = typed_node<nodes::Node_Export_Particles>(node))
        return range_of(particles, particles->num_frames);
    // Any other node gets count 0, which take_node in export start treats as nothing to export.
    return {};
}

int64_t export_last_frame(const Export_Frame_Range& range) { return range.first + range.count * range.stride - 1; }

int64_t export_start_frame(fumorant_simulator::Simulation_Looping_Mode looping, const Export_Frame_Range& range) {
    // The start moves one whole range past the first frame: first 0, count 3, stride 4 gives last
    // 11 and start 12.
    if (looping == fumorant_simulator::Simulation_Looping_Mode::Loop_Simulation) return export_last_frame(range) + 1;
    return range.first;
}

int64_t export_end_frame(fumorant_simulator::Simulation_Looping_Mode looping, const Export_Frame_Range& range) {
    // The end is one range after the start in either mode: start 12, count 3, stride 4 gives end
    // 24.
    return export_start_frame(looping, range) + range.count * range.stride;
}

bool is_export_frame(fumorant_simulator::Simulation_Looping_Mode looping, int64_t steps, bool ready_for_export,
                     const Export_Frame_Range& range) {
    if (!ready_for_export) return false;
    const int64_t start = export_start_frame(looping, range);
    // Ranges from export_frame_range keep stride at least 1, so the modulo never divides by zero;
    // with start 12 and stride 4, steps 12, 16 and 20 pass, while 13 and 8 fail.
    return steps >= start && (steps - start) % range.stride == 0;
}

}  // namespace fumorant2
