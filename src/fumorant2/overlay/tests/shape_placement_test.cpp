// The shape gizmo's matrices from a manipulator as the builder fills one: the proxy cube
// encloses the solid, the way back into the primitive's frame undoes the placement but not
// the scale, the capsule's caps are scaled round, and a flat shape is not drawn.

#include "fumorant2/overlay/shape_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace overlay {
namespace {

Manip shape_at(const Vec3& p, const Quat& q, const Vec3& extents) {
    Manip m;
    m.kind = Manip_Kind::Shape;
    m.position = p;
    m.matrix = quaternion_matrix(q);
    m.size = extents;
    return m;
}

Vec3 map_point(const Mat4& m, const Vec3& v, double w = 1) {
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row) r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * w;
    return w == 0 ? Vec3{r[0], r[1], r[2]} : Vec3{r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void expect_near(const Vec3& got, const Vec3& want, const std::string& what) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

const double H = std::sqrt(0.5);
const struct {
    const char* what;
    Vec3 p;
    Quat q;
    Vec3 extents;
} placements[] = {
    {"sphere at the origin", {0, 0, 0}, {0, 0, 0, 1}, {1.05, 1.05, 1.05}},
    {"flat box, turned about z", {3, -2, 1}, {0, 0, H, H}, {2, 0.5, 0.25}},
    {"long capsule, turned about x", {-1, 4, 0.5}, {H, 0, 0, H}, {0.3, 0.3, 2.5}},
    {"skewed turn", {0.5, 0.5, -7}, {0.5, 0.5, 0.5, 0.5}, {0.7, 1.9, 1.2}},
};

TEST(Shape_Placement, TheProxyCubeEnclosesTheSolidAndTheLinesSitOnIt) {
    for (const auto& c : placements) {
        const std::optional<Shape_Uniforms> u = shape_uniforms(shape_at(c.p, c.q, c.extents));
        ASSERT_TRUE(u.has_value()) << c.what;
        const double m = std::max({c.extents[0], c.extents[1], c.extents[2]});
        for (const double x : {-1.0, 1.0})
            for (const double y : {-1.0, 1.0})
                for (const double z : {-1.0, 1.0}) {
                    // Into the primitive's own frame: the cube's corner lies at 2m on every
                    // axis, beyond the capsule's end (half-length plus radius) too.
                    const Vec3 corner = map_point(u->M_inv, map_point(u->M_overprovision, {x, y, z}));
                    expect_near(corner, {-2 * m * x, -2 * m * y, -2 * m * z}, std::string(c.what) + " cube corner");
                    const Vec3 line = map_point(u->M_inv, map_point(u->M, {x, y, z}));
                    expect_near(line, {-c.extents[0] * x, -c.extents[1] * y, -c.extents[2] * z},
                                std::string(c.what) + " mesh corner, mirrored");
                }
    }
}

TEST(Shape_Placement, TheInverseIsTheTurnedBackTranslation) {
    for (const auto& c : placements) {
        const Manip shape = shape_at(c.p, c.q, c.extents);
        const Shape_Uniforms u = *shape_uniforms(shape);
        Mat4 want = multiply(translation(c.p), shape.matrix);
        // Transposing the rotation part of T(p) · W and moving by -p gives its inverse.
        Mat4 placed_inverse{};
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) placed_inverse[4 * col + row] = shape.matrix[4 * row + col];
        placed_inverse[15] = 1;
        placed_inverse = multiply(placed_inverse, translation(c.p * -1));
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(u.M_inv[i], placed_inverse[i], 1e-12) << c.what << " " << i;
        const Mat4 identity = multiply(u.M_inv, want);
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1 : 0, 1e-12) << c.what << " " << i;
        // Directions keep their length: distances along a local ray are world distances.
        EXPECT_NEAR(length(map_point(u.M_inv, normalise({1, 2, 3}), 0)), 1, 1e-12) << c.what;
    }
}

TEST(Shape_Placement, WithoutZScaleLocalZIsScaledLikeX) {
    for (const auto& c : placements) {
        const Shape_Uniforms u = *shape_uniforms(shape_at(c.p, c.q, c.extents));
        expect_near(map_point(u.M_inv, map_point(u.M_no_z_scale, {0, 0, 1})), {0, 0, -c.extents[0]}, c.what);
        expect_near(map_point(u.M_inv, map_point(u.M_no_z_scale, {1, 1, 0})), {-c.extents[0], -c.extents[1], 0}, c.what);
    }
}

TEST(Shape_Placement, TheRecordsValuesBecomeTheProgramsNumbers) {
    Manip torus = shape_at({0, 0, 0}, {0, 0, 0, 1}, {1.5, 1.5, 1.5});
    torus.display_mode = 4;
    torus.scale = {1.0, 0.525, 0};
    torus.offset = {2.05, 3, 1.05};
    const Shape_Uniforms u = *shape_uniforms(torus);
    expect_near(u.scale, {1.5015, 1.5015, 1.5015}, "a tenth of a percent larger");
    EXPECT_EQ(u.box_bevel, 1.0);
    EXPECT_EQ(u.torus_radius, (std::array<double, 2>{1.0, 0.525}));
    EXPECT_EQ(u.spiral_vals, torus.offset);
    EXPECT_EQ(u.shape_mode, 4);
}

TEST(Shape_Placement, AShapeWithAZeroExtentIsNotDrawn) {
    for (const Vec3& extents : {Vec3{0, 1, 1}, Vec3{1, 0, 1}, Vec3{1, 1, 0}, Vec3{0, 0, 0}}) {
        EXPECT_FALSE(shape_uniforms(shape_at({1, 2, 3}, {0, 0, 0, 1}, extents)).has_value())
            << extents[0] << " " << extents[1] << " " << extents[2];
    }
}

}  // namespace
}  // namespace overlay
