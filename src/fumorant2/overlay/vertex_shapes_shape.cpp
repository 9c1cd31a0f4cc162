#include "fumorant2/overlay/vertex_shapes_shape.h"

#include <cmath>

#include "fumorant2/overlay/vertex_shapes_forces.h"

namespace overlay {

namespace {

// The 41 points of a closed circle of 40 segments, point k at the single-precision angle
// (k · 6.2831855) / 40 and `at` turning (cos, sin) of that angle into the point.
template <typename At>
std::array<Vec3f, 41> shape_circle(At at) {
    std::array<Vec3f, 41> points{};
    for (int k = 0; k < 41; ++k) {
        const float a = (float(k) * 6.2831855f) / 40;
        points[size_t(k)] = at(std::cos(a), std::sin(a));
    }
    return points;
}

}  // namespace

void generate_shape_vertices(Context& overlay, Line_Points& lines) {
    const Vertices plane = generate_plane_vertices();
    const Vertices cube = generate_cube_vertices();
    Vertices out;
    const auto strip = [&](std::span<const Vec3f> points, int32_t mode) {
        append_strip(out, lines, points, LINE_FORCE_BLUE, mode, plane);
    };
    append_data(out, cube, mat4f_identity(), MANIP_SHAPE_TRIANGLE_CUBE | MANIP_SHAPE_SPHERE);
    append_data(out, cube, mat4f_identity(), MANIP_SHAPE_TRIANGLE_CUBE2 | MANIP_SHAPE_SPHERE);

    strip(shape_circle([](float c, float s) { return Vec3f{c, s, 0}; }), MANIP_SHAPE_SPHERE);
    strip(shape_circle([](float c, float s) { return Vec3f{0, s, c}; }), MANIP_SHAPE_SPHERE);
    strip(shape_circle([](float c, float s) { return Vec3f{s, 0, c}; }), MANIP_SHAPE_SPHERE);

    // The cube's twelve edges: two closed squares, then the four edges between them.
    for (const float z : {-1.0f, 1.0f})
        strip(std::array<Vec3f, 5>{{{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}, {-1, -1, z}}}, MANIP_SHAPE_BOX);
    for (const auto& [x, y] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
        strip(std::array<Vec3f, 2>{{{x, y, -1}, {x, y, 1}}}, MANIP_SHAPE_BOX);

    // The cylinder's and the tube's rims are the same points under different flags.
    for (const int32_t flag : {MANIP_SHAPE_CYLINDER, MANIP_SHAPE_TUBE})
        for (const float z : {1.0f, -1.0f}) strip(shape_circle([z](float c, float s) { return Vec3f{c, s, z}; }), flag);

    strip(shape_circle([](float c, float s) { return Vec3f{c, s, 0}; }), MANIP_SHAPE_TORUS);
    // One small circle per quarter turn of the ring; the program scales, moves and turns it.
    for (int32_t m = 1; m <= 4; ++m)
        strip(shape_circle([](float c, float s) { return Vec3f{c, 0, s}; }), MANIP_SHAPE_TORUS | (m << 8));

    // The spiral's parameter u in x, 0 to 1; the program winds it.
    std::array<Vec3f, 333> spiral{};
    for (size_t k = 0; k < spiral.size(); ++k) spiral[k] = {float(k) / 332.0f, 0, 0};
    strip(spiral, MANIP_SHAPE_SPIRAL);

    place_vertex_data(overlay, out, Gizmo_Mesh::Shape);
}

}  // namespace overlay
