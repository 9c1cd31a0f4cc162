// The rotate and scale gizmos' hover masks for each hover and drag state, and where the
// rotate gizmo's arc puts its arrows and the sphere's outline.

#include "fumorant2/overlay/gizmo_rotate_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace overlay {
namespace {

// Builds an int32_t with bit b set for each b in the list, so bits({2, 6}) is 4 | 64 = 68. A bit
// listed twice is set once. Being constexpr, it can fill the case tables' initialisers. Every bit
// the tables use is 25 or lower.
constexpr int32_t bits(std::initializer_list<int> list) {
    int32_t mask = 0;
    for (const int b : list) mask |= 1 << b;
    return mask;
}

// One row of a mask table: the hover and drag flags copied onto a fresh Manip, the kind (read only
// by the rotate test), and the mask the function must return. `what` labels a failing row.
struct Mask_Case {
    const char* what;
    std::array<bool, 3> axes;
    bool centre, dragging;
    Manip_Kind kind;
    int32_t mask;
};

// Each "nothing" row has the same flags. A Dir_Light, Spot_Light or Camera kind adds bit 21 to the
// Transform mask. The last row shows that centre_hot with a drag gives the same mask as no hover
// at all.
TEST(Gizmo_Masks, Rotate) {
    const Mask_Case cases[] = {
        {"nothing", {}, false, false, Manip_Kind::Transform, bits({2, 6, 7, 8})},
        {"nothing, a light", {}, false, false, Manip_Kind::Dir_Light, bits({2, 6, 7, 8, 21})},
        {"nothing, a spot", {}, false, false, Manip_Kind::Spot_Light, bits({2, 6, 7, 8, 21})},
        {"nothing, a camera", {}, false, false, Manip_Kind::Camera, bits({2, 6, 7, 8, 21})},
        {"x", {true, false, false}, false, false, Manip_Kind::Transform, bits({3, 7, 8})},
        {"z", {false, false, true}, false, false, Manip_Kind::Transform, bits({5, 6, 7})},
        {"x dragged", {true, false, false}, false, true, Manip_Kind::Transform, bits({10, 17})},
        {"z dragged", {false, false, true}, false, true, Manip_Kind::Transform, bits({12, 17})},
        {"a centre drag from another mode", {}, true, true, Manip_Kind::Transform, bits({2, 6, 7, 8})},
    };
    for (const Mask_Case& c : cases) {
        // The first check relies on a default Manip's full_ring keeping bits 24 and 25 out of the
        // mask.
        Manip m;
        m.axis_hot = c.axes;
        m.center_hot = c.centre;
        m.dragging = c.dragging;
        m.kind = c.kind;
        EXPECT_EQ(rotate_hover_mask(m), c.mask) << c.what;
        // Making the y and z rings whole must add exactly bits 24 and 25 on top of each row's
        // mask, whatever the hover or drag state.
        m.full_ring = {false, true, true};
        EXPECT_EQ(rotate_hover_mask(m), c.mask | bits({24, 25})) << c.what << ", y and z rings whole";
    }
}

// Kind and full_ring stay at their defaults here. Two hot axes give a mask of their own, not the
// union of single-axis masks. Dragged rows keep only the dragged axes' bits: x gives 7, x and z
// give 7 and 9. The centre drag's 0x780 is bits 7 to 10.
TEST(Gizmo_Masks, Scale) {
    const Mask_Case cases[] = {
        {"nothing", {}, false, false, Manip_Kind::Transform, bits({2, 18, 19, 20})},
        {"x", {true, false, false}, false, false, Manip_Kind::Transform, bits({3, 18, 19, 20})},
        {"x and y", {true, true, false}, false, false, Manip_Kind::Transform, bits({17, 18, 19})},
        {"y and z", {false, true, true}, false, false, Manip_Kind::Transform, bits({15, 19, 20})},
        {"centre", {}, true, false, Manip_Kind::Transform, bits({18, 19, 20, 23})},
        {"centre dragged", {}, true, true, Manip_Kind::Transform, 0x780},
        {"x dragged", {true, false, false}, false, true, Manip_Kind::Transform, bits({7})},
        {"x and z dragged", {true, false, true}, false, true, Manip_Kind::Transform, bits({7, 9})},
    };
    for (const Mask_Case& c : cases) {
        Manip m;
        m.axis_hot = c.axes;
        m.center_hot = c.centre;
        m.dragging = c.dragging;
        EXPECT_EQ(scale_hover_mask(m), c.mask) << c.what;
    }
}

// Applies a 4x4 matrix to a point and divides by w, so a model matrix gives the world point. For
// an affine matrix w is 1 and the division changes nothing.
Vec3 placed(const Mat4& m, const Vec3& p) {
    const auto q = transform_point(m, p);
    return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

// While dragging, each ring's arrow model must put its local (0, 0, -1) at the ring's world point
// for the sweep angle. That point is where arc_model puts the unit circle's point at that angle,
// checked at both ends, 0.3 and 1.3.
TEST(Gizmo_Arc, ArrowsSitOnTheRingAtTheStartAndTheEndOfTheSweep) {
    Manip m;
    m.position = {1, 2, 3};
    m.screen_scale = 2;
    m.dragging = true;
    const double start = 0.3, end = 0.3 + 1.0;
    const struct {
        const char* what;
        std::array<bool, 3> axes;
        int u, v;  // the ring's plane, in the arc's turning order
    } rings[] = {{"z ring", {false, false, true}, 0, 1}, {"x ring", {true, false, false}, 1, 2},
                 {"y ring", {false, true, false}, 2, 0}};
    for (const auto& r : rings) {
        m.axis_hot = r.axes;
        for (const double a : {start, end}) {
            // Taken relative to the centre, the tip's length must be the ring radius, which here
            // equals screen_scale = 2.
            const Vec3 tip = placed(arc_arrow_model(m, a), {0, 0, -1}) - m.position;
            EXPECT_NEAR(length(tip), 2, 1e-12) << r.what << " on the ring";
            // The arc's frame turns u into v or v into -u: either way the angle is the sweep's.
            const Vec3 on_ring = placed(arc_model(m), {std::cos(a), std::sin(a), 0}) - m.position;
            for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(tip[k], on_ring[k], 1e-12) << r.what << " at " << a;
            // 3 - u - v is the one axis index left out. For the x ring, u = 1 and v = 2 give 0, so
            // the tip's x must be zero.
            EXPECT_NEAR(std::abs(tip[size_t(3 - r.u - r.v)]), 0, 1e-12) << r.what << " in the ring's plane";
        }
    }
    // With no hot axis and no drag, arc_ring falls back to index 2.
    m.axis_hot = {};
    m.dragging = false;
    EXPECT_EQ(arc_ring(m), 2) << "the z ring when nothing is dragged";
}

// whole_ring_model must map the unit circle onto the outline of the unit sphere (screen_scale 1)
// as seen from the eye. For the eye (0, 0, 10), that outline lies in the plane z = 1/10 with
// radius √0.99 ≈ 0.995.
TEST(Gizmo_Arc, TheOutlineCircleTouchesTheSphereFromTheEye) {
    Manip m;
    m.position = {0, 0, 0};
    m.screen_scale = 1;
    for (const Vec3 eye : {Vec3{0, 0, 10}, Vec3{3, -4, 5}}) {
        const Mat4 w = whole_ring_model(m, eye);
        for (const double a : {0.0, 1.0, 2.5}) {
            const Vec3 p = placed(w, {std::cos(a), std::sin(a), 0});
            // Stops this eye at its first non-finite point, so the distance checks never run on
            // NaN. The eye on the z axis is covered too.
            ASSERT_TRUE(finite3(p)) << "looking straight down z too";
            // A tangent point: the sight line meets the sphere's radius at a right angle.
            EXPECT_NEAR(length(p - m.position), 1, 1e-9);
            EXPECT_NEAR(dot(p - eye, p - m.position), 0, 1e-9);
        }
    }
}

}  // namespace
}  // namespace overlay
