// The gizmo pass's placement math on a known camera: side planes, screen segments, arrow
// heads, depth-pulled matrices, the jitter of each pass and the move gizmo's hover mask.

#include "fumorant2/overlay/gizmo_placement.h"

#include <gtest/gtest.h>

#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/overlay/vertex_shapes_manip.h"

namespace overlay {
namespace {

// Tests the gizmo placement functions against cameras built by look_from. The main camera sits at
// z = 10 looking at the origin at 800 × 600; another sits at the origin looking along +y at 1920 ×
// 1080. Table-driven cases give each input with its worked expected result. expect_near3 compares
// three components within a tolerance and names the failing component. camera_at builds each
// camera from a fresh Context, so every test starts from default state.
void expect_near3(const Vec3& a, const Vec3& b, const std::string& what, double tolerance = 1e-4) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " [" << i << "]";
}

Context camera_at(const Vec3& eye, const Vec3& forward, const Vec3& right, const Vec3& up, double aspect) {
    Context c;
    look_from(c, eye, forward, right, up, aspect);
    return c;
}

// On +z looking at the origin, 800 × 600.
Context front_camera() { return camera_at({0, 0, 10}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 800.0 / 600); }

TEST(Gizmo_Placement, SidePlanesOfACameraLookingAlongY) {
    Context c = camera_at({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1920.0 / 1080);
    const auto n = side_plane_normals(c, 1920, 1080);
    expect_near3(n[0], {0, -0.30888, -0.9511}, "bottom");
    expect_near3(n[1], {0.86603, -0.5, 0}, "right");
    expect_near3(n[2], {0, -0.30888, 0.9511}, "top");
    expect_near3(n[3], {-0.86603, -0.5, 0}, "left");
    // In orthographic mode every normal is the zero vector, checked with zero tolerance.
    c.orthographic = true;
    for (const Vec3& v : side_plane_normals(c, 1920, 1080)) expect_near3(v, {0, 0, 0}, "orthographic: none", 0);
}

TEST(Gizmo_Placement, SegmentsClippedToTheScreen) {
    const Context c = front_camera();
    const struct {
        const char* what;
        Vec3 a, b;
        bool found;
        Vec3 first, second;
    } cases[] = {
        {"wholly on screen", {-1, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}, {1, 0, 0}},
        // The view is 2·10·tan 30° = 11.547 wide at the origin.
        {"across both sides", {-100, 0, 0}, {100, 0, 0}, true, {5.7735, 0, 0}, {-5.7735, 0, 0}},
        {"behind the camera", {-1, 0, 20}, {1, 0, 20}, false, {}, {}},
    };
    for (const auto& k : cases) {
        const Screen_Segment s = clip_segment_to_screen(k.a, k.b, c.view_projection, c, 800, 600);
        EXPECT_EQ(s.found, k.found) << k.what;
        expect_near3(s.world[0], k.first, k.what, 1e-3);
        expect_near3(s.world[1], k.second, k.what, 1e-3);
    }
    const Screen_Segment on = clip_segment_to_screen({-1, 0, 0}, {1, 0, 0}, c.view_projection, c, 800, 600);
    // The end at x = 1 lands at NDC 1/5.7735, a sixth of the way across the half-width.
    EXPECT_NEAR(on.screen[1][0], 1 / 5.7735, 1e-4);

    Context ortho = front_camera();
    ortho.orthographic = true;
    // A hand-built projection scaling x by 0.1: x = ±100 maps to NDC ±10, off screen, and ±5 to
    // ±0.5.
    ortho.view_projection = {0.1, 0, 0, 0, 0, 0.1 * 800 / 600, 0, 0, 0, 0, -0.001, 0, 0, 0, 0, 1};
    const Screen_Segment o = clip_segment_to_screen({-100, 0, 0}, {100, 0, 0}, ortho.view_projection, ortho, 800, 600);
    EXPECT_FALSE(o.found) << "no side planes: the ends alone lie off screen";
    const Screen_Segment inside = clip_segment_to_screen({-5, 0, 0}, {5, 0, 0}, ortho.view_projection, ortho, 800, 600);
    EXPECT_TRUE(inside.found);
}

TEST(Gizmo_Placement, KeepingTheFrontOfASegment) {
    const Context c = front_camera();
    // n points back toward the camera, so points with z below 10 are in front; z = 10 is the
    // camera's own plane.
    const Vec3 eye = c.camera_position, n = c.camera_forward * -1;
    auto kept = clip_segment_in_front({1, 0, 0}, {2, 0, 0}, c, eye, n);
    expect_near3(kept[0], {2, 0, 0}, "B first");
    expect_near3(kept[1], {1, 0, 0}, "then A");
    kept = clip_segment_in_front({0, 0, 0}, {0, 0, 20}, c, eye, n);
    expect_near3(kept[0], {0, 0, 0}, "A, the one end in front");
    expect_near3(kept[1], {0, 0, 10}, "and the crossing");
    kept = clip_segment_in_front({0, 0, 11}, {0, 0, 20}, c, eye, n);
    expect_near3(kept[0], {0, 0, 0}, "behind: zero", 0);
    expect_near3(kept[1], {0, 0, 0}, "behind: zero", 0);
}

TEST(Gizmo_Placement, ArrowHeadsAndPulledDepth) {
    const Context c = front_camera();
    Manip m;
    m.position = {1, 2, 3};
    m.screen_scale = 2;
    const struct {
        const char* what;
        Vec3 axis;
        double offset, scale;
    } cases[] = {{"at the camera", {0, 0, 1}, 1, 0.58}, {"across the view", {1, 0, 0}, 1.0215, 0.522},
                 {"up the view", {0, 1, 0}, 1.0215, 0.522}};
    // The translation column (entries 12 to 14) must sit at position + axis·offset·s, and the z
    // column (entries 8 to 10) must be the axis times scale·s, with s = 2.
    for (const auto& k : cases) {
        const Mat4 h = arrow_head_matrix(c, m, k.axis);
        expect_near3({h[12], h[13], h[14]}, m.position + k.axis * (k.offset * m.screen_scale), k.what);
        expect_near3({h[8], h[9], h[10]}, k.axis * (k.scale * m.screen_scale), k.what);
    }
    const Mat4 model = multiply(translation(m.position), uniform_scale(m.screen_scale));
    const Mat4 pulled = depth_offset_pvm(c, m, model), plain = multiply(c.view_projection, model);
    // The pulled matrix must differ only in clip z: x, y and w match, while z/w is smaller, so the
    // gizmo wins the depth test.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, -1, 0.5}, Vec3{-3, 2, 1}}) {
        const auto a = transform_point(pulled, p), b = transform_point(plain, p);
        EXPECT_NEAR(a[0], b[0], 1e-9);
        EXPECT_NEAR(a[1], b[1], 1e-9);
        EXPECT_NEAR(a[3], b[3], 1e-9);
        EXPECT_LT(a[2] / a[3], b[2] / b[3]) << "nearer";
    }
}

TEST(Gizmo_Placement, EachPassShiftsTheImageByItsOffset) {
    const Context c = front_camera();
    const struct {
        int64_t sample;
        double dx, dy;
    } cases[] = {{0, -0.25, -0.75}, {1, 0.75, -0.25}, {2, -0.75, 0.25}, {3, 0.25, 0.75}, {6, -0.75, 0.25}};
    std::array<double, 2> sum{};
    // Each sample's NDC shift is its pixel offset over the viewport's width and height; sample 6
    // repeats sample 2. The first four translation changes are summed to check they cancel.
    for (const auto& k : cases) {
        const Mat4 j = jittered_view_projection(c.view_projection, k.sample, 800, 600);
        if (k.sample < 4) sum = {sum[0] + j[12] - c.view_projection[12], sum[1] + j[13] - c.view_projection[13]};
        for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{2, 1, -5}}) {
            const auto a = transform_point(j, p), b = transform_point(c.view_projection, p);
            EXPECT_NEAR(a[0] / a[3] - b[0] / b[3], k.dx / 800, 1e-12) << k.sample;
            EXPECT_NEAR(a[1] / a[3] - b[1] / b[3], k.dy / 600, 1e-12) << k.sample;
            // Jitter must leave clip z untouched.
            EXPECT_DOUBLE_EQ(a[2], b[2]);
        }
    }
    EXPECT_NEAR(sum[0], 0, 1e-15) << "the four passes average to the unjittered picture";
    EXPECT_NEAR(sum[1], 0, 1e-15);
}

TEST(Gizmo_Placement, MoveHoverMasks) {
    const struct {
        const char* what;
        std::array<bool, 3> axes;
        bool centre;
        int32_t mask;
    } cases[] = {
        {"nothing", {}, false, (1 << 2) | (1 << 9) | (1 << 10) | (1 << 11)},
        {"x", {true, false, false}, false, (1 << 3) | (1 << 9) | (1 << 10) | (1 << 11)},
        {"z", {false, false, true}, false, (1 << 5) | (1 << 9) | (1 << 10) | (1 << 11)},
        {"x with z", {true, false, true}, false, (1 << 7) | (1 << 9) | (1 << 11)},
        {"y with z", {false, true, true}, false, (1 << 6) | (1 << 10) | (1 << 11)},
        {"x with y", {true, true, false}, false, (1 << 8) | (1 << 9) | (1 << 10)},
        {"centre", {}, true, (1 << 9) | (1 << 10) | (1 << 11) | (1 << 21)},
    };
    // The expected masks set one bit per hover state: 2 for nothing, 3 and 5 for single axes, 6 to
    // 8 for pairs, and 21 for the centre. Bits 9 to 11 appear in every case except where a pair
    // drops one: x with z drops 10, y with z drops 9, and x with y drops 11. Each case uses a
    // fresh Manip, so only axis_hot and center_hot differ.
    for (const auto& k : cases) {
        Manip m;
        m.axis_hot = k.axes;
        m.center_hot = k.centre;
        EXPECT_EQ(move_hover_mask(m), k.mask) << k.what;
    }
}

}  // namespace
}  // namespace overlay
