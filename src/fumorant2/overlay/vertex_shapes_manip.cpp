/*
 * Builds the move and rotate gizmo meshes and the lit arrow that fills the Arrow_Normals range.
 * Primitives come from the shared generators or from the local cone and cylinder builders.
 * `append_data` places them with float matrices and tags them with mode words. Axis lines and
 * rings become strips in the shared `Line_Points`. The lit arrow stores each vertex as two
 * entries, position then normal, both carrying the part's mode.
 */
#include "fumorant2/overlay/vertex_shapes_manip.h"

#include <cmath>
#include <numbers>

namespace overlay {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Vec3f ring_point(int k, float radius, float z) {
    // The double modulo maps negative k into 0..15, e.g. k = −1 gives point 15, which the head
    // normals and shaft rely on at k = 0.
    const float a = float(((k % 16) + 16) % 16) * (2 * PI) / 16;
    return {radius * std::cos(a), radius * std::sin(a), z};
}

Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3f unit(const Vec3f& a) {
    const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / l, a[1] / l, a[2] / l};
}

// A vertex followed by its normal, both with the part's mode word.
void push_lit(Vertices& out, const Vec3f& p, const Vec3f& n, int32_t mode) {
    out.push_back({p[0], p[1], p[2], mode_bits(mode)});
    out.push_back({n[0], n[1], n[2], mode_bits(mode)});
}

// The fan that closes a ring of 16 at height z, facing -z.
void push_lit_cap(Vertices& out, float radius, float z, int32_t mode) {
    for (int k = 0; k < 14; ++k)
        for (const int i : {0, k + 2, k + 1}) push_lit(out, ring_point(i, radius, z), {0, 0, -1}, mode);
}

constexpr int32_t ARROW_HEAD = 2, ARROW_SHAFT = 4;

// The head of an axis: +z turned onto the axis, at distance 1.
Mat4f head_x() { return mat4f_multiply(mat4f_translation(1, 0, 0), mat4f_rotation(PI / 2, {0, 1, 0})); }
// −π/2 about x takes +z to +y, just as head_x's π/2 about y takes +z to +x.
Mat4f head_y() { return mat4f_multiply(mat4f_translation(0, 1, 0), mat4f_rotation(-PI / 2, {1, 0, 0})); }
Mat4f head_z() { return mat4f_translation(0, 0, 1); }

// A closed unit circle of 99 segments in one coordinate plane.
void append_ring(Vertices& out, Line_Points& lines, int axis_u, int axis_v, uint32_t colour, int32_t mode,
                 const Vertices& plane) {
    append_strip(out, lines, ring_points(axis_u, axis_v, 1, {0, 0, 0}), colour, mode, plane);
}

}  // namespace

// Scaling by half after turning takes the corner square [0.5, 0.98]² to [0.25, 0.49]²; this turn
// maps (x, y, 0) to (0, y, x), into the YZ plane.
Mat4f plane_x_transform() { return mat4f_multiply(mat4f_scale(0.5f, 0.5f, 0.5f), mat4f_rotation(-PI / 2, {0, 1, 0})); }
// π/2 about x maps (x, y, 0) to (x, 0, y), into the XZ plane.
Mat4f plane_y_transform() { return mat4f_multiply(mat4f_scale(0.5f, 0.5f, 0.5f), mat4f_rotation(PI / 2, {1, 0, 0})); }
Mat4f plane_z_transform() { return mat4f_scale(0.5f, 0.5f, 0.5f); }

Mat4f box_transform(float hx, float hy, float hz, float cx, float cy, float cz) {
    // The cube [−1, 1]³ scaled to half extents and then centred, e.g. hx 0.33 at cx 0.33 spans x
    // from 0 to 0.66.
    return mat4f_multiply(mat4f_translation(cx, cy, cz), mat4f_scale(hx, hy, hz));
}

Vertices generate_arrow_vertices_normals_head() {
    const Vec3f tip{0, 0, 0.345f};
    const auto r = [](int k) { return ring_point(k, 0.072f, 0.105f); };
    // Normal of side triangle j from the cross of its two tip-to-ring edges.
    const auto face = [&](int j) { return unit(cross(sub(r(j), tip), sub(r(j + 1), tip))); };
    // Smooth normal at ring point k: the average of the two side faces meeting there.
    const auto normal = [&](int k) { return unit(add(face(k - 1), face(k))); };
    Vertices out;
    for (int k = 0; k < 16; ++k) {
        // The tip gets a zero normal.
        push_lit(out, tip, {0, 0, 0}, ARROW_HEAD);
        push_lit(out, r(k), normal(k), ARROW_HEAD);
        push_lit(out, r(k + 1), normal(k + 1), ARROW_HEAD);
    }
    // The base sits at the ring's height 0.105, so the cone runs from 0.105 up to 0.345.
    push_lit_cap(out, 0.072f, 0.105f, ARROW_HEAD);
    return out;
}

Vertices generate_arrow_vertices_normals_shaft() {
    // The shaft runs from z = 0.105 down to −0.345, meeting the head's base.
    const auto t = [](int k) { return ring_point(k, 0.03f, 0.105f); };
    const auto b = [](int k) { return ring_point(k, 0.03f, -0.345f); };
    Vertices out;
    for (int k = 0; k < 16; ++k) {
        // Sums of position vectors: nearly radial, slightly different on either side of an
        // edge the segments share.
        const Vec3f top = unit(add(t(k), t(k + 1)));
        const Vec3f a = unit(add(top, unit(add(b(k - 1), t(k)))));
        const Vec3f n = unit(add(top, unit(add(t(k + 1), b(k + 2)))));
        // Two triangles per side, (t_k, b_k, t_k+1) and (t_k+1, b_k, b_k+1), with a on the k edge
        // and n on the k + 1 edge.
        push_lit(out, t(k), a, ARROW_SHAFT);
        push_lit(out, b(k), a, ARROW_SHAFT);
        push_lit(out, t(k + 1), n, ARROW_SHAFT);
        push_lit(out, t(k + 1), n, ARROW_SHAFT);
        push_lit(out, b(k), a, ARROW_SHAFT);
        push_lit(out, b(k + 1), n, ARROW_SHAFT);
    }
    push_lit_cap(out, 0.03f, -0.345f, ARROW_SHAFT);
    return out;
}

Vertices generate_move_manip_vertices(Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices cube = generate_cube_vertices();
    const Vertices head = generate_arrow_head_vertices();
    const Corner_Vertices corner = generate_corner_vertices();
    // primitive refers to the locals above rather than copying them, so they must outlive parts.
    struct Part {
        const Vertices& primitive;
        Mat4f transform;
        int32_t mode;
    };
    const Part parts[] = {
        {corner.short_bracket, plane_x_transform(), 0x200},
        {corner.short_bracket, plane_y_transform(), 0x401},
        {corner.short_bracket, plane_z_transform(), 0x802},
        {corner.long_bracket, plane_x_transform(), 0x43},
        {corner.long_bracket, plane_y_transform(), 0x83},
        {corner.long_bracket, plane_z_transform(), 0x103},
        {cube, box_transform(0.33f, 0.006f, 0.006f, 0.33f, 0, 0), 0x3c000},
        {cube, box_transform(0.006f, 0.33f, 0.006f, 0, 0.33f, 0), 0x3c001},
        {cube, box_transform(0.006f, 0.006f, 0.33f, 0, 0, 0.33f), 0x3c002},
        {head, head_x(), 0x1f4},
        {head, head_y(), 0x1ed},
        {head, head_z(), 0x1de},
        {head, head_x(), 0x20000b},
        {head, head_y(), 0x200013},
        {head, head_z(), 0x200023},
        {corner.short_fill, plane_x_transform(), 0x2200},
        {corner.short_fill, plane_y_transform(), 0x2401},
        {corner.short_fill, plane_z_transform(), 0x2802},
        {corner.long_fill, plane_x_transform(), 0x2040},
        {corner.long_fill, plane_y_transform(), 0x2081},
        {corner.long_fill, plane_z_transform(), 0x2102},
    };
    Vertices out;
    // Every triangle part goes in, in the listed order, before any stripe.
    for (const Part& p : parts) append_data(out, p.primitive, p.transform, p.mode);
    struct Axis_Line {
        Vec3f end;
        uint32_t colour;
        int32_t mode;
    };
    const Axis_Line axis_lines[] = {
        {{1, 0, 0}, LINE_RED, 0x1001f4},   {{1, 0, 0}, LINE_WHITE, 0x300008}, {{0, 1, 0}, LINE_GREEN, 0x1001ed},
        {{0, 1, 0}, LINE_WHITE, 0x300011}, {{0, 0, 1}, LINE_BLUE, 0x1001de},  {{0, 0, 1}, LINE_WHITE, 0x300022},
    };
    for (const Axis_Line& l : axis_lines) {
        const std::array<Vec3f, 2> points = {Vec3f{0, 0, 0}, l.end};
        // Each axis gives two one-segment strips from the origin, one coloured and one white,
        // under different mode words.
        append_strip(out, lines, points, l.colour, l.mode, plane);
    }
    return out;
}

Vertices generate_arrow_light_shaft_vertices() {
    Vertices out;
    // An unlit cylinder of radius 0.06 from z = 0 down to −1 with a bottom cap, w 1; the rotate
    // mesh gives it modes through append_data.
    for (int k = 0; k < 16; ++k)
        for (const auto& [i, z] : {std::pair{k, 0.0f}, {k, -1.0f}, {k + 1, 0.0f}, {k + 1, 0.0f}, {k, -1.0f}, {k + 1, -1.0f}}) {
            const Vec3f p = ring_point(i, 0.06f, z);
            out.push_back({p[0], p[1], p[2], 1});
        }
    for (int k = 0; k < 14; ++k)
        for (const int i : {0, k + 2, k + 1}) {
            const Vec3f p = ring_point(i, 0.06f, -1);
            out.push_back({p[0], p[1], p[2], 1});
        }
    return out;
}

Vertices generate_rotate_manip_vertices(Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices shaft = generate_arrow_light_shaft_vertices();
    Vertices out;
    // The same shaft twice under two mode words.
    append_data(out, shaft, mat4f_identity(), 0xdc00);
    append_data(out, shaft, mat4f_identity(), 0x15c00);
    append_data(out, plane, mat4f_identity(), 0x25c00);
    // A square seen from both sides, at z = 0.
    append_data(out, plane, mat4f_translation(0, 0, 1), 0x7c00);
    append_data(out, generate_plane_flipped_vertices(), mat4f_translation(0, 0, 1), 0x7c00);
    append_data(out, generate_cube_vertices(), mat4f_identity(), 0x1001fc);
    // Three XY rings, then two XZ and two YZ, each 100 points and 594 entries.
    append_ring(out, lines, 0, 1, 0x66000000, 0xc01fc, plane);
    append_ring(out, lines, 0, 1, LINE_BLUE, 0x4101c, plane);
    append_ring(out, lines, 0, 1, LINE_WHITE, 0x40020, plane);
    append_ring(out, lines, 0, 2, LINE_GREEN, 0x24082d, plane);
    append_ring(out, lines, 0, 2, LINE_WHITE, 0x240011, plane);
    append_ring(out, lines, 1, 2, LINE_RED, 0x440436, plane);
    append_ring(out, lines, 1, 2, LINE_WHITE, 0x44000a, plane);
    return out;
}

}  // namespace overlay
