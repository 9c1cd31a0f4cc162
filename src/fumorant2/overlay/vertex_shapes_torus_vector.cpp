/*
 * Builds the toroidal force, vector force and vector force line meshes. Each generator gathers
 * triangle parts with append_data and line strips with append_strip into one local `Vertices`;
 * append_strip also adds the strips' points to `lines`. It then stores the result with
 * place_vertex_data under its Gizmo_Mesh. Many torus entries share one geometry and differ only in
 * the quarter and spoke numbers shifted into their mode words.
 */
#include "fumorant2/overlay/vertex_shapes_torus_vector.h"

#include <numbers>

#include "fumorant2/overlay/vertex_shapes_forces.h"

namespace overlay {

void generate_torus_force_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices head = generate_arrow_head_vertices();
    Vertices out;
    append_data(out, generate_cube_vertices(), mat4f_identity(), MANIP_TORUS_FORCE_SPHERE);
    // Four identical heads, told apart by p in bits 6–7. Because p stays within 0–3 it never
    // spills into the repel flag at bit 8.
    for (int32_t p = 0; p < 4; ++p) append_data(out, head, mat4f_identity(), MANIP_TORUS_FORCE_TWIST_ARROW_HEAD | p << 6);
    // A repel head points outwards along -y from the plane y = -1; the program moves it
    // onto its spoke.
    const Mat4f repel = mat4f_multiply(mat4f_translation(0, -1, 0), mat4f_rotation(std::numbers::pi_v<float> / 2, {1, 0, 0}));
    // Sixteen repel heads: quarter p in bits 6–7, spoke q in bits 12–13. For example, p = 2 and q
    // = 3 add 0x80 | 0x3000 to the flag.
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t q = 0; q < 4; ++q) append_data(out, head, repel, MANIP_TORUS_FORCE_REPEL_ARROW_HEAD | p << 6 | q << 12);
    append_data(out, head, mat4f_identity(), MANIP_TORUS_FORCE_PUSH_ARROW_HEAD);

    // The unit ring's points serve twice: as the torus ring here and as the push ring at the end.
    const std::array<Vec3f, 100> ring = ring_points(0, 1, 1, {0, 0, 0});
    append_strip(out, lines, ring, LINE_FORCE_BLUE, MANIP_TORUS_FORCE_USE_LINE, plane);
    // A smaller ring of radius 0.7, stored once per quarter.
    const std::array<Vec3f, 100> twist = ring_points(0, 1, 0.7f, {0, 0, 0});
    for (int32_t p = 0; p < 4; ++p)
        append_strip(out, lines, twist, LINE_FORCE_BLUE, MANIP_TORUS_FORCE_USE_LINE | MANIP_TORUS_FORCE_TWIST_ARROW | p << 6, plane);
    // Half-radius spoke ends on ±y and ±x. Each strip runs from an end in to the centre, four per
    // quarter and sixteen in all.
    constexpr std::array<Vec3f, 4> spoke_ends = {{{0, 0.5f, 0}, {0, -0.5f, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}}};
    for (int32_t p = 0; p < 4; ++p)
        for (const Vec3f& end : spoke_ends)
            append_strip(out, lines, std::array<Vec3f, 2>{end, Vec3f{0, 0, 0}}, LINE_FORCE_BLUE,
                         MANIP_TORUS_FORCE_USE_LINE | MANIP_TORUS_FORCE_REPEL_ARROW | p << 6, plane);
    append_strip(out, lines, ring, LINE_FORCE_BLUE, MANIP_TORUS_FORCE_USE_LINE | MANIP_TORUS_FORCE_PUSH_ARROW, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Torus_Force);
}

void generate_vector_force_manip_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    Vertices out;
    // The plane, then its flipped copy, both under the plane flag.
    append_data(out, plane, mat4f_identity(), MANIP_VECTOR_FORCE_PLANE);
    append_data(out, generate_plane_flipped_vertices(), mat4f_identity(), MANIP_VECTOR_FORCE_PLANE);
    // An edge's flags name the two axes square to it, so an edge along x carries the Y and Z
    // highlight bits.
    constexpr int32_t ALONG_X = MANIP_VECTOR_FORCE_USE_LINE | MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Y |
                                MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Z;
    constexpr int32_t ALONG_Y = MANIP_VECTOR_FORCE_USE_LINE | MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_X |
                                MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Z;
    constexpr int32_t ALONG_Z = MANIP_VECTOR_FORCE_USE_LINE | MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_X |
                                MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Y;
    // Round the square at z = -1, then at z = 1, then the four edges between them.
    constexpr std::array<Vec3f, 4> square = {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
    // Even i walks along x, so i = 0 runs from (-1, -1) to (1, -1). Odd i walks along y, so i = 1
    // runs from (1, -1) to (1, 1).
    for (const float z : {-1.0f, 1.0f})
        for (size_t i = 0; i < 4; ++i) {
            const Vec3f& a = square[i];
            const Vec3f& b = square[(i + 1) % 4];
            append_strip(out, lines, std::array<Vec3f, 2>{{{a[0], a[1], z}, {b[0], b[1], z}}}, LINE_FORCE_BLUE,
                         i % 2 == 0 ? ALONG_X : ALONG_Y, plane);
        }
    // The four corners joined from z = -1 to z = 1, all along z.
    for (const Vec3f& c : {square[0], square[1], square[2], square[3]})
        append_strip(out, lines, std::array<Vec3f, 2>{{{c[0], c[1], -1}, {c[0], c[1], 1}}}, LINE_FORCE_BLUE, ALONG_Z,
                     plane);
    // Just off the true axes, in both other coordinates.
    constexpr float OFF = 0.001f;
    const struct {
        Vec3f from, to;
        int32_t flag;
    } axes[] = {{{1, OFF, OFF}, {-1, OFF, OFF}, MANIP_VECTOR_FORCE_AXIS_X},
                {{OFF, 1, OFF}, {OFF, -1, OFF}, MANIP_VECTOR_FORCE_AXIS_Y},
                {{OFF, OFF, 1}, {OFF, OFF, -1}, MANIP_VECTOR_FORCE_AXIS_Z}};
    // Each axis line runs from +1 to -1 on its axis, with both other coordinates at OFF.
    for (const auto& a : axes)
        append_strip(out, lines, std::array<Vec3f, 2>{a.from, a.to}, LINE_FORCE_BLUE,
                     MANIP_VECTOR_FORCE_USE_LINE | a.flag, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Vector_Force);
}

void generate_vector_force_line_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    Vertices out;
    // The shaft spans x from -1 to 1.
    append_strip(out, lines, std::array<Vec3f, 2>{{{-1, 0, 0}, {1, 0, 0}}}, LINE_FORCE_BLUE, MANIP_VECTOR_FORCE_USE_LINE,
                 plane);
    // The head is one three-point strip through the tip (-1, 0). Its wings reach 0.6 back along x
    // and 0.3 to each side.
    append_strip(out, lines, std::array<Vec3f, 3>{{{-0.4f, 0.3f, 0}, {-1, 0, 0}, {-0.4f, -0.3f, 0}}}, LINE_FORCE_BLUE,
                 MANIP_VECTOR_FORCE_USE_LINE, plane);
    place_vertex_data(overlay, out, Gizmo_Mesh::Vector_Force_Line);
}

}  // namespace overlay
