/*
 * Draws the view pyramid of the graph's active Camera node as seen through the viewing camera.
 * draw_active_camera_frame gives up unless several conditions hold. The active node must be a
 * camera in front of the viewer. Exactly one enabled Simulation node must supply a voxel size. The
 * field of view must allow a pyramid. It then projects the apex and four corners through
 * pyramid_pixel, and draws the apex-to-corner edges and the corner loop, clipped to the viewport
 * rect. A point that fails to project drops only its own lines.
 */
#include "fumorant2/ui/camera_frame_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/camera_actions.h"
#include "fumorant2/ui/viewport_projection.h"
#include "graph/walks.h"
#include "tessel/draw_helpers.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace {

// The voxel size of the graph's one enabled Simulation node; none when there is not exactly one.
std::optional<double> single_simulation_voxel_size(graph::Context* graph) {
    std::vector<nodes::Node_Simulation*> simulations;
    graph::get_all_nodes_of_type(graph, &simulations);
    // Disabled nodes are removed before counting, so they never block the overlay.
    std::erase_if(simulations, [](const nodes::Node_Simulation* s) { return !graph::node_enabled(*s); });
    if (simulations.size() != 1) return std::nullopt;
    return simulations[0]->voxel_size;
}

}  // namespace

std::optional<std::array<int32_t, 2>> pyramid_pixel(double voxel_size, const Vec3& point, nodes::Node_Camera* viewing,
                                                    bool letterboxed, tessel::Rect rect) {
    // Far beyond any screen, yet well inside what the drawing's integer arithmetic holds.
    constexpr double limit = 1e9;
    // The viewer is updated first, so its position and forward match its exposed values.
    run_camera_update(viewing);
    Vec3 d{};
    for (size_t j = 0; j < 3; ++j) d[j] = point[j] - viewing->position[j];
    // The negated test also rejects NaN and points lying in the camera's own plane.
    if (!(dot3(d, viewing->forward) > 0)) return std::nullopt;
    const std::array<double, 2> p = project_to_viewport(voxel_size, point, viewing, letterboxed, rect);
    // NaN fails this test too; only coordinates below 1e9 in magnitude are cast to int32.
    if (!(std::abs(p[0]) < limit && std::abs(p[1]) < limit)) return std::nullopt;
    return std::array<int32_t, 2>{int32_t(p[0]), int32_t(p[1])};
}

std::optional<std::array<Vec3, 5>> camera_view_pyramid(const nodes::Node_Camera& c) {
    // Outside this range tan(h) is zero, infinite or negative and the corners are not finite.
    if (!(c.field_of_view > 0 && c.field_of_view < 180)) return std::nullopt;
    // h is half the field of view in radians. The corners sit k along forward, ±s along up and
    // ±s·r along right. Example: a 90-degree view has tan(h) = 1, so k = 4 and s = 8.
    const double h = c.field_of_view * std::numbers::pi / 180 / 2;
    const double k = 4 / std::tan(h), s = 8 * std::tan(h);
    // Each side is raised to at least 1, so a zero or negative resolution never divides by zero.
    // Example: 1920 by 1080 gives r ≈ 1.78.
    const double r = double(std::max<int64_t>(int64_t(c.display_resolution.width), 1)) /
                     double(std::max<int64_t>(int64_t(c.display_resolution.height), 1));
    std::array<Vec3, 5> points{};
    points[0] = c.position;
    // These signs go round the rectangle, so consecutive corner indices form its edges.
    const std::array<std::array<double, 2>, 4> signs = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 3; ++j)
            points[i + 1][j] = c.position[j] + k * c.forward[j] + signs[i][0] * s * r * c.right[j] +
                               signs[i][1] * s * c.up[j];
    return points;
}

void draw_active_camera_frame(tessel::Context* ctx, const Ui_Project& project, nodes::Node_Camera* viewing,
                              tessel::Rect rect, tessel::Color color) {
    if (project.graph == nullptr || viewing == nullptr) return;
    graph::Node* active = graph::find_node_by_id(project.graph, project.graph->active_node_id);
    if (active == nullptr || active->info->type != graph::type_id_of<nodes::Node_Camera>) return;
    const auto* a = static_cast<const nodes::Node_Camera*>(active);
    run_camera_update(viewing);
    Vec3 ahead{};
    // The active camera must lie beyond a plane 0.1 units in front of the viewer. This hides the
    // frame when the viewer stands at the active camera's position.
    for (size_t j = 0; j < 3; ++j) ahead[j] = a->position[j] - (viewing->position[j] + 0.1 * viewing->forward[j]);
    if (!(dot3(ahead, viewing->forward) > 0)) return;
    const std::optional<double> voxel_size = single_simulation_voxel_size(project.graph);
    if (!voxel_size) return;
    const std::optional<std::array<Vec3, 5>> pyramid = camera_view_pyramid(*a);
    if (!pyramid) return;
    // Every camera other than the project's default is projected letterboxed.
    const bool letterboxed = viewing != project.default_camera;
    std::array<std::optional<std::array<int32_t, 2>>, 5> p{};
    for (size_t i = 0; i < 5; ++i) p[i] = pyramid_pixel(*voxel_size, (*pyramid)[i], viewing, letterboxed, rect);
    const auto line = [&](size_t a, size_t b) {
        if (p[a] && p[b]) tessel::draw_line(ctx, *p[a], *p[b], color);
    };
    tessel::push_clip_rect(ctx, rect, true, 0);
    for (size_t i = 1; i <= 4; ++i) line(0, i);
    // i % 4 + 1 maps 1→2, 2→3, 3→4 and 4→1, which closes the loop of corners.
    for (size_t i = 1; i <= 4; ++i) line(i, i % 4 + 1);
    tessel::pop_clip_rect(ctx);
}

}  // namespace fumorant2
