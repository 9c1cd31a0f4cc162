/*
 * Builds the point and line force meshes. Each starts with the proxy cube placed unchanged, then
 * adds its other parts in a fixed order. Strips go to the shared line points with the identity
 * transform. Every entry is tagged with the gizmo's flag bits before the whole mesh is placed as
 * one range.
 */
#include "fumorant2/overlay/vertex_shapes_forces.h"

#include <cmath>
#include <numbers>


namespace overlay {

void generate_point_force_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    Vertices out;
    append_data(out, generate_cube_vertices(), mat4f_identity(), MANIP_POINT_FORCE_SPHERE);
    // The XY, XZ and YZ great circles; each 100-point ring gives 99 segments, 594 entries.
    for (const auto& [u, v] : {std::pair{0, 1}, {0, 2}, {1, 2}})
        append_strip(out, lines, ring_points(u, v, 1, {0, 0, 0}), LINE_FORCE_BLUE, MANIP_POINT_FORCE_USE_LINE, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Point_Force);
}

void generate_line_force_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices head = generate_arrow_head_vertices();
    Vertices out;
    append_data(out, generate_cube_vertices(), mat4f_identity(), MANIP_LINE_FORCE_SPHERE);
    // Both heads are the same untransformed cone and differ only in their flag.
    append_data(out, head, mat4f_identity(), MANIP_LINE_FORCE_PUSH_ARROW_HEAD);
    append_data(out, head, mat4f_identity(), MANIP_LINE_FORCE_TWIST_ARROW_HEAD);
    const std::array<Vec3f, 100> ring = ring_points(0, 1, 1, {0, 0, 0});
    // The same ring twice, told apart only by CIRCLE_FROM and CIRCLE_TO.
    append_strip(out, lines, ring, LINE_FORCE_BLUE, MANIP_LINE_FORCE_USE_LINE | MANIP_LINE_FORCE_CIRCLE_FROM, plane);
    append_strip(out, lines, ring, LINE_FORCE_BLUE, MANIP_LINE_FORCE_USE_LINE | MANIP_LINE_FORCE_CIRCLE_TO, plane);
    // The program replaces the shaft's and the axis's points; the meshes only hold their
    // stripes.
    append_strip(out, lines, std::array<Vec3f, 2>{{{0, 0, 1}, {0, 0, 0}}}, LINE_FORCE_BLUE,
                 MANIP_LINE_FORCE_USE_LINE | MANIP_LINE_FORCE_PUSH_ARROW, plane);
    append_strip(out, lines, std::array<Vec3f, 2>{{{0, 0, 1}, {0, 0, -1}}}, LINE_FORCE_BLUE,
                 MANIP_LINE_FORCE_USE_LINE | MANIP_LINE_FORCE_AXIS, plane);
    // 83 % of a circle of radius 0.7, its gap centred on -x.
    constexpr float PI = std::numbers::pi_v<float>;
    std::array<Vec3f, 100> arc{};
    for (int k = 0; k < 100; ++k) {
        // k = 0 starts at the fixed offset plus π, and k = 99 ends 0.83 of a full turn later.
        const float c = float(k) / 99 * PI * 2 * 0.83f + 0.53407073f + PI;
        arc[size_t(k)] = {0.7f * std::cos(c), 0.7f * std::sin(c), 0};
    }
    append_strip(out, lines, arc, LINE_FORCE_BLUE, MANIP_LINE_FORCE_USE_LINE | MANIP_LINE_FORCE_TWIST_ARROW, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Line_Force);
}

}  // namespace overlay
