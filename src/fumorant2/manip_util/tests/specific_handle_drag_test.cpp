// The torus force's strength handles and a preview's slice handles dragged as the viewport
// drags them, and the values the write-back leaves in the node.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fumorant2/manip_util/tests/manip_frame_fixture.h"
#include "fumorant2/overlay/manip_specific.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using test_nodes::link;

// torus links a new toroidal force to a fresh simulation's Forces pin, places it at the origin and
// activates it, so it gets a gizmo. record(i) uses at(), which throws when the frame built fewer
// specific manips.
struct Handle_Drag : Manip_Frame {
    nodes::Node_Force_Toroidal* torus(double radius) {
        auto* t = p.add<nodes::Node_Force_Toroidal>();
        t->radius = radius;
        link(t, 0, graph::find_input_pin_by_label(p.add<nodes::Node_Simulation>(), "Forces"));
        place(t, {0, 0, 0});
        activate(t);
        return t;
    }
    const overlay::Manip& record(size_t i = 0) const { return o.specific_manips.at(i); }
    // From (6, 4, 5) at the origin, z up: every quarter's cross-section is seen at a slant.
    void look_from_corner() {
        // Forward points from the eye to the origin, right is forward crossed with z, and up is
        // right crossed with forward. This gives an orthonormal basis whose up has a positive z.
        const overlay::Vec3 eye{6, 4, 5};
        const overlay::Vec3 f = overlay::normalise(overlay::operator*(eye, -1.0));
        const overlay::Vec3 r = overlay::normalise(overlay::cross(f, {0, 0, 1}));
        camera.position = eye;
        camera.forward = f;
        camera.right = r;
        camera.up = overlay::cross(r, f);
    }
};

// Once hover makes axis 1 hot, a press and then moves of 10 and 20 pixels to the right with the
// button held lower the repel strength by about 0.16 per 10 pixels, from 1 to 0.84 to 0.68.
TEST_F(Handle_Drag, RepelFollowsTheLineThroughTheCameraNotTheMouseRay) {
    look_from_corner();
    auto* t = torus(2);
    t->repel_strength = 1;
    // This first frame builds the record that seen_at and the hover checks below rely on.
    frame(mouse);
    const auto at = seen_at({2, 0, 0});
    frame(at);
    ASSERT_TRUE(record().axis_hot[1]);
    frame(at, true);
    frame({at[0] + 10, at[1]}, false, true);
    EXPECT_NEAR(t->repel_strength, 0.84, 0.01);
    EXPECT_TRUE(record().handle_hot);
    frame({at[0] + 20, at[1]}, false, true);
    EXPECT_NEAR(t->repel_strength, 0.68, 0.01);
    release();
    EXPECT_FALSE(record().handle_hot);
    // The value written during the last drag frame is what the node keeps.
    EXPECT_NEAR(t->repel_strength, 0.68, 0.01) << "the release keeps the value";
}

TEST_F(Handle_Drag, TheArcsAroundTheTubeWriteThePushStrength) {
    look_from_corner();
    auto* t = torus(2);
    t->push_strength = 1;
    t->repel_strength = 1;
    // This first frame fills the record, whose screen_scale the next line reads.
    frame(mouse);
    // Half a gizmo unit above the ring point: the twist handle, not the repel one.
    const auto at = seen_at({2, 0, 0.5 * record().screen_scale});
    frame(at);
    ASSERT_TRUE(record().axis_hot[0]);
    frame(at, true);
    frame({at[0], at[1] - 40}, false, true);
    release();
    // Only push changes; repel and twist keep their starting values.
    EXPECT_NE(t->push_strength, 1) << "the record's first strength is the node's push";
    EXPECT_EQ(t->repel_strength, 1);
    EXPECT_EQ(t->twist_strength, 0);
}

TEST_F(Handle_Drag, TheRingArrowIsBuiltWhereItWasReleased) {
    auto* t = torus(2);
    t->twist_strength = -1;  // the ring arrow ends at -90°
    frame(mouse);
    // The record's third value is the negated twist strength, so a twist of −1 reads as 1.
    ASSERT_DOUBLE_EQ(record().values[2], 1);
    drag(pixel({0, -2, 0}), {-100, 0});
    ASSERT_TRUE(record().axis_hot[2]);
    release();
    const double released = record().values[2];
    // The expected 1.25 is the starting 1 plus the 100-pixel drag taken as 2 * 100 / 800 = 0.25.
    EXPECT_NEAR(released, 1 + 2 * 100 / 800.0, 0.01) << "along the ring, in NDC";
    EXPECT_DOUBLE_EQ(t->twist_strength, -released);
    t->twist_strength = -released;
    // The frame is rebuilt with the mouse on the ring point at −released times a quarter turn,
    // where the arrow should now end.
    frame(seen_at(overlay::torus_ring_point(record(), -released * std::numbers::pi / 2)));
    EXPECT_DOUBLE_EQ(record().values[2], released);
    EXPECT_TRUE(record().axis_hot[2]) << "the handle sits where the mouse let go";
    EXPECT_EQ(t->push_strength, 0);
    EXPECT_EQ(t->repel_strength, 0);
}

// The slice handle for x sits on the box face at x = −1. Hovering only marks the part; a press
// switches the slice axis to X; then 10 pixels move the offset about 0.2165, and 50 pixels stop it
// at 1, the far face.
TEST_F(Handle_Drag, ASliceMovesTowardsTheCentreAndStopsAtTheFarFace) {
    auto* field = p.add<nodes::Node_Force_Vector_Field>();
    field->scale = 1;
    field->size = {2, 2, 2};
    field->visual_enable = true;
    field->visual_mode = fs::Vector_Grid_Vis_Mode::_2D_Grid;
    field->visual_axis = fs::Vector_Grid_Vis_Axis::Z;
    field->visual_offset_x = 0;
    link(field, 0, graph::find_input_pin_by_label(p.add<nodes::Node_Simulation>(), "Forces"));
    place(field, {0, 0, 0});
    activate(field);
    frame(mouse);
    ASSERT_EQ(o.specific_manips.size(), 1u);
    const auto face = pixel({-1, 0, 0});

    frame(face);
    EXPECT_EQ(field->active_part, 1) << "the x handle";
    EXPECT_EQ(field->visual_axis, fs::Vector_Grid_Vis_Axis::Z) << "hovering leaves the axis";
    // (700, 100) is far from every handle, so the active part returns to 0.
    frame({700, 100});
    EXPECT_EQ(field->active_part, 0) << "nothing hovered";

    frame(face);
    frame(face, true);
    EXPECT_EQ(field->visual_axis, fs::Vector_Grid_Vis_Axis::X) << "dragging takes the handle's axis";
    frame({face[0] + 10, face[1]}, false, true);
    EXPECT_NEAR(field->visual_offset_x, 0.2165, 1e-3);
    frame({face[0] + 50, face[1]}, false, true);
    EXPECT_EQ(field->visual_offset_x, 1);
    release();
    EXPECT_EQ(field->visual_offset_x, 1);
    // y and z keep the 0.5 the test expects of them, untouched by the x drag.
    EXPECT_EQ(field->visual_offset_y, 0.5) << "only the dragged axis moves";
    EXPECT_EQ(field->visual_offset_z, 0.5);
}

}  // namespace
}  // namespace fumorant2
