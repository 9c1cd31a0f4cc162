/*
 * Builds every gizmo mesh once into the overlay record. Small primitive tables (plane, cube, cone,
 * rings) are placed with float matrices by `append_data`; line strips push points into the shared
 * `Line_Points`, while `append_data_line` emits six template entries per segment, each tagged with
 * the segment's first point index. `place_vertex_data` copies each finished mesh into `vertices`
 * and records its range. `generate_gizmo_vertices` runs the builders in a fixed order, so offsets
 * and point indices follow that order, and `check_gizmo_vertices` then tests alignment and
 * indices.
 */
#include "fumorant2/overlay/vertex_shapes.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "fumorant2/overlay/shape_tables.h"
#include "fumorant2/overlay/vertex_shapes_forces.h"
#include "fumorant2/overlay/vertex_shapes_manip.h"
#include "fumorant2/overlay/vertex_shapes_scale_lights.h"
#include "fumorant2/overlay/vertex_shapes_shape.h"
#include "fumorant2/overlay/vertex_shapes_torus_vector.h"

namespace overlay {

namespace {

// The w of a primitive's entries until a mesh gives them its mode word: the float 1.
const int32_t PRIMITIVE_W = std::bit_cast<int32_t>(1.0f);

template <size_t N>
Vertices from_table(const std::array<Table_Vertex, N>& table) {
    Vertices out;
    out.reserve(N);
    for (const Table_Vertex& v : table) out.push_back({float(v[0]), float(v[1]), float(v[2]), float(v[3])});
    return out;
}

Vertex transform(const Mat4f& m, const Vertex& v) {
    Vertex p{};
    // Applies m to all four lanes, then divides x, y, z by the new w when it is non-zero; a w of 0
    // passes through undivided.
    for (size_t r = 0; r < 4; ++r) p[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
    if (p[3] != 0)
        for (size_t r = 0; r < 3; ++r) p[r] /= p[3];
    return p;
}

// A bar of the corner bracket: the cube with half extents (half_length along, 0.0091
// across and in z), turned about z and centred on `centre`.
void append_bar(Vertices& dst, const Vertices& cube, float half_length, float turn, float cx, float cy, bool along_x) {
    constexpr float THICKNESS = 0.0091f;
    const Mat4f scale =
        along_x ? mat4f_scale(half_length, THICKNESS, THICKNESS) : mat4f_scale(THICKNESS, half_length, THICKNESS);
    // Scale first, then turn about z, then move to (cx, cy), so the bar turns about its own
    // centre.
    const Mat4f m = mat4f_multiply(mat4f_translation(cx, cy, 0),
                                   mat4f_multiply(mat4f_rotation(turn, {0, 0, 1}), scale));
    append_data(dst, cube, m, PRIMITIVE_W);
}

Vertices fill_triangle(Vec3f p1, Vec3f p2, Vec3f p3) {
    Vertices out;
    // Each corner goes in once per winding order, so the triangle faces both ways and fills
    // exactly six entries.
    for (const Vec3f& p : {p1, p2, p3, p3, p2, p1}) out.push_back({p[0], p[1], p[2], 1});
    return out;
}

}  // namespace

Mat4f mat4f_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4f mat4f_multiply(const Mat4f& a, const Mat4f& b) {
    Mat4f m{};
    for (size_t c = 0; c < 4; ++c)
        for (size_t r = 0; r < 4; ++r)
            for (size_t k = 0; k < 4; ++k) m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
    return m;
}

Mat4f mat4f_translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

Mat4f mat4f_scale(float x, float y, float z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

Mat4f mat4f_rotation(float angle, const Vec3f& axis) {
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const auto [x, y, z] = axis;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,  //
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,  //
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,  //
            0,                 0,                 0,                 1};
}

void append_data(Vertices& dst, std::span<const Vertex> src, const Mat4f& m, int32_t mode) {
    for (const Vertex& v : src) {
        const Vertex p = transform(m, v);
        // The transformed w is dropped: the lane is overwritten with the mode word's bits.
        dst.push_back({p[0], p[1], p[2], mode_bits(mode)});
    }
}

void append_data_line(Vertices& dst, Line_Points& lines, const Mat4f& m, uint32_t colour, int32_t mode,
                      std::span<const Vertex> plane_template) {
    // Points from lines.start to the current end form this strip, and n points give n − 1
    // segments; e.g. start 10 and end 13 place points 10, 11 and 12 and emit stripes for segments
    // 10 and 11.
    const size_t end = lines.points.size();
    for (size_t i = lines.start; i < end; ++i) {
        const Vertex p = transform(m, lines.points[i]);
        lines.points[i] = {p[0], p[1], p[2], std::bit_cast<float>(colour)};
        // The last point only closes the previous segment, so it gets no stripe; an empty range
        // emits nothing but still advances start.
        if (i + 1 == end) break;
        // Each template corner keeps its x and y, while z carries the index i as raw int bits, so
        // the program can fetch points i and i + 1.
        for (const Vertex& t : plane_template) dst.push_back({t[0], t[1], std::bit_cast<float>(int32_t(i)), mode_bits(mode)});
        lines.largest_index = std::max(lines.largest_index, int64_t(i));
    }
    // Later strips begin after these points, so they are never transformed twice.
    lines.start = end;
}

void append_strip(Vertices& dst, Line_Points& lines, std::span<const Vec3f> points, uint32_t colour, int32_t mode,
                  std::span<const Vertex> plane_template) {
    lines.start = lines.points.size();
    // A w of 1 makes them positions under the transform; append_data_line then replaces w with the
    // colour.
    for (const Vec3f& p : points) lines.points.push_back({p[0], p[1], p[2], 1});
    append_data_line(dst, lines, mat4f_identity(), colour, mode, plane_template);
}

void place_vertex_data(Context& overlay, std::span<const Vertex> data, Gizmo_Mesh mesh) {
    Mesh_Range& range = overlay.mesh_ranges[size_t(mesh)];
    // first is read before inserting and count is the growth, so an empty mesh gets count 0 at the
    // current end.
    range.first = int64_t(overlay.vertices.size());
    overlay.vertices.insert(overlay.vertices.end(), data.begin(), data.end());
    range.count = int64_t(overlay.vertices.size()) - range.first;
}

Vertices generate_plane_vertices() { return from_table(plane_triangles); }

Vertices generate_plane_flipped_vertices() { return from_table(plane_flipped_triangles); }

Vertices generate_cube_vertices() { return from_table(cube_triangles); }

Corner_Vertices generate_corner_vertices() {
    const Vertices cube = generate_cube_vertices();
    const float turn = -std::numbers::pi_v<float> / 4;
    const float sqrt2 = std::numbers::sqrt2_v<float>;
    Corner_Vertices c;
    for (Vertices* bracket : {&c.short_bracket, &c.long_bracket}) {
        append_bar(*bracket, cube, 0.24f, 0, 0.9709f, 0.74f, false);  // right
        append_bar(*bracket, cube, 0.24f, 0, 0.74f, 0.9709f, true);   // top
    }
    // A bar of half length 0.24 turned −45° about this centre has its ends at (0.62, 0.9709) and
    // (0.62 + 0.48/√2, 0.9709 − 0.48/√2), about (0.959, 0.632).
    append_bar(c.short_bracket, cube, 0.24f, turn, 0.62f + 0.24f / sqrt2, 0.9709f - 0.24f / sqrt2, true);
    // Half length 0.24·√2 at −45° from (0.74, 0.7309) reaches (0.5, 0.9709) and (0.98, 0.4909),
    // near the free ends of the top and right bars.
    append_bar(c.long_bracket, cube, 0.24f * sqrt2, turn, 0.74f, 0.7309f, true);
    // Shifting a point by (−edge, −edge) moves it 0.0091, the bars' half thickness, across the 45°
    // diagonal toward the origin.
    const float edge = 0.0091f / sqrt2;
    c.short_fill = fill_triangle({0.9618f, 0.98f, 0}, {0.62f - edge, 0.9709f - edge, 0},
                                 {0.62f + 0.48f / sqrt2 - edge, 0.9709f - 0.48f / sqrt2 - edge, 0});
    c.long_fill = fill_triangle({0.9618f, 0.98f, 0}, {0.5f - edge, 0.9709f - edge, 0}, {0.98f - edge, 0.4909f - edge, 0});
    return c;
}

Vertices generate_arrow_head_vertices() {
    const auto ring = [](int k) {
        // k % 16 makes ring(16) equal ring(0), closing the side.
        const float a = float(k % 16) * (2 * std::numbers::pi_v<float>) / 16;
        return Vertex{0.072f * std::cos(a), 0.072f * std::sin(a), 0, 1};
    };
    const Vertex tip{0, 0, 0.24f, 1};
    Vertices out;
    for (int k = 0; k < 16; ++k)
        for (const Vertex& v : {tip, ring(k), ring(k + 1)}) out.push_back(v);
    for (int k = 0; k < 14; ++k)
        for (const Vertex& v : {ring(0), ring(k + 2), ring(k + 1)}) out.push_back(v);
    return out;
}

std::array<Vec3f, 100> ring_points(int axis_u, int axis_v, float radius, const Vec3f& centre, bool half) {
    std::array<Vec3f, 100> points{};
    for (size_t k = 0; k < points.size(); ++k) {
        // a runs from 0 to π over 99 steps and is doubled for a full ring, so k = 99 lands on 2π.
        float a = float(k) / 99 * std::numbers::pi_v<float>;
        if (!half) a *= 2;
        points[k] = centre;
        points[k][size_t(axis_u)] += radius * std::cos(a);
        points[k][size_t(axis_v)] += radius * std::sin(a);
    }
    return points;
}

void add_line(Line_Points& lines, const Vec3f& s, const Vec3f& e, Vertices& mesh) {
    constexpr uint32_t OPAQUE = 0xffc271e2, FAINT = 0x197d7d7d;
    // mix(a) weighs s by a, so mix(0.75) lies a quarter of the way from s; e.g. s = 0, e = 4 gives
    // q1 = 1 and q3 = 3.
    const auto mix = [&](float a) { return Vec3f{a * s[0] + (1 - a) * e[0], a * s[1] + (1 - a) * e[1], a * s[2] + (1 - a) * e[2]}; };
    const Vec3f q1 = mix(0.75f), q3 = mix(0.25f);
    const Vertices plane = generate_plane_vertices();
    const std::array<std::array<Vec3f, 2>, 3> strips = {{{s, q1}, {q1, q3}, {q3, e}}};
    const std::array<uint32_t, 3> colours = {OPAQUE, FAINT, OPAQUE};
    // Three two-point strips, each one segment of six entries, all with mode 0.
    for (size_t i = 0; i < 3; ++i) append_strip(mesh, lines, strips[i], colours[i], 0, plane);
}

Vertices generate_bbox_vertices(Line_Points& lines) {
    Vertices mesh;
    constexpr std::array<std::array<float, 2>, 4> square = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const float z : {-1.0f, 1.0f})
        for (size_t i = 0; i < 4; ++i) {
            const auto& a = square[i];
            // (i + 1) % 4 wraps the last corner back to the first, closing each square.
            const auto& b = square[(i + 1) % 4];
            add_line(lines, {a[0], a[1], z}, {b[0], b[1], z}, mesh);
        }
    // The four vertical edges join the squares at z = −1 and z = 1: 12 edges, 36 segments in all.
    for (const auto& c : square) add_line(lines, {c[0], c[1], -1}, {c[0], c[1], 1}, mesh);
    return mesh;
}

Line_Points generate_gizmo_vertices(Context& overlay) {
    // Cleared first, so a second call rebuilds from scratch instead of appending.
    overlay.vertices.clear();
    overlay.mesh_ranges = {};
    Line_Points lines;
    place_vertex_data(overlay, generate_plane_vertices(), Gizmo_Mesh::Plane);
    Vertices arrow = generate_arrow_vertices_normals_head();
    const Vertices shaft = generate_arrow_vertices_normals_shaft();
    // Head then shaft share the one Arrow_Normals range.
    arrow.insert(arrow.end(), shaft.begin(), shaft.end());
    place_vertex_data(overlay, arrow, Gizmo_Mesh::Arrow_Normals);
    place_vertex_data(overlay, generate_move_manip_vertices(lines), Gizmo_Mesh::Move);
    place_vertex_data(overlay, generate_rotate_manip_vertices(lines), Gizmo_Mesh::Rotate);
    // These builders place their own ranges and add to the same lines, so this order fixes both
    // entry offsets and point indices.
    generate_scale_manip_vertices(overlay, lines);
    generate_point_light_manip_vertices(overlay, lines);
    generate_dir_light_manip_vertices(overlay, lines);
    generate_ambient_light_manip_vertices(overlay, lines);
    generate_spot_light_manip_vertices(overlay, lines);
    generate_point_force_manip_vertices(overlay, lines);
    generate_line_force_manip_vertices(overlay, lines);
    generate_torus_force_manip_vertices(overlay, lines);
    generate_vector_force_manip_vertices(overlay, lines);
    generate_vector_force_line_vertices(overlay, lines);
    place_vertex_data(overlay, generate_bbox_vertices(lines), Gizmo_Mesh::Bbox);
    generate_shape_vertices(overlay, lines);
    return lines;
}

std::string check_gizmo_vertices(const Context& overlay, const Line_Points& lines) {
    for (size_t i = 0; i < overlay.mesh_ranges.size(); ++i) {
        const Mesh_Range& r = overlay.mesh_ranges[i];
        // E.g. a range from 12 spanning 594 entries passes, one starting at 13 fails.
        if (r.first % 6 != 0 || r.count % 6 != 0)
            return fmt::format("gizmo mesh {} spans {} entries from {}, not whole quads", i, r.count, r.first);
    }
    const int64_t points = int64_t(lines.points.size());
    // largest_index −1 means no stripes exist. A stripe at i also reads point i + 1, so i must
    // stay below points − 1, and 65536 no longer fits 16 bits.
    if (lines.largest_index >= 0 && (lines.largest_index >= points - 1 || lines.largest_index >= 65536))
        return fmt::format("a gizmo line segment starts at point {} of {}", lines.largest_index, points);
    return {};
}

}  // namespace overlay
