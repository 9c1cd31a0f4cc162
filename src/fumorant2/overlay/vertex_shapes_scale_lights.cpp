/*
 * Builds the scale gizmo mesh and the point, directional, ambient and spot light meshes. Each
 * generator gathers triangle parts (append_data: a primitive under a transform and a mode word)
 * and line strips (append_strip, which also appends their points to `lines`) into one local
 * `Vertices`. It then hands that to place_vertex_data under its own Gizmo_Mesh. The two helpers
 * here only wrap append_strip. The directional and spot cones share append_light_cone and differ
 * by ring height, ray start and flag set.
 */
#include "fumorant2/overlay/vertex_shapes_scale_lights.h"

#include <cmath>
#include <numbers>

#include "fumorant2/overlay/vertex_shapes_manip.h"

namespace overlay {

namespace {

// A two-point strip.
void append_segment(Vertices& out, Line_Points& lines, const Vec3f& a, const Vec3f& b, uint32_t colour, int32_t mode,
                    const Vertices& plane) {
    const std::array<Vec3f, 2> points = {a, b};
    append_strip(out, lines, points, colour, mode, plane);
}

// A circle of radius 0.8 at height `ring_z`, four strips ending at z = -3 below its
// quarter turns (from the apex at the origin, or straight down from the circle), then the
// look-at segment, whose points the program replaces.
void append_light_cone(Vertices& out, Line_Points& lines, float ring_z, bool rays_from_apex, int32_t use_line,
                       int32_t look_at, const Vertices& plane) {
    append_strip(out, lines, ring_points(0, 1, 0.8f, {0, 0, ring_z}), LINE_LIGHT_YELLOW, use_line, plane);
    for (int j = 0; j < 4; ++j) {
        // Quarter turns: j = 0 gives (x, y) = (0.8, 0), and j = 1 gives b = π/2, so (x, y) is
        // about (0, 0.8).
        const float b = float(j) * 0.25f * std::numbers::pi_v<float> * 2;
        const float x = 0.8f * std::cos(b), y = 0.8f * std::sin(b);
        // Rays from the apex meet the ring only when it sits at z = -3, as the spot light's does.
        // With the ring at z = 0 the rays drop straight down from it.
        const Vec3f start = rays_from_apex ? Vec3f{0, 0, 0} : Vec3f{x, y, 0};
        append_segment(out, lines, start, {x, y, -3}, LINE_LIGHT_YELLOW, use_line, plane);
    }
    // This entry alone carries `look_at` besides `use_line`.
    append_segment(out, lines, {0, 0, 0}, {1, 0, 0}, LINE_LIGHT_YELLOW, use_line | look_at, plane);
}

}  // namespace

void generate_scale_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices cube = generate_cube_vertices();
    const Corner_Vertices corner = generate_corner_vertices();
    // Each end box has half extent 0.07 around its axis end, so the X box spans x from 0.93 to
    // 1.07.
    const Mat4f end_x = box_transform(0.07f, 0.07f, 0.07f, 1, 0, 0);
    const Mat4f end_y = box_transform(0.07f, 0.07f, 0.07f, 0, 1, 0);
    const Mat4f end_z = box_transform(0.07f, 0.07f, 0.07f, 0, 0, 1);
    // Part holds its primitive by reference. plane, cube and corner are locals that outlive the
    // loop below, so the table must not be kept past this function.
    struct Part {
        const Vertices& primitive;
        Mat4f transform;
        int32_t mode;
    };
    // The end boxes appear twice, the second time under other mode words. Each shaft box spans 0
    // to 0.66 along its axis and is 0.012 thick, and the three shafts' words differ only in the
    // axis bits 0 and 1. The centre box has half extent 0.13.
    const Part parts[] = {
        {cube, end_x, 0x38034},
        {cube, end_y, 0x3802d},
        {cube, end_z, 0x3801e},
        {cube, end_x, 0x80000b},
        {cube, end_y, 0x800013},
        {cube, end_z, 0x800023},
        {cube, box_transform(0.33f, 0.006f, 0.006f, 0.33f, 0, 0), 0x2780},
        {cube, box_transform(0.006f, 0.33f, 0.006f, 0, 0.33f, 0), 0x2781},
        {cube, box_transform(0.006f, 0.006f, 0.33f, 0, 0, 0.33f), 0x2782},
        {cube, box_transform(0.13f, 0.13f, 0.13f, 0, 0, 0), 0x11f803f},
        {plane, mat4f_identity(), 0x200480},
        {plane, mat4f_identity(), 0x200501},
        {plane, mat4f_identity(), 0x200602},
        {corner.short_bracket, plane_x_transform(), 0x40000},
        {corner.short_bracket, plane_y_transform(), 0x80001},
        {corner.short_bracket, plane_z_transform(), 0x100002},
        {corner.long_bracket, plane_x_transform(), 0x8003},
        {corner.long_bracket, plane_y_transform(), 0x10003},
        {corner.long_bracket, plane_z_transform(), 0x20003},
        {corner.short_fill, plane_x_transform(), 0x44000},
        {corner.short_fill, plane_y_transform(), 0x84001},
        {corner.short_fill, plane_z_transform(), 0x104002},
        {corner.long_fill, plane_x_transform(), 0xc000},
        {corner.long_fill, plane_y_transform(), 0x14001},
        {corner.long_fill, plane_z_transform(), 0x24002},
    };
    Vertices out;
    // Parts are appended in table order, each under its own transform and mode word.
    for (const Part& p : parts) append_data(out, p.primitive, p.transform, p.mode);
    struct Axis_Line {
        Vec3f end;
        uint32_t colour;
        int32_t mode;
    };
    // Each axis gets two segments from the origin to its end at distance 1: one in its axis
    // colour, one white.
    const Axis_Line axis_lines[] = {
        {{1, 0, 0}, LINE_RED, 0x438034},   {{1, 0, 0}, LINE_WHITE, 0xc00008}, {{0, 1, 0}, LINE_GREEN, 0x43802d},
        {{0, 1, 0}, LINE_WHITE, 0xc00011}, {{0, 0, 1}, LINE_BLUE, 0x43801e},  {{0, 0, 1}, LINE_WHITE, 0xc00022},
    };
    for (const Axis_Line& l : axis_lines) append_segment(out, lines, {0, 0, 0}, l.end, l.colour, l.mode, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Scale);
}

void generate_point_light_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    // `cross` is the ring flags plus the ground-cross bit.
    constexpr int32_t ring = MANIP_POINT_LIGHT_USE_LINE;
    constexpr int32_t cross = MANIP_POINT_LIGHT_USE_LINE | MANIP_POINT_LIGHT_GROUND_CROSS;
    Vertices out;
    // Three unit circles around the origin over the coordinate pairs 0–1, 0–2 and 1–2, then the
    // 0–1 circle again with the look-at bit.
    append_strip(out, lines, ring_points(0, 1, 1, {0, 0, 0}), LINE_LIGHT_YELLOW, ring, plane);
    append_strip(out, lines, ring_points(0, 2, 1, {0, 0, 0}), LINE_LIGHT_YELLOW, ring, plane);
    append_strip(out, lines, ring_points(1, 2, 1, {0, 0, 0}), LINE_LIGHT_YELLOW, ring, plane);
    append_strip(out, lines, ring_points(0, 1, 1, {0, 0, 0}), LINE_LIGHT_YELLOW, ring | MANIP_POINT_LIGHT_LOOK_AT_CIRCLE,
                 plane);
    // A grey unit segment along +x, flagged for the drop to the ground.
    append_segment(out, lines, {0, 0, 0}, {1, 0, 0}, LINE_GREY, ring | MANIP_POINT_LIGHT_DOWN_TO_GROUND, plane);
    // Two grey diagonals through the origin form an X. Each runs from one corner at ±0.24 to the
    // opposite corner, about 0.68 long.
    append_segment(out, lines, {0.24f, 0.24f, 0}, {-0.24f, -0.24f, 0}, LINE_GREY, cross, plane);
    append_segment(out, lines, {-0.24f, 0.24f, 0}, {0.24f, -0.24f, 0}, LINE_GREY, cross, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Point_Light);
}

void generate_dir_light_manip_vertices(Context& overlay, Line_Points& lines) {
    Vertices out;
    // A ring of radius 0.8 at z = 0 with four rays straight down to z = -3, then the look-at
    // segment.
    append_light_cone(out, lines, 0, false, MANIP_DIR_LIGHT_USE_LINE, MANIP_DIR_LIGHT_LOOK_AT_CIRCLE,
                      generate_plane_vertices());
    place_vertex_data(overlay, out, Gizmo_Mesh::Dir_Light);
}

void generate_ambient_light_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    Vertices out;
    // The unit cube under the sphere flag is the proxy. The three rings carry mode 0, so none has
    // the stripe bit.
    append_data(out, generate_cube_vertices(), mat4f_identity(), MANIP_AMBIENT_LIGHT_SPHERE);
    append_strip(out, lines, ring_points(0, 1, 1, {0, 0, 0}), LINE_LIGHT_YELLOW, 0, plane);
    append_strip(out, lines, ring_points(0, 2, 1, {0, 0, 0}, true), LINE_LIGHT_YELLOW, 0, plane);
    append_strip(out, lines, ring_points(1, 2, 1, {0, 0, 0}, true), LINE_LIGHT_YELLOW, 0, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Ambient_Light);
}

void generate_spot_light_manip_vertices(Context& overlay, Line_Points& lines) {
    Vertices out;
    // The ring sits at z = -3, where the four rays from the apex end, giving a cone of radius 0.8
    // and height 3.
    append_light_cone(out, lines, -3, true, MANIP_SPOT_LIGHT_USE_LINE, MANIP_SPOT_LIGHT_LOOK_AT_CIRCLE,
                      generate_plane_vertices());
    place_vertex_data(overlay, out, Gizmo_Mesh::Spot_Light);
}

}  // namespace overlay
