// A selected point or line force in a graph made through the node registry, as the
// viewport's overlay shows it: its records built for the frame, drawn by the node-specific
// pass and read back.

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/manip_util/generate_manip_specific.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"
#include "graph/walks.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// Fixture for drawing tests: a GL renderer test whose project holds one switched-on Simulation
// node, with an overlay context and a 96 by 96 pixel renderer state. Each force is wired into the
// Simulation node so that it has a place in the scene to be drawn at.
struct Force_Gizmo_Drawing : renderer::Renderer_Gl_Test {
    static constexpr int32_t SIZE = 96;
    test_nodes::Project p;
    overlay::Context o;
    std::unique_ptr<renderer::Renderer_State> state;
    nodes::Node_Simulation* simulation = nullptr;

    void SetUp() override {
        renderer::Renderer_Gl_Test::SetUp();
        // When the GL base skips, no state is made, and TearDown takes the null state as the sign
        // to skip the overlay's fini.
        if (IsSkipped()) return;
        state = renderer::renderer_state_create(SIZE, SIZE);
        ASSERT_EQ(overlay::init(o, {SIZE, SIZE}), "");
        simulation = p.add<nodes::Node_Simulation>();
        simulation->on = true;
        // The eye stands at y = -10, so every point the tests read, all at y = 0, lies in one
        // plane in front of it.
        overlay::look_from(o, {0, -10, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1);  // z up
    }
    void TearDown() override {
        if (state != nullptr) {
            overlay::fini(o);
            renderer::renderer_state_destroy(std::move(state));
        }
        renderer::Renderer_Gl_Test::TearDown();
    }
    template <typename T>
    T* add_force() {
        T* force = p.add<T>();
        force->on = true;
        // A linear falloff, so the falloff volume is drawn; the point force test below shows that
        // with no falloff nothing is.
        force->falloff_type = fs::Falloff_Type::Linear;
        // Without this link the force has no path to a consumer, and so no instance to draw.
        test_nodes::link(force, 0, graph::find_input_pin_by_label(simulation, "Forces"));
        return force;
    }
    // The frame's records for the active node, then the first overlay pass's picture.
    std::vector<renderer::Rgba8> frame(graph::Node* active) {
        // The update refreshes the node's evaluated transform before records are built, and the
        // active id then makes it the manipulated node.
        active->info->vtable.update(active);
        p.ctx->active_node_id = active->id;
        // No simulation context and no bounding box, so no domain box record joins the force's.
        generate_manip_specific(o, nullptr, p.ctx, false);
        const renderer::Overlay_Drawing table = overlay::drawing(o);
        renderer::render_overlay(*state, &table, {0, 0, SIZE, SIZE}, 0);
        return renderer::read_rgba8(*state->overlay_texture);
    }
    renderer::Rgba8 at(const std::vector<renderer::Rgba8>& picture, const overlay::Vec3& p) const {
        const auto c = overlay::transform_point(o.view_projection, p);
        // Clip space to pixels: divide by w, then map -1..1 onto 0..SIZE; a point at the view's
        // centre lands at column 48.
        const int32_t x = int32_t((c[0] / c[3] + 1) / 2 * SIZE), y = int32_t((c[1] / c[3] + 1) / 2 * SIZE);
        return picture[size_t(y) * SIZE + size_t(x)];
    }
};

// The force blue of the inner volume at alpha 0.1, premultiplied, in 8 bits.
void expect_inner_volume(const renderer::Rgba8& p, const char* what) {
    // Alpha 0.1 of 255 is 25.5, so 26 give or take 2.
    EXPECT_NEAR(p[3], 26, 2) << what;
    // 254/255 raised to 2.2 is about 0.991; scaled by alpha 0.1 and by 255, that comes to about
    // 25.3.
    EXPECT_NEAR(p[2], std::pow(254 / 255.0, 2.2) * 0.1 * 255, 2) << what;
    EXPECT_LT(p[0], p[2]) << what;
}

TEST_F(Force_Gizmo_Drawing, APointForceShowsItsFalloffSphereWhereItStands) {
    auto* point = add_force<nodes::Node_Force_Point>();
    point->position = {2, 0, 0};
    point->falloff_start = 1;
    point->falloff_distance = 1;
    const auto picture = frame(point);
    // Read about 0.57 from the centre at x = 2, which is within the inner radius of 1.
    expect_inner_volume(at(picture, {2.4, 0, 0.4}), "inside the inner radius");
    EXPECT_EQ(at(picture, {-2, 0, 0.4})[3], 0) << "nothing where it does not stand";
    point->falloff_type = fs::Falloff_Type::None;
    EXPECT_EQ(at(frame(point), {2.4, 0, 0.4})[3], 0) << "no falloff, no sphere";
}

TEST_F(Force_Gizmo_Drawing, ALineForceShowsItsVolumeAlongItsTurnedAxis) {
    auto* line = add_force<nodes::Node_Force_Line>();
    line->use_segment = true;
    line->segment_length = 4;
    line->falloff_start = 0.5;
    line->falloff_distance = 0.5;
    // Rotating 90 degrees about y carries (0, 0, 1) onto (1, 0, 0).
    line->rotation = {0, 90, 0};  // its axis turned from z onto x
    const auto picture = frame(line);
    ASSERT_EQ(o.specific_manips.size(), 1u);
    // 0.25 off the turned axis, within falloff_start 0.5.
    expect_inner_volume(at(picture, {1.5, 0, 0.25}), "along the turned axis");
    // The same offsets with x and z swapped: this point would sit inside an unturned volume.
    EXPECT_EQ(at(picture, {0.25, 0, 1.5})[3], 0) << "not along z";
}

}  // namespace
}  // namespace fumorant2
