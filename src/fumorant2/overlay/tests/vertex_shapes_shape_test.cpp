// The shape gizmo's mesh as the start-up generation lays it out: the two proxy cubes, the
// line groups with their mode words in order, the circles' points and the spiral's
// parameter line, at the end of the line points.

#include "fumorant2/overlay/vertex_shapes_shape.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/overlay/tests/generated_meshes.h"

namespace overlay {
namespace {

// m is the Shape mesh's span of the generated buffer. Entry 72 is the first stripe after the two
// 36-entry proxy cubes, so its index is the mesh's first line point.
struct Shape_Mesh : Generated {
    std::span<const Vertex> m = mesh(Gizmo_Mesh::Shape);
    // The line points of the mesh, from the first its stripes index.
    size_t first_point() const { return size_t(stripe_index(m[72])); }
};

TEST_F(Shape_Mesh, HoldsTwoProxyCubesThenItsLineGroupsInOrder) {
    // 72 cube entries plus 4944 stripe entries in the groups below.
    ASSERT_EQ(m.size(), 5016u);
    const struct {
        size_t entries;
        int32_t mode;
    } parts[] = {{36, 0x22},  {36, 0x1002}, {720, 0x2},   {48, 0x4},   {24, 0x4},   {480, 0x40},  {480, 0x800},
                 {240, 0x80}, {240, 0x180}, {240, 0x280}, {240, 0x380}, {240, 0x480}, {1992, 0x2000}};
    // The groups lie back to back; the last one starts at 3024 and holds 1992 entries, which is
    // 332 segments.
    size_t at = 0;
    for (const auto& part : parts) {
        for (size_t i = 0; i < part.entries; ++i) ASSERT_EQ(entry_mode(m[at + i]), part.mode) << "entry " << at + i;
        at += part.entries;
    }
    EXPECT_EQ(at, m.size());
    // Neither rounded-box bit may appear on any entry.
    const int32_t rounded = MANIP_SHAPE_BOX_ROUNDED_SQUARE | MANIP_SHAPE_BOX_ROUNDED_CIRCLE;
    EXPECT_TRUE(std::none_of(m.begin(), m.end(), [&](const Vertex& v) { return (entry_mode(v) & rounded) != 0; }))
        << "the rounded box shows no line group";

    const Vertices cube = generate_cube_vertices();
    // Both cubes are copies of the cube primitive, compared with zero tolerance.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 36; ++i) expect_xyz(m[36 * c + i], xyz(cube[i]), "proxy cube entry", 0);
    // Consecutive stripes: each segment's quad names the point after the one before.
    const size_t p0 = first_point();
    EXPECT_EQ(p0 + 843, lines.points.size()) << "the last points of the line buffer";
    // Every six-entry quad keeps the x of the first stripe's six corners; 4944 is a multiple of 6,
    // so the loop ends exactly at the mesh's end.
    for (size_t i = 72; i < m.size(); i += 6)
        for (size_t k = 0; k < 6; ++k) ASSERT_EQ(m[i + k][0], m[72 + k][0]) << "template corner " << i;
    // The last segment names the second-to-last point, and its second point is the buffer's last.
    EXPECT_EQ(stripe_index(m.back()), int32_t(lines.points.size() - 2));
    for (size_t p = p0; p < lines.points.size(); ++p) ASSERT_EQ(point_colour(lines.points[p]), 0xfffec073u) << p;
}

// Each circle is 41 points, 40 steps, so point 10 is a quarter turn on and point 40 comes back to
// the start within rounding.
TEST_F(Shape_Mesh, CirclesAreFortyOnePointsAndCloseUpToRounding) {
    const size_t p0 = first_point();
    const struct {
        const char* what;
        size_t first;  // line point
        Vec3f start, tenth;
    } circles[] = {
        {"equator", p0, {1, 0, 0}, {-4.371139e-8f, 1, 0}},
        {"YZ meridian", p0 + 41, {0, 0, 1}, {0, 1, -4.371139e-8f}},
        {"XZ meridian", p0 + 82, {0, 0, 1}, {1, 0, -4.371139e-8f}},
        {"cylinder top rim", p0 + 141, {1, 0, 1}, {-4.371139e-8f, 1, 1}},
        {"cylinder bottom rim", p0 + 182, {1, 0, -1}, {-4.371139e-8f, 1, -1}},
        {"tube top rim", p0 + 223, {1, 0, 1}, {-4.371139e-8f, 1, 1}},
        {"tube bottom rim", p0 + 264, {1, 0, -1}, {-4.371139e-8f, 1, -1}},
        {"torus ring", p0 + 305, {1, 0, 0}, {-4.371139e-8f, 1, 0}},
        {"small circle 1", p0 + 346, {1, 0, 0}, {-4.371139e-8f, 0, 1}},
        {"small circle 4", p0 + 469, {1, 0, 0}, {-4.371139e-8f, 0, 1}},
    };
    for (const auto& c : circles) {
        expect_xyz(lines.points[c.first], c.start, std::string(c.what) + " starts", 0);
        expect_xyz(lines.points[c.first + 10], c.tenth, std::string(c.what) + " a quarter on", 1e-12f);
        expect_xyz(lines.points[c.first + 40], c.start, std::string(c.what) + " closes", 1.75e-7f);
    }
    // The box squares close exactly.
    for (const size_t square : {p0 + 123, p0 + 128}) EXPECT_EQ(xyz(lines.points[square + 4]), xyz(lines.points[square]));
}

TEST_F(Shape_Mesh, TheSpiralLineRunsFromZeroToOneInSteps) {
    // The spiral's parameter line takes the last 333 points, 332 steps of 1/332 ≈ 0.003012048 from
    // x = 0 to x = 1.
    const size_t first = lines.points.size() - 333;
    EXPECT_EQ(stripe_index(m[3024]), int32_t(first));
    expect_xyz(lines.points[first], {0, 0, 0}, "first", 0);
    expect_xyz(lines.points[first + 332], {1, 0, 0}, "last", 0);
    for (size_t k = 1; k <= 332; ++k) {
        const Vertex &a = lines.points[first + k - 1], &b = lines.points[first + k];
        ASSERT_NEAR(b[0] - a[0], 0.003012048f, 1e-6f) << k;
        ASSERT_EQ(b[1], 0.0f);
        ASSERT_EQ(b[2], 0.0f);
    }
}

}  // namespace
}  // namespace overlay
