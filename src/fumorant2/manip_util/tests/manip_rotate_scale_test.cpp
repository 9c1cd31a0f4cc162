// Rotate and scale gizmos through the manipulators' frame: which ring or box the mouse
// finds, what a drag makes of the mouse's travel, and what reaches the node.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/manip_util/tests/manip_frame_fixture.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/serialize/graph_writer.h"
#include "graph/walks.h"

namespace fumorant2 {
namespace {

using test_nodes::link;
using Flags = std::array<bool, 4>;  // x, y, z, centre
using Emit = fumorant_simulator::Primitive_Emit_Type;
constexpr double PI = std::numbers::pi;

// The gizmo's hot state as x, y, z and centre, in the order the cases list it.
Flags flags(const overlay::Manip& m) { return {m.axis_hot[0], m.axis_hot[1], m.axis_hot[2], m.center_hot}; }

// Whole-graph bytes, compared before and after to show that a run of frames stored nothing.
std::vector<uint8_t> graph_bytes(graph::Context* ctx) {
    const serialize::Bytes bytes = serialize::graph_context_to_bytes(ctx, true);
    return {bytes.data.get(), bytes.data.get() + bytes.size};
}

// The manipulators' frame in rotate mode; each test adds its own node and drags.
struct Rotate_Frame : Manip_Frame {
    Rotate_Frame() { mode = MANIP_ROTATE; }
    // The window pixel of the point at `radius` from the centre in the direction `angle`,
    // on the plane across the view through the silhouette circle of the sphere of radius s.
    std::array<int32_t, 2> on_silhouette(double radius_factor, double angle) {
        // A sphere of radius s is seen from d = 10 units away on +z. The lines of sight that graze
        // it touch a circle of radius s·√(d² − s²)/d lying s²/d towards the camera; with s = 1.4
        // that is ≈ 1.386 units at depth ≈ 0.196. The point is off z = 0, so it is projected
        // through the overlay rather than with pixel(). The value d = 10 holds only while the
        // gizmo is at the origin under the fixture's camera.
        const double s = o.manips[0].screen_scale, d = 10;
        const double rs = s * std::sqrt(d * d - s * s) / d, depth = s * s / d;
        return seen_at({radius_factor * rs * std::cos(angle), radius_factor * rs * std::sin(angle), depth});
    }
};

// Seen straight along z, only the z ring is flagged full_ring, and it is picked near its
// silhouette, 6 % in or out but not 12 % out. The x ring, in the y–z plane, shows edge-on as the
// vertical line, and the y ring as the horizontal one. At the centre, equally near both, x wins.
TEST_F(Rotate_Frame, SeenAlongZTheFullZRingIsPickedByItsSilhouette) {
    activate(place(p.add<nodes::Node_Emitter>(), {0, 0, 0}));
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    const overlay::Manip& m = o.manips[0];
    EXPECT_EQ(m.full_ring, (std::array<bool, 3>{false, false, true}));
    const double s = m.screen_scale;
    const struct {
        const char* what;
        std::array<int32_t, 2> at;
        Flags flags;
    } cases[] = {
        {"on the silhouette, 45°", on_silhouette(1, PI / 4), {false, false, true, false}},
        {"6 % inside it", on_silhouette(0.94, 3 * PI / 4), {false, false, true, false}},
        {"6 % outside it", on_silhouette(1.06, -PI / 4), {false, false, true, false}},
        {"12 % outside it", on_silhouette(1.12, PI / 4), {false, false, false, false}},
        {"the vertical line", pixel({0, 0.5 * s, 0}), {true, false, false, false}},
        {"the horizontal line", pixel({-0.5 * s, 0, 0}), {false, true, false, false}},
        {"the centre, both at one distance", {400, 300}, {true, false, false, false}},
        {"inside the ring, off the lines", pixel({0.4 * s, 0.4 * s, 0}), {false, false, false, false}},
    };
    for (const auto& c : cases) {
        frame(c.at);
        EXPECT_EQ(flags(o.manips[0]), c.flags) << c.what;
        EXPECT_EQ(o.hovered, c.flags != Flags{}) << c.what;
    }
    // Once the camera moves by input, even the silhouette point picks nothing.
    camera.moved_by_input = true;
    frame(cases[0].at);
    EXPECT_EQ(flags(o.manips[0]), Flags{}) << "a moving camera";
    EXPECT_FALSE(o.manips[0].hovered || o.hovered);
}

// A directional light and a camera have no full y ring, and no point of a 25 × 25 grid spanning
// −1.2 s to 1.2 s in x and y ever makes the y axis hot.
TEST_F(Rotate_Frame, TurnedKindsHaveNoYRing) {
    auto* light = p.add<nodes::Node_Light_Directional>();
    light->light_target_position = {0, 0, -3};
    auto* viewed = p.add<nodes::Node_Camera>();
    // Both pointers are cast to the base type so that the braced list has a single element type.
    for (graph::Node* node : {static_cast<graph::Node*>(light), static_cast<graph::Node*>(viewed)}) {
        activate(node);
        frame(mouse);
        ASSERT_EQ(o.manips.size(), 1u);
        const double s = o.manips[0].screen_scale;
        EXPECT_FALSE(o.manips[0].full_ring[1]);
        for (int i = -12; i <= 12; ++i)
            for (int j = -12; j <= 12; ++j) {
                frame(pixel({i * 0.1 * s, j * 0.1 * s, 0}));
                ASSERT_FALSE(o.manips[0].axis_hot[1]) << i << ", " << j;
            }
    }
}

// Pressing on the ring at angle 0 and holding still starts no drag. The first 10 px up starts it,
// along a screen tangent pointing almost straight up, with window y growing downwards.
TEST_F(Rotate_Frame, TheZRingTurnsByTheTravelAlongItsTangent) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    frame(mouse);
    const auto right = on_silhouette(1, 0);
    frame(right);
    frame(right, true);
    frame(right, false, true);
    EXPECT_FALSE(o.manips[0].dragging) << "a press without movement starts nothing";
    expect_near3(emitter->rotation, {0, 0, 0}, "not turned", 0);
    frame({right[0], right[1] - 10}, false, true);
    const overlay::Manip& m = o.manips[0];
    ASSERT_TRUE(m.dragging);
    EXPECT_NEAR(m.drag_tangent[0], 0.077, 0.01);
    EXPECT_NEAR(m.drag_tangent[1], -0.997, 0.001);
    // values[0] holds the drag's angle in radians, here negative for a move up the window.
    EXPECT_NEAR(m.values[0], -0.1108, 1e-3);
    // Facing away from the camera's forward, the axis flipped: +0.1108 about +z.
    const overlay::Quat q = m.drag_rotation;
    EXPECT_NEAR(2 * std::atan2(q[2], q[3]), 0.1108, 1e-3);
    EXPECT_NEAR(q[0], 0, 1e-12);
    EXPECT_NEAR(q[1], 0, 1e-12);
    // The node stores degrees: 0.1108 rad is about 6.35°, checked to 0.06.
    EXPECT_NEAR(emitter->rotation[2], 0.1108 * 180 / PI, 0.06);
    release();
    EXPECT_FALSE(o.manips[0].dragging);
}

// With shift, the angle reached snaps to the nearest multiple of π/12. −0.11, −0.22, −0.33 and
// −0.55 rad are 0.42, 0.84, 1.26 and 2.10 steps, which give 0, −π/12, −π/12 and −π/6.
TEST_F(Rotate_Frame, ShiftSnapsToFifteenDegrees) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    frame(mouse);
    const auto right = on_silhouette(1, 0);
    const struct {
        int32_t up;  // pixels
        double raw, snapped;
    } cases[] = {{10, -0.11, 0}, {20, -0.22, -PI / 12}, {30, -0.33, -PI / 12}, {50, -0.55, -PI / 6}};
    for (const auto& c : cases) {
        // The drag runs without shift in steps of 10 px, about −0.11 rad per step.
        drag(right, {0, -c.up}, c.up / 10, false);
        EXPECT_NEAR(o.manips[0].values[0], c.raw, 0.01) << c.up;
        // One more held frame, still but with shift, snaps the value already reached.
        frame(mouse, false, true, true);
        EXPECT_NEAR(o.manips[0].values[0], c.snapped, 1e-12) << c.up;
        release();
        // The rotation is reset and updated, and one frame lets the gizmo pick up the reset before
        // the next case.
        emitter->rotation = {0, 0, 0};
        emitter->info->vtable.update(emitter);
        frame(mouse);
    }
}

// A camera node yawed 30° is turned by its x ring from an oblique viewpoint. The drag must change
// pitch only, and must turn the grabbed ring point to within 4 px of a mouse moved 12 px along the
// ring's screen tangent.
TEST_F(Rotate_Frame, ACamerasXRingChangesItsPitchOnlyAndFollowsTheMouse) {
    auto* viewed = p.add<nodes::Node_Camera>();
    viewed->exposed.yaw = 30;
    viewed->info->vtable.update(viewed);
    activate(viewed);
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    // Seen from aside, so that the ring is neither face-on nor edge-on.
    camera.position = overlay::operator+(o.manips[0].position, {6, -8, 5});
    const Vec3d f = overlay::normalise(overlay::Vec3{-6, 8, -5});
    const Vec3d r = overlay::normalise(overlay::cross(f, {0, 0, 1}));
    camera.forward = f;
    camera.right = r;
    // up = right × forward, perpendicular to both.
    camera.up = overlay::cross(r, f);
    frame(mouse);
    const double s = o.manips[0].screen_scale, a = 30 * PI / 180;
    const Vec3d centre = o.manips[0].position;
    // offset(θ) is the ring point at angle θ: a circle of radius s in the local y–z plane, turned
    // by the 30° yaw about z.
    const auto offset = [&](double theta) {
        const Vec3d local{0, s * std::cos(theta), s * std::sin(theta)};
        return Vec3d{local[0] * std::cos(a) - local[1] * std::sin(a), local[0] * std::sin(a) + local[1] * std::cos(a),
                     local[2]};
    };
    const auto ring_point = [&](double theta) { return overlay::operator+(centre, offset(theta)); };
    const Vec3d grabbed = ring_point(2 * PI / 3);  // on the camera's side
    const auto at = seen_at(grabbed);
    frame(at);
    ASSERT_EQ(flags(o.manips[0]), (Flags{true, false, false, false}));
    // Along the ring's tangent on screen, towards the next ring point.
    const auto ahead = seen_at(ring_point(2 * PI / 3 + 0.2));
    // A unit direction on screen, scaled to 12 px and rounded to whole pixels to give the target
    // `to`.
    const double dx = ahead[0] - at[0], dy = ahead[1] - at[1], l = std::hypot(dx, dy);
    const std::array<int32_t, 2> to{at[0] + int32_t(std::lround(12 * dx / l)), at[1] + int32_t(std::lround(12 * dy / l))};
    frame(at, true);
    frame(to, false, true);
    ASSERT_TRUE(o.manips[0].dragging);
    // Yaw and roll must stay as set, while pitch must move by more than 1.
    EXPECT_NEAR(viewed->exposed.yaw, 30, 1e-9);
    EXPECT_NEAR(viewed->exposed.roll, 0, 1e-9);
    EXPECT_GT(std::abs(viewed->exposed.pitch), 1);
    // The grabbed point, turned with the camera about the ring's axis, is seen near the mouse.
    const double n = o.manips[0].values[0];
    const Vec3d axis{std::cos(a), std::sin(a), 0};
    const Vec3d turned = overlay::operator+(
        centre, quaternion_rotate({axis[0] * std::sin(n / 2), axis[1] * std::sin(n / 2), 0, std::cos(n / 2)},
                                  offset(2 * PI / 3)));
    const auto seen = seen_at(turned);
    EXPECT_LT(std::hypot(seen[0] - to[0], seen[1] - to[1]), 4) << "moved 12 px; n = " << n;
}

// Scale mode on a primitive shape instanced by an emitter, both at the origin, with the shape
// active.
struct Scale_Frame : Manip_Frame {
    nodes::Node_Shape_Primitive* shape = nullptr;
    Scale_Frame() {
        mode = MANIP_SCALE;
        auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
        shape = place(p.add<nodes::Node_Shape_Primitive>(), {0, 0, 0});
        link(shape, 0, graph::find_input_pin_by_label(emitter, "Shapes"));
        activate(shape);
    }
    // Presses `from` pixels right of the centre and moves to `to`, held. The drag starts
    // with the first pixel of movement, on the handle pressed.
    void scale_drag(int32_t from, int32_t to) {
        frame({400 + from, 300});
        frame({400 + from, 300}, true);
        // This 1 px step is what starts the drag, yet the expected factors measure from the press
        // distance: 70 / 60 ≈ 1.1667, not 70 / 61 ≈ 1.1475.
        frame({400 + from + 1, 300}, false, true);
        frame({400 + to, 300}, false, true);
    }
};

// The factor is the mouse's distance from the centre divided by the anchor's. The x box pressed at
// 60 px and moved to 70 or 40 gives 70/60 or 40/60 on x alone. The centre box pressed at 30 px and
// moved to 60 doubles all three axes.
TEST_F(Scale_Frame, FactorsFollowTheDistanceFromTheCentre) {
    shape->type = Emit::Box;
    shape->box_size = {1, 1, 1};
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    const struct {
        const char* what;
        int32_t from, to;
        Flags flags;
        overlay::Vec3 scale;
    } cases[] = {
        {"x box out", 60, 70, {true, false, false, false}, {70.0 / 60, 1, 1}},
        {"x box in", 60, 40, {true, false, false, false}, {40.0 / 60, 1, 1}},
        {"centre", 30, 60, {false, false, false, true}, {2, 2, 2}},
        {"from the exact centre", 0, 20, {false, false, false, true}, {1, 1, 1}},
    };
    // From the exact centre, the anchor distance of 0 gives no ratio, so the factor is still 1 at
    // 20 px.
    for (const auto& c : cases) {
        scale_drag(c.from, c.to);
        const overlay::Manip& m = o.manips[0];
        EXPECT_EQ(flags(m), c.flags) << c.what;
        EXPECT_TRUE(m.dragging) << c.what;
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(m.scale[k], c.scale[k], 1e-3) << c.what << " [" << k << "]";
        // A further 20 px must keep every factor finite, the exact-centre case included.
        frame({mouse[0] + 20, 300}, false, true);
        for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(o.manips[0].scale[k])) << c.what;
        release();
        // After the release, the box is reset and a still frame runs, so each case scales from 1 ×
        // 1 × 1.
        shape->box_size = {1, 1, 1};
        frame(mouse);
    }
    // From the centre the anchor waited until 20 px out: 40 px doubles.
    scale_drag(0, 20);
    frame({440, 300}, false, true);
    EXPECT_NEAR(o.manips[0].scale[0], 2, 1e-3);
}

// A centre drag from 30 to 60 px, a factor of 2, is written back through each shape's own sizes.
// Box sides double. Torus radii, and cone height with both radii, scale together and keep their
// ratios to 1e-12. A torus of outer radius 0 or a cone of height 0 is left exactly as it was.
TEST_F(Scale_Frame, TheWriteBackKeepsEachShapesProportions) {
    struct Case {
        const char* what;
        Emit type;
        std::function<void(nodes::Node_Shape_Primitive*)> set;
        std::function<void(const nodes::Node_Shape_Primitive*)> check;
    };
    using P = nodes::Node_Shape_Primitive;
    const Case cases[] = {
        {"box", Emit::Box, [](P* s) { s->box_size = {1, 2, 3}; },
         [](const P* s) { expect_near3(s->box_size, {2, 4, 6}, "box", 0.01); }},
        {"torus", Emit::Torus, [](P* s) { s->torus_inner_radius = 0.5, s->torus_outer_radius = 2; },
         [](const P* s) {
             EXPECT_NEAR(s->torus_outer_radius, 4, 0.02);
             EXPECT_NEAR(s->torus_inner_radius / s->torus_outer_radius, 0.25, 1e-12);
         }},
        {"cone", Emit::Cone, [](P* s) { s->cone_radius_one = 1, s->cone_radius_two = 0.5, s->cone_height = 2; },
         [](const P* s) {
             EXPECT_NEAR(s->cone_height, 4, 0.02);
             EXPECT_NEAR(s->cone_radius_one / s->cone_height, 0.5, 1e-12);
             EXPECT_NEAR(s->cone_radius_two / s->cone_height, 0.25, 1e-12);
         }},
        {"torus of outer radius 0", Emit::Torus, [](P* s) { s->torus_inner_radius = 0.5, s->torus_outer_radius = 0; },
         [](const P* s) {
             EXPECT_EQ(s->torus_outer_radius, 0);
             EXPECT_EQ(s->torus_inner_radius, 0.5);
         }},
        {"cone of height 0", Emit::Cone, [](P* s) { s->cone_radius_one = 1, s->cone_radius_two = 0.5, s->cone_height = 0; },
         [](const P* s) {
             EXPECT_EQ(s->cone_height, 0);
             EXPECT_EQ(s->cone_radius_one, 1);
             EXPECT_EQ(s->cone_radius_two, 0.5);
         }},
    };
    for (const Case& c : cases) {
        shape->type = c.type;
        c.set(shape);
        frame(mouse);
        scale_drag(30, 60);
        c.check(shape);
        release();
    }
    // Capsules and ellipsoids take the drag, but the graph's bytes are unchanged after it.
    for (const Emit type : {Emit::Capsule, Emit::Ellipsoid}) {
        shape->type = type;
        frame(mouse);
        const std::vector<uint8_t> before = graph_bytes(p.ctx);
        scale_drag(30, 60);
        release();
        EXPECT_TRUE(graph_bytes(p.ctx) == before) << int(type);
    }
    // A particle shape shows a scale gizmo, yet its drag stores nothing.
    auto* particles = place(p.add<nodes::Node_Shape_Particles>(), {0, 0, 0});
    activate(particles);
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u) << "a particle shape has a scale gizmo";
    const std::vector<uint8_t> before = graph_bytes(p.ctx);
    scale_drag(30, 60);
    release();
    EXPECT_TRUE(graph_bytes(p.ctx) == before) << "but nothing to scale";
}

// The mode changes while the button stays held. The rotate-mode frames after the scale drag must
// leave the radius and rotation finite. Move mode, having seen no press, must not be dragging.
TEST_F(Scale_Frame, ANewModeEndsTheDrag) {
    shape->type = Emit::Sphere;
    shape->sphere_radius = 1;
    frame(mouse);
    scale_drag(30, 60);
    ASSERT_TRUE(o.manips[0].dragging);
    mode = MANIP_ROTATE;
    frame({470, 300}, false, true);
    frame({480, 300}, false, true);
    EXPECT_TRUE(std::isfinite(shape->sphere_radius));
    const graph::Node* node = shape;
    // The rotation is read through a const node pointer, and its x and z components are checked
    // finite.
    EXPECT_TRUE(std::isfinite(get_node_rotation(node)->at(0)) && std::isfinite(get_node_rotation(node)->at(2)));
    mode = MANIP_MOVE;
    frame({480, 300}, false, true);
    EXPECT_FALSE(o.manips[0].dragging) << "the move mode starts no drag without a press";
}

// In rotate and scale modes, the mouse roams a 7 × 5 grid of 20 px steps from the centre without a
// press, and every node must leave the bytes unchanged. This includes values outside the usual
// ranges: a shape turned (170, 89, −170), a light at 90° elevation and 400° azimuth, and a camera
// pitched 200°.
TEST_F(Manip_Frame, IdleRotateAndScaleFramesWriteNothing) {
    auto* sim = p.add<nodes::Node_Simulation>();
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {1, 2, 3});
    emitter->rotation = {10, 20, 30};
    const auto force = [&](graph::Node* node) {
        link(node, 0, graph::find_input_pin_by_label(sim, "Forces"));
        return node;
    };
    auto* shape = p.add<nodes::Node_Shape_Primitive>();
    shape->rotation = {170, 89, -170};
    link(shape, 0, graph::find_input_pin_by_label(emitter, "Shapes"));
    auto* steep = p.add<nodes::Node_Light_Directional>();
    steep->light_elevation = 90;
    steep->light_azimuth = 400;
    auto* viewed = p.add<nodes::Node_Camera>();
    viewed->exposed.pitch = 200;
    const struct {
        const char* what;
        graph::Node* node;
    } nodes_of[] = {
        {"emitter", emitter},
        {"particles emitter", p.add<nodes::Node_Particles_Emitter>()},
        {"collider", p.add<nodes::Node_Collider>()},
        {"import", p.add<nodes::Node_Import>()},
        {"particle shape", p.add<nodes::Node_Shape_Particles>()},
        {"camera", viewed},
        {"directional light at 90°", steep},
        {"spot light", p.add<nodes::Node_Light_Spot>()},
        {"line force", force(p.add<nodes::Node_Force_Line>())},
        {"torus force", force(p.add<nodes::Node_Force_Toroidal>())},
        {"noise force", force(p.add<nodes::Node_Force_Noise>())},
        {"shape", shape},
    };
    for (const int64_t m : {MANIP_ROTATE, MANIP_SCALE}) {
        mode = m;
        for (const auto& n : nodes_of) {
            activate(n.node);
            // Activating the node and running one frame settles it before the snapshot is taken.
            frame(mouse);
            const std::vector<uint8_t> before = graph_bytes(p.ctx);
            for (int i = 0; i < 100; ++i) frame({400 + i % 7 * 20, 300 + i % 5 * 20});
            EXPECT_TRUE(graph_bytes(p.ctx) == before) << n.what << " in mode " << m;
        }
    }
}

}  // namespace
}  // namespace fumorant2
