/*
 * Builds the timeline's animation regions for every node whose frames can be shown on the
 * timeline. Export nodes and the Render node expose their own frame fields. An animated camera
 * backplate and Import nodes get values computed at the simulation's rate and stored in `shown`,
 * and the regions point at those values. After the timeline has edited the regions, the changed
 * Import regions are converted back into the node's frame and duration offsets. This uses the same
 * timing, so a build followed by an unchanged write-back leaves the nodes as they were.
 */
#include "fumorant2/ui/timeline_ranges.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/simulator/render_backplate.h"
#include "graph/walks.h"

namespace fumorant2 {

using tessel_graph_timeline::Animation_Region;

namespace {

// Falls back to 1 when the ratio is unusable: a zero divisor, a non-finite result or zero. So 60
// over 24 is 2.5, while 60 over 0 is 1.
double usable_ratio(double numerator, double divisor) {
    const double r = numerator / divisor;
    return divisor == 0 || !std::isfinite(r) || r == 0 ? 1.0 : r;
}

template <typename T>
T* as(graph::Node* node) {
    // Matches only the exact registered type of the node, not any type derived from it.
    return node->info->type == graph::type_id_of<T> ? static_cast<T*>(node) : nullptr;
}

template <typename Export>
Animation_Region own_fields(Export* node) {
    return {&node->first_frame, &node->num_frames, &node->stride_frames};
}

// The backplate sequence's length at the simulation's rate; none when its rate cannot divide.
std::optional<double> backplate_frames(Main_Ui* ui, const nodes::Node_Camera& camera, double rate) {
    vfsys::Context* fs = ui->simulator != nullptr ? ui->simulator->vfsys_ctx : nullptr;
    const double files = double(fumorant_simulator::count_sequence_frames(fs, camera.backplate_filename));
    // Converts the file count to timeline frames: 48 files at 24 fps with a simulation rate of 60
    // give 2 * 60 = 120.
    const double length = files / camera.backplate_frame_rate * std::round(rate);
    if (camera.backplate_frame_rate == 0 || !std::isfinite(length)) return std::nullopt;
    return length;
}

}  // namespace

double simulation_rate(Main_Ui* ui) {
    graph::Context* root = ui->project != nullptr ? ui->project->graph : nullptr;
    const auto* sim = root != nullptr ? graph::find_unique_node_of_type<nodes::Node_Simulation>(root) : nullptr;
    // Unlike the panel's frame rate, the timestep is not raised to 1 here.
    return sim != nullptr ? sim->timestep : 60.0;
}

Import_Timing import_timing(Main_Ui* ui, const nodes::Node_Import& node, double rate) {
    const fumorant_simulator::Asset* asset = ui->hooks.node_asset(ui, &node);
    const fumorant_simulator::Animation* animation = nullptr;
    if (asset != nullptr && !asset->animations.empty())
        animation = &asset->animations[size_t(std::clamp<int64_t>(node.animation_index, 0,
                                                                  int64_t(asset->animations.size()) - 1))];
    Import_Timing timing;
    // An fps override takes priority over the clip's own frame rate, and its sign is ignored. At
    // rate 60 a 30 fps clip gives r = 2 timeline frames per clip frame.
    if (node.override_fps) timing.r = usable_ratio(rate, std::abs(node.fps));
    else if (animation != nullptr) timing.r = usable_ratio(rate, animation->frame_rate);
    if (animation != nullptr) timing.frames = animation->frame_count;
    return timing;
}

void build_timeline_ranges(Main_Ui* ui, Timeline_Ranges* ranges) {
    ranges->regions.clear();
    ranges->shown.clear();
    graph::Context* root = ui->project->graph;
    if (root == nullptr) return;
    // The ranges point into `shown`: it must not move while they are made.
    ranges->shown.reserve(root->nodes.size());
    const double rate = simulation_rate(ui);
    const auto shown = [ranges](double first, double length) {
        // The stride of a computed range is always 1.
        std::array<double, 3>& values = ranges->shown.emplace_back(std::array<double, 3>{first, length, 1});
        return Animation_Region{&values[0], &values[1], &values[2]};
    };
    for (graph::Node* node : root->nodes) {
        if (node == nullptr) continue;
        if (auto* vdb = as<nodes::Node_Export_VDB>(node)) {
            ranges->regions[node] = own_fields(vdb);
        } else if (auto* particles = as<nodes::Node_Export_Particles>(node)) {
            ranges->regions[node] = own_fields(particles);
        } else if (auto* render = as<nodes::Node_Render>(node)) {
            // The Render node's count is its unbounded frame count, and `loaded` records the
            // frames reported for it.
            Animation_Region region{&render->first_frame, &render->unbounded_num_frames, &render->stride_frames};
            region.loaded = nodes::node_render_get_num_frames(render, false);
            ranges->regions[node] = region;
        } else if (auto* camera = as<nodes::Node_Camera>(node)) {
            // Only an animated backplate that is in use gets a region.
            if (!camera->use_back_plate || !camera->animated_backplate) continue;
            const std::optional<double> length = backplate_frames(ui, *camera, rate);
            if (!length) continue;
            Animation_Region region = shown(0, *length);
            // The length stays computed, but the first frame is moved to the camera's own field,
            // so dragging the region moves the backplate.
            region.first_frame = &camera->backplate_first_frame;
            ranges->regions[node] = region;
        } else if (auto* import = as<nodes::Node_Import>(node)) {
            const Import_Timing t = import_timing(ui, *import, rate);
            // With a frame offset of 10, r = 2, 50 frames and a duration offset of -5, the region
            // starts at 20 and is 2 * 45 = 90 long. The length is at least r, even when the
            // offsets cancel the clip.
            ranges->regions[node] =
                shown(import->frame_offset * t.r, t.r * std::max(t.frames + import->duration_offset, 1.0));
        }
    }
}

// Dereferences the project's graph, so it needs the same non-null graph that the build checked.
void write_back_import_ranges(Main_Ui* ui, const Timeline_Ranges& ranges) {
    const double rate = simulation_rate(ui);
    for (graph::Node* node : ui->project->graph->nodes) {
        auto* import = node != nullptr ? as<nodes::Node_Import>(node) : nullptr;
        const auto at = import != nullptr ? ranges.regions.find(node) : ranges.regions.end();
        if (at == ranges.regions.end() || !at->second.changed) continue;
        // Inverts the build with freshly computed timing. A region moved to start at 30 with r = 2
        // gives a frame offset of 15. A count of 100 over a 50-frame clip gives a duration offset
        // of 100 / 2 - 50 = 0.
        const Import_Timing t = import_timing(ui, *import, rate);
        import->frame_offset = *at->second.first_frame / t.r;
        import->duration_offset = *at->second.frame_count / t.r - t.frames;
    }
}

}  // namespace fumorant2
