// The line force gizmo's values for one pass, from a manipulator and a known camera: the
// size floor and sign, the near-clipped segments in push order, the axis cut to the view,
// and the twist head's turn.

#include "fumorant2/overlay/line_force_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fumorant2/overlay/tests/overlay_camera.h"

namespace overlay {
namespace {

// Compares each component within the tolerance and adds the index to any failure, so a miss shows
// which axis drifted.
void expect_near3(const Vec3& a, const Vec3& b, const std::string& what, double tolerance = 1e-6) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " [" << i << "]";
}

// Mat4 is column-major here (element 4c + row), as look_from's translation in elements 12 to 14
// shows. Column 2 is the third basis vector and column 3 the translation.
Vec3 column(const Mat4& m, size_t c) { return {m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }

// A line force along +z through the origin, as the builder describes one: inner radius
// 0.5, outer 1, push towards +z.
Manip line_force(double length, double twist = 1, bool infinite = false) {
    // The length goes into max_magnitude, the twist into values[0] and the infinite flag into
    // heatmap. screen_scale 0.5 is the factor the head-origin expectations below multiply by.
    Manip m;
    m.kind = Manip_Kind::Line_Force;
    m.offset = {0, 0, 1};
    m.size = {0.5, 0.5, 0.5};
    m.scale = {1, 1, 1};
    m.matrix = uniform_scale(1);
    m.max_magnitude = length;
    m.values = {twist, 0, 0};
    m.heatmap = infinite;
    m.screen_scale = 0.5;
    return m;
}

// at_least_unit keeps the sign and raises magnitudes under 1 to 1, leaving 0 at 0. So 0.5 gives 1,
// -0.2 gives -1, and -3 and 4 stay as they are.
TEST(Line_Force_Values, SizesAreRaisedToOneAndTheLengthsSignMirrorsTheArc) {
    const struct {
        double v, k;
    } floors[] = {{0, 0}, {0.5, 1}, {-0.2, -1}, {-3, -3}, {4, 4}};
    for (const auto& f : floors) EXPECT_EQ(at_least_unit(f.v), f.k) << f.v;

    Context c;
    look_at_origin(c, {8, 0, 0}, 1);
    for (const double length : {10.0, -10.0}) {
        const Line_Force_Uniforms u = line_force_uniforms(line_force(length), c, c.view_projection, 128, 128);
        // For L = -10 only the z entry of M_noscale flips, to -0.5, while x stays 0.5. M and
        // M_inner expect the same values for both signs.
        EXPECT_EQ(u.M_noscale[10], length < 0 ? -0.5 : 0.5) << "z scale σ · s for L = " << length;
        EXPECT_EQ(u.M_noscale[0], 0.5) << length;
        EXPECT_EQ(u.M[0], -10) << "mirrored, ten outer radii across";
        EXPECT_EQ(u.M[10], -50) << "five lengths of outer radius along";
        EXPECT_EQ(u.M_inner[10], -2.5) << "half the length times the inner radius";
    }
    // With zero size and scale, M's first column collapses to zero, so the falloff proxy has no
    // extent.
    Manip none = line_force(10);
    none.size = none.scale = {0, 0, 0};
    const Line_Force_Uniforms u = line_force_uniforms(none, c, c.view_projection, 128, 128);
    EXPECT_EQ(column(u.M, 0), (Vec3{0, 0, 0})) << "no falloff: the proxy box is a point";
}

// twist_head_angle gives 5.78 for any positive twist, however small (0.001), and for zero too. A
// negative twist gives 9.98. The head origin's y follows the sign while its x stays -0.603, both
// scaled by screen_scale 0.5.
TEST(Line_Force_Values, TheTwistHeadSitsAtOneEndOfTheArcOrTheOther) {
    Context c;
    look_at_origin(c, {8, 0, 0}, 1);
    const struct {
        double twist, theta, y;
    } cases[] = {{1, 5.78, 0.356}, {0.001, 5.78, 0.356}, {-2, 9.98, -0.356}};
    for (const auto& k : cases) {
        EXPECT_EQ(twist_head_angle(k.twist), k.theta) << k.twist;
        const Mat4 m = line_force_uniforms(line_force(10, k.twist), c, c.view_projection, 128, 128).M_twist;
        expect_near3(column(m, 3), {-0.603 * 0.5, k.y * 0.5, 0}, "head origin");
        // Rx(90°) takes the cone's +z to -y, Rz(θ) turns that about the axis.
        expect_near3(column(m, 2), Vec3{std::sin(k.theta), -std::cos(k.theta), 0} * 0.25, "head direction");
    }
    // Even though the angle for zero twist is 5.78, the direction column comes back zero, so no
    // head is drawn.
    const Mat4 hidden = line_force_uniforms(line_force(10, 0), c, c.view_projection, 128, 128).M_twist;
    expect_near3(column(hidden, 2), {0, 0, 0}, "no twist: no head");
    EXPECT_EQ(twist_head_angle(0), 5.78);
}

// With length 10 and outer radius 1, the inner segment runs from z = -5 to 5. An eye at z = 10
// looking +z has both ends behind it, so zeros are uploaded. The infinite case with length 50
// keeps its unclipped ±25.
TEST(Line_Force_Values, SegmentsAreCutInFrontOfTheEyeAndRunAlongThePush) {
    const Vec3 z{0, 0, 1}, x{1, 0, 0}, y{0, 1, 0};
    const struct {
        const char* what;
        Vec3 eye, forward;
        bool infinite;
        Vec3 from, to;  // the inner segment's uploaded ends
    } cases[] = {
        {"both ends in front", {0, 0, -20}, z, false, {0, 0, -5}, {0, 0, 5}},
        {"the start behind: cut half the outer radius in front", {0, 0, 1}, z, false, {0, 0, 1.5}, {0, 0, 5}},
        {"the far end behind, looking back: still start to cut", {0, 0, -1}, z * -1, false, {0, 0, -5}, {0, 0, -1.5}},
        {"both behind: zeros", {0, 0, 10}, z, false, {0, 0, 0}, {0, 0, 0}},
        {"infinite: the unclipped ends", {0, 0, 1}, z, true, {0, 0, -25}, {0, 0, 25}},
    };
    for (const auto& k : cases) {
        Context c;
        // right = forward × y: -x when looking +z and +x when looking -z. This keeps the frame the
        // same handedness as look_at_origin builds.
        const Vec3 right = k.forward[2] > 0 ? x * -1 : x;
        look_from(c, k.eye, k.forward, right, y, 1);
        const Line_Force_Uniforms u =
            line_force_uniforms(line_force(k.infinite ? 50 : 10, 1, k.infinite), c, c.view_projection, 128, 128);
        expect_near3(u.light_pos, k.from, std::string(k.what) + ": from");
        expect_near3(u.light_to, k.to, std::string(k.what) + ": to");
        EXPECT_EQ(u.infinite, k.infinite) << k.what;
        // Whatever the clipping, the outer segment's ends must also run along +z, the push
        // direction.
        EXPECT_GE(dot(u.light_to_outer - u.light_pos_outer, z), 0) << k.what << ": the outer segment in order too";
    }
    Context c;
    look_from(c, {0, 0, -20}, z, x * -1, y, 1);
    const Line_Force_Uniforms u = line_force_uniforms(line_force(10), c, c.view_projection, 128, 128);
    // Inner ends at ±5, with inner radius 0.5 and outer radius 1, put the outer ends at ±5.5, each
    // 1 - 0.5 further out.
    expect_near3(u.light_pos_outer, {0, 0, -5.5}, "the outer segment reaches the difference of the radii further");
    expect_near3(u.light_to_outer, {0, 0, 5.5}, "and at the far end");
}

// Looking down -z from (0, 0, 10) at 20 world units across, as the overlay record holds
// an orthographic camera.
void look_orthographic(Context& c) {
    // view_projection scales x and y by 0.1, so ±10 world units fill the view: the 20 units across
    // named above.
    c.orthographic = true;
    c.camera_position = {0, 0, 10};
    c.camera_forward = {0, 0, -1};
    c.camera_right = {1, 0, 0};
    c.camera_up = {0, 1, 0};
    c.orthographic_width = 10;
    c.ortho_extent = {1, 1};
    c.view_projection = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.01, 0, 0, 0, 0, 1};
}

// The axis is read along world x, and reach = 10·√3·scale is its expected half length. At 0.5 that
// is 8.66, inside the ±10 orthographic view, and the axis is kept whole. At 0.6 it is 10.39, past
// the view's edge. In perspective at scale 2 (34.6) the axis must come back cut to under half the
// reach.
TEST(Line_Force_Values, TheAxisIsCutToTheViewOrKeptWholeOnlyInsideAnOrthographicOne) {
    const struct {
        const char* what;
        bool orthographic;
        double scale;
        bool kept;
    } cases[] = {
        {"orthographic, both ends inside", true, 0.5, true},    // ±8.66
        {"orthographic, the ends outside", true, 0.6, false},   // ±10.39
        {"perspective, the ends outside: cut", false, 2, true},  // ±34.6
    };
    for (const auto& k : cases) {
        Context c;
        if (k.orthographic) look_orthographic(c);
        else look_at_origin(c, {0, 0, 10}, 1);
        Manip m = line_force(10);
        m.offset = {1, 0, 0};
        m.matrix = rotation(std::acos(-1) / 2, {0, 1, 0});
        m.screen_scale = k.scale;
        const Line_Force_Uniforms u = line_force_uniforms(m, c, c.view_projection, 128, 128);
        const double reach = 10 * std::sqrt(3.0) * k.scale;
        // An orthographic axis that leaves the view is not cut but dropped: both ends are zero.
        if (!k.kept) {
            expect_near3(u.light_axis_pos, {0, 0, 0}, k.what);
            expect_near3(u.light_axis_to, {0, 0, 0}, k.what);
            continue;
        }
        // Half the distance between the uploaded ends along x, compared with the reach.
        const double half = std::abs(u.light_axis_pos[0] - u.light_axis_to[0]) / 2;
        if (k.orthographic) EXPECT_NEAR(half, reach, 1e-9) << k.what;
        else EXPECT_LT(half, reach * 0.5) << k.what;
        EXPECT_NEAR(u.light_axis_pos[0], -u.light_axis_to[0], 1e-6) << k.what << ": symmetric about the centre";
        if (k.orthographic) expect_near3(u.cam_pos_ortho, {0, 0, 10}, "the eye point straight above, w away");
    }
}

}  // namespace
}  // namespace overlay
