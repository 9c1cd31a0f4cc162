// The manipulators' frame driven as the viewport drives it: a camera looking down from +z
// at the origin, 800 × 600 pixels, 69.28 pixels per unit at the origin, the frame's input
// and the nodes' parameters read back.

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/manip_util/tests/manip_frame_fixture.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/serialize/graph_writer.h"
#include "graph/walks.h"

namespace fumorant2 {
namespace {

using test_nodes::link;

// Runs the fixture's camera through update_overlay_view once for each projection and reads back
// the combined matrix. In both cases P11 is twice P00, the width-to-height ratio of the 1000 × 500
// rect. The field of view reads 60 in the orthographic case too.
TEST_F(Manip_Frame, TheViewMatchesTheCamerasProjection) {
    struct Case {
        const char* what;
        bool orthographic;
        bool built_in;
        tessel::Rect rect;
        double p00, p11, fov;
    };
    const Case cases[] = {
        {"perspective 60", false, true, {0, 0, 1000, 500}, 1.7320508, 3.4641016, 60},
        {"orthographic width 40, voxel 0.25", true, true, {0, 0, 1000, 500}, 0.1, 0.2, 60},
    };
    // The orthographic case's name ties its expected P00 and P11 to the camera's width of 40 and
    // to this voxel size of 0.25.
    fumorant_simulator::Simulation_Context sim;
    sim.voxel_size = 0.25f;
    camera.orthographic_width = 40;
    for (const Case& c : cases) {
        camera.projection = c.orthographic ? fumorant_simulator::Camera_Projection::Orthographic
                                           : fumorant_simulator::Camera_Projection::Perspective;
        update_overlay_view(o, camera, c.built_in, c.rect, &sim, 100);
        // P · V with V the identity turn looking down -z: P00 and P11 stand in the matrix.
        EXPECT_NEAR(o.view_projection[0], c.p00, 1e-6) << c.what;
        EXPECT_NEAR(o.view_projection[5], c.p11, 1e-6) << c.what;
        EXPECT_NEAR(o.field_of_view, c.fov, 1e-9) << c.what;
    }
    // A view 400 px tall at 1920 : 1080 holds 400 × 1920 / 1080 ≈ 711 px of width, and the
    // unflagged fit of the 1000 px view is checked against 1000 / 711. With the flag set, the fit
    // is exactly 1.
    camera.display_resolution = {1920, 1080};
    EXPECT_DOUBLE_EQ(view_fit(camera, false, 1000, 400), 1000.0 / 711);
    EXPECT_DOUBLE_EQ(view_fit(camera, true, 1000, 400), 1);
}

// An active shape instanced by two emitters gets one gizmo per emitter, placed where that emitter
// carries it. The first emitter, at (0, 0, 5) and turned 90° about z, takes the shape's (1, 0, 0)
// to (0, 1, 5). The unturned second, at (0, 7, 0), takes it to (1, 7, 0).
TEST_F(Manip_Frame, EachInstanceGetsAGizmoAndTheViewingCameraNone) {
    auto* shape = p.add<nodes::Node_Shape_Primitive>();
    auto* first = place(p.add<nodes::Node_Particles_Emitter>(), {0, 0, 5});
    auto* second = place(p.add<nodes::Node_Particles_Emitter>(), {0, 7, 0});
    first->rotation = {0, 0, 90};
    // place already ran update before the turn was set, so update runs again here.
    first->info->vtable.update(first);
    place(shape, {1, 0, 0});
    link(shape, 0, graph::find_input_pin_by_label(first, "Shape"));
    link(shape, 0, graph::find_input_pin_by_label(second, "Shape"));
    activate(shape);
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 2u);
    expect_near3(o.manips[0].position, {0, 1, 5}, "turned emitter");
    expect_near3(o.manips[1].position, {1, 7, 0}, "second emitter");

    // When the active camera node is itself the view's camera, passed directly with default input,
    // it gets no gizmo.
    auto* viewing = p.add<nodes::Node_Camera>();
    activate(viewing);
    generate_manip(o, nullptr, p.ctx, {.id = VIEW_ID, .rect = {0, 0, 800, 600}, .camera = viewing}, {});
    EXPECT_TRUE(o.manips.empty());

    // A spot light's gizmo follows active_part. With part 1 the move gizmo reports that part, and
    // in mode 1 it gets none.
    auto* spot = p.add<nodes::Node_Light_Spot>();
    activate(spot);
    frame(mouse);
    spot->active_part = 1;  // the target dot, as a press on it leaves it
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    EXPECT_EQ(o.manips[0].part, 1);
    mode = 1;
    frame(mouse);
    EXPECT_TRUE(o.manips.empty()) << "a spot light's target dot has no rotate gizmo";
}

// Each case hovers one pixel and reads the hot axes and the centre flag. pixel() maps world x and
// y straight to the window at 69.28 px per unit, which is exact here because the gizmo lies on z =
// 0 straight under the camera.
TEST_F(Manip_Frame, MovePickingFindsArrowsPlanesTheDotAndTheAxisLines) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    const double s = o.manips[0].screen_scale;  // 1.4: 140 of the diagonal's 1000 pixels
    EXPECT_NEAR(s, 1.4, 1e-9);
    // The arrow tip lies 1.18864 s units out, 1.18864 × 1.4 × 69.28 ≈ 115 px right of the centre.
    // Picking reaches 20 px past it but not 36.
    const double tip = 1.18864 * s * PIXELS_PER_UNIT;
    using Flags = std::array<bool, 4>;  // x, y, z, centre
    const struct {
        const char* what;
        std::array<int32_t, 2> at;
        Flags flags;
    } cases[] = {
        {"x arrow", pixel({0.6 * s, 0, 0}), {true, false, false, false}},
        {"y arrow", pixel({0, 0.6 * s, 0}), {false, true, false, false}},
        {"XY plane", pixel({0.45 * s, 0.45 * s, 0}), {true, true, false, false}},
        {"centre dot", {400, 300}, {false, false, false, true}},
        {"20 px beyond the tip", {int32_t(400 + tip + 20), 300}, {true, false, false, false}},
        {"36 px beyond the tip", {int32_t(400 + tip + 36), 300}, {false, false, false, false}},
        {"outside the viewport", {900, 300}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        frame(c.at);
        const overlay::Manip& m = o.manips[0];
        // The XY plane square lights both x and y, while the centre dot lights only the centre
        // flag.
        EXPECT_EQ((Flags{m.axis_hot[0], m.axis_hot[1], m.axis_hot[2], m.center_hot}), c.flags) << c.what;
        // The frame's hovered flag is set exactly when some part of the gizmo is hot.
        EXPECT_EQ(o.hovered, c.flags != Flags{}) << c.what;
    }
    // While the camera moves by input nothing is hovered, even with the mouse on the x arrow.
    camera.moved_by_input = true;
    frame(pixel({0.6 * s, 0, 0}));
    EXPECT_FALSE(o.manips[0].hovered || o.hovered) << "a moving camera hovers nothing";
}

// The press lands on the centre dot. Moving to (100, 100) with the button held keeps the hover,
// even though the mouse has left the gizmo.
TEST_F(Manip_Frame, HoverLatchesWhileTheButtonIsHeld) {
    activate(place(p.add<nodes::Node_Emitter>(), {0, 0, 0}));
    frame({400, 300});
    frame({400, 300}, true);
    frame({100, 100}, false, true);
    EXPECT_TRUE(o.hovered) << "dragged off the gizmo";
    release();
    frame({700, 500});
    EXPECT_FALSE(o.hovered) << "released, away from the gizmo that followed the drag";
}

// Each held frame writes the travel of the frame before it. The press and the first 10 px leave x
// at 0. The frame at 20 px writes the first 10 px, 10 / 69.28 ≈ 0.1443, and a still frame after it
// writes all 20, ≈ 0.2887.
TEST_F(Manip_Frame, AnAxisDragFollowsTheMouseTravelAFrameLate) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    frame(mouse);
    const std::array<int32_t, 2> on_x = pixel({0.8, 0, 0});
    frame(on_x);
    frame(on_x, true);
    expect_near3(emitter->position, {0, 0, 0}, "pressed");
    frame({on_x[0] + 10, on_x[1]}, false, true);
    expect_near3(emitter->position, {0, 0, 0}, "first move");
    frame({on_x[0] + 20, on_x[1]}, false, true);
    expect_near3(emitter->position, {0.1443, 0, 0}, "second move");
    frame({on_x[0] + 20, on_x[1]}, false, true);
    expect_near3(emitter->position, {0.2887, 0, 0}, "no movement");
    release();
    EXPECT_FALSE(o.manips[0].dragging);
    expect_near3(o.manips[0].position, {0.2887, 0, 0}, "the gizmo stays where it went");
}

// The release frame writes both the travel still pending and its own movement. Two held steps of
// 10 px and a still release give 20 px, 0.2887, while a release that moves 10 px more gives 30 px,
// 0.4330, on each axis the step moves along (window y down is world +y up).
TEST_F(Manip_Frame, ADragEndsAtTheFullTravelOfTheRelease) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    const struct {
        const char* what;
        std::array<int32_t, 2> press;
        std::array<int32_t, 2> step;  // the mouse movement of each frame after the press
        bool moves_on_release;
        Vec3d end;
    } cases[] = {
        {"x arrow, released while still", pixel({0.8, 0, 0}), {10, 0}, false, {0.2887, 0, 0}},
        {"x arrow, released while moving", pixel({0.8, 0, 0}), {10, 0}, true, {0.4330, 0, 0}},
        {"centre dot, released while moving", {400, 300}, {10, -10}, true, {0.4330, 0.4330, 0}},
    };
    for (const auto& c : cases) {
        // Each case restarts from the origin; place writes the position and runs update.
        place(emitter, {0, 0, 0});
        frame(c.press);
        frame(c.press, true);
        // Two held frames, each moving by step from the current mouse.
        for (int i = 0; i < 2; ++i) frame({mouse[0] + c.step[0], mouse[1] + c.step[1]}, false, true);
        const int last = c.moves_on_release ? 1 : 0;
        // The release frame, with the button up, moves by one more step or not at all.
        frame({mouse[0] + last * c.step[0], mouse[1] + last * c.step[1]});
        expect_near3(emitter->position, c.end, c.what);
        EXPECT_FALSE(o.manips[0].dragging) << c.what;
        const Vec3d released = emitter->position;
        // After the release, a 30 px move must write nothing, checked with zero tolerance.
        frame({mouse[0] + 30, mouse[1]});
        expect_near3(emitter->position, released, c.what, 0);
    }
}

// Shift held through the drag makes the x move land on whole units. 48, 90 and 180 px are 0.69,
// 1.30 and 2.60 units, and the expected 0, 1 and 2 drop the fraction rather than round to nearest.
TEST_F(Manip_Frame, ShiftMovesInWholeUnits) {
    auto* emitter = place(p.add<nodes::Node_Emitter>(), {0, 0, 0});
    activate(emitter);
    const struct {
        int32_t pixels;
        double x;
    } cases[] = {{48, 0}, {90, 1}, {180, 2}};
    for (const auto& c : cases) {
        place(emitter, {0, 0, 0});
        // drag presses on the x arrow, moves the whole distance in one held frame and adds a still
        // one, all with shift.
        drag(pixel({0.8, 0, 0}), {c.pixels, 0}, 1, true);
        EXPECT_DOUBLE_EQ(emitter->position[0], c.x) << c.pixels;
        release();
    }
}

// Dragging the source dot by one unit moves both ends, taking the target from (3, 0, 0) to (4, 0,
// 0). Dragging the target afterwards moves only the target.
TEST_F(Manip_Frame, ALightsSourceCarriesItsTargetButNotTheOtherWayRound) {
    auto* light = p.add<nodes::Node_Light_Directional>();
    light->light_source_position = {0, 0, 0};
    light->light_target_position = {3, 0, 0};
    activate(light);
    frame(mouse);
    // One unit right is lround(69.28) = 69 px, so the positions are checked to 0.01.
    drag({400, 300}, {int32_t(std::lround(PIXELS_PER_UNIT)), 0});
    release();
    expect_near3(light->light_source_position, {1, 0, 0}, "source", 0.01);
    expect_near3(light->light_target_position, {4, 0, 0}, "target carried", 0.01);

    // pixel(4, 0, 0) is where the carried target now sits, and the press there switches
    // active_part to 1.
    drag(pixel({4, 0, 0}), {int32_t(std::lround(PIXELS_PER_UNIT)), 0});
    release();
    EXPECT_EQ(light->active_part, 1) << "the press took the target dot";
    expect_near3(light->light_target_position, {5, 0, 0}, "target", 0.01);
    expect_near3(light->light_source_position, {1, 0, 0}, "source stays", 0.01);
}

// The shape sits under an emitter turned 90° about z. The drag is written back in the emitter's
// frame, so one unit up the screen, world +y, becomes +1 on the shape's own x.
TEST_F(Manip_Frame, AnInstanceDragIsWrittenInTheNodesOwnFrame) {
    auto* emitter = p.add<nodes::Node_Emitter>();
    emitter->rotation = {0, 0, 90};
    place(emitter, {0, 0, 0});
    auto* shape = place(p.add<nodes::Node_Shape_Primitive>(), {0, 0, 0});
    link(shape, 0, graph::find_input_pin_by_label(emitter, "Shapes"));
    activate(shape);
    frame(mouse);
    ASSERT_EQ(o.manips.size(), 1u);
    // The press is 0.8 units up, on the y arrow, and the drag moves 69 px up the window, which is
    // negative in window y.
    drag(pixel({0, 0.8, 0}), {0, -int32_t(std::lround(PIXELS_PER_UNIT))});
    release();
    expect_near3(shape->position, {1, 0, 0}, "world +y is the shape's +x", 0.01);
}

// Serialises the whole graph, so that two snapshots compare equal only if nothing stored in the
// graph changed.
std::vector<uint8_t> graph_bytes(graph::Context* ctx) {
    const serialize::Bytes bytes = serialize::graph_context_to_bytes(ctx, true);
    return {bytes.data.get(), bytes.data.get() + bytes.size};
}

// For each node kind, one settling frame is followed by 100 unpressed frames that hover over a 7 ×
// 5 pixel patch at the centre. The graph's bytes must not change.
TEST_F(Manip_Frame, IdleFramesWriteNothing) {
    auto* sim = p.add<nodes::Node_Simulation>();
    const auto check = [&]<typename T>(T* node, const char* what, bool force = false) {
        // Force nodes are first linked into the simulation's Forces input.
        if (force) link(node, 0, graph::find_input_pin_by_label(sim, "Forces"));
        activate(node);
        frame(mouse);  // the first evaluation settles what the node derives
        const std::vector<uint8_t> before = graph_bytes(p.ctx);
        for (int i = 0; i < 100; ++i) frame({400 + i % 7, 300 + i % 5});
        EXPECT_TRUE(graph_bytes(p.ctx) == before) << what;
    };
    check(p.add<nodes::Node_Force_Line>(), "line force", true);
    check(p.add<nodes::Node_Force_Point>(), "point force", true);
    check(sim, "simulation");
    check(p.add<nodes::Node_Emitter>(), "emitter");
    check(p.add<nodes::Node_Light_Spot>(), "spot light");
    check(p.add<nodes::Node_Light_Directional>(), "directional light");
    check(p.add<nodes::Node_Camera>(), "camera");
}

}  // namespace
}  // namespace fumorant2
