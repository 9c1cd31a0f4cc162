/*
 * These tests draw the viewport's primitive icons for a Main_Ui_Fixture graph into an 800×600
 * view, seen through a default camera set up facing +Y. What got drawn is read from the harness
 * lookup items of type Icon. Clicks go through the same four-frame hover/press/release sequence as
 * the area tests and check which node becomes active and how z-indices rise. icon_pixel, the
 * projection the icons use, is also tested on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "fumorant2/ui/viewport_icons.h"
#include "tessel/draw.h"

namespace fumorant2 {
namespace {

using test_nodes::link;
using Vec3 = std::array<double, 3>;

// The default camera stands at (0, -20, 0) looking along +Y, right +X, up +Z.
struct Viewport_Icons : Main_Ui_Fixture {
    static constexpr tessel::Rect VIEW{0, 0, 800, 600};
    // Gives the force point type the icon base name "force_point_node"; the per-instance icons
    // drawn for it carry a "_small" suffix.
    tessel_graph_graph::Ui_Node_Registry icons;

    void SetUp() override {
        Main_Ui_Fixture::SetUp();
        default_camera->exposed.position = {0, -20, 0};
        default_camera->exposed.pitch = default_camera->exposed.roll = default_camera->exposed.yaw = 0;
        // A 90° view with no rotation makes projected positions easy to check by hand.
        default_camera->exposed.field_of_view = 90;
        icons.types[graph::type_id_of<nodes::Node_Force_Point>] = {"force_point_node"};
        ui.node_registry = &icons;
        settings.viewport.show_viewport_icons = true;
        // Switches on lookup recording so drawn() and drawn_total() have items to count.
        h.ctx()->lookup.active = true;
    }
    void frame(const tessel_harness::Frame_Input& input = {}) {
        h.begin_frame(input);
        ui_viewport_primitive_icons(h.ctx(), &ui, default_camera, VIEW);
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
    }
    int64_t drawn(std::string_view name) const {
        // The const_cast is there only because ctx() is not a const method.
        const auto& items = const_cast<tessel_harness::Harness&>(h).ctx()->lookup.items;
        return std::count_if(items.begin(), items.end(), [&](const tessel::Lookup_Item& i) {
            return i.type == tessel::Lookup_Item_Type::Icon && i.str == name;
        });
    }
    int64_t drawn_total() const {
        const auto& items = const_cast<tessel_harness::Harness&>(h).ctx()->lookup.items;
        return std::count_if(items.begin(), items.end(),
                             [](const tessel::Lookup_Item& i) { return i.type == tessel::Lookup_Item_Type::Icon; });
    }
    std::array<int32_t, 2> pixel(const Vec3& p) {
        // Uses the same 0.1 near distance and no letterbox as the draw, so a returned point lands
        // on the drawn icon. A missing value fails the test instead of being clicked.
        const auto at = icon_pixel(0.1, p, default_camera, false, VIEW);
        EXPECT_TRUE(at.has_value());
        return at.value_or(std::array<int32_t, 2>{});
    }
};

TEST_F(Viewport_Icons, PixelsOnlyForPointsAheadWithAFiniteProjection) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Vec3 point;
        double fov;
        bool letterboxed;
        graph::Image_Dimensions display;
        std::optional<std::array<int32_t, 2>> pixel;
    } cases[] = {
        {"0.05 ahead", {0, -19.95, 0}, 90, false, {100, 100}, std::nullopt},
        {"0.2 ahead", {0, -19.8, 0}, 90, false, {100, 100}, std::array<int32_t, 2>{130, 50}},
        {"behind", {0, -30, 0}, 90, false, {100, 100}, std::nullopt},
        // Just inside the left edge, which the truncation to pixels would put one pixel left.
        {"left edge of the letterboxed frame", {-9.99, -10, 0}, 90, true, {100, 100}, std::array<int32_t, 2>{80, 50}},
        {"half a turn of view", {0, 0, 0}, 180, false, {100, 100}, std::nullopt},
        {"more than half a turn", {0, 0, 0}, 200, false, {100, 100}, std::nullopt},
        {"no view at all", {0, 0, 0}, 0, false, {100, 100}, std::nullopt},
        {"not a number", {nan, 0, 0}, 90, false, {100, 100}, std::nullopt},
    };
    for (const auto& c : cases) {
        default_camera->exposed.field_of_view = c.fov;
        default_camera->display_resolution = c.display;
        // Frame x0 30, width 200: a letterboxed square frame is 100 wide, its left edge at 30 + 50.
        EXPECT_EQ(icon_pixel(0.1, c.point, default_camera, c.letterboxed, {30, 0, 200, 100}), c.pixel) << c.what;
    }
}

TEST_F(Viewport_Icons, DrawnOnlyWithExactlyOneSimulation) {
    auto* light = graph.add<nodes::Node_Light_Point>();
    light->light_position = {0, 0, 0};
    // Each pass adds one more simulation, so the passes see 0, 1 and 2. The light icon appears
    // only at exactly 1.
    for (int64_t simulations : {0, 1, 2}) {
        if (simulations > 0) graph.add<nodes::Node_Simulation>();
        frame();
        EXPECT_EQ(drawn("light_point_viewport"), simulations == 1 ? 1 : 0) << simulations;
    }
}

TEST_F(Viewport_Icons, AForceShowsAnIconPerInstanceAndAnyActivatesAndRaisesIt) {
    graph.add<nodes::Node_Simulation>();
    auto* force = graph.add<nodes::Node_Force_Point>();
    force->transform.position = {0, 0, 2};  // above each emitter's own icon
    const Vec3 places[] = {{-5, 0, 0}, {0, 0, 4}, {5, 0, 0}};
    for (const Vec3& place : places) {
        auto* emitter = graph.add<nodes::Node_Emitter>();
        emitter->transform.position = place;
        // One force is linked to three emitters, so it gets an icon at each emitter's position
        // offset by its own (0, 0, 2).
        link(force, 0, graph::find_input_pin_by_label(emitter, "Forces"));
    }
    frame();
    EXPECT_EQ(drawn("force_point_node_small"), 3);
    for (const Vec3& place : places) {
        // Resets the active node each pass, so every click has to activate the force again.
        graph.ctx->active_node_id = 0;
        const int32_t top = graph.ctx->top_z_index;
        click(pixel({place[0], place[1], place[2] + 2}));
        EXPECT_EQ(graph.ctx->active_node_id, force->id) << place[0];
        EXPECT_EQ(force->z_index, graph.ctx->top_z_index) << place[0];
        // Raising takes the force to the top z-index and adds at most one to it per click.
        EXPECT_LE(graph.ctx->top_z_index, top + 1) << place[0];
    }
}

TEST_F(Viewport_Icons, ClickingTheActiveSingleIconNodeDoesNothing) {
    graph.add<nodes::Node_Simulation>();
    auto* light = graph.add<nodes::Node_Light_Point>();
    auto* other = graph.add<nodes::Node_Light_Point>();
    other->light_position = {4, 0, 0};
    graph.ctx->active_node_id = light->id;
    graph.ctx->top_z_index = 5;
    const int32_t z = light->z_index;
    frame();
    EXPECT_EQ(drawn("light_point_viewport_active"), 1);
    // Clicking the already-active light changes neither top_z_index nor its z. Clicking the other
    // light activates it and raises it to 5 + 1.
    click(pixel(light->light_position));
    EXPECT_EQ(graph.ctx->top_z_index, 5);
    EXPECT_EQ(light->z_index, z);
    click(pixel(other->light_position));
    EXPECT_EQ(graph.ctx->active_node_id, other->id);
    EXPECT_EQ(other->z_index, 6);
}

TEST_F(Viewport_Icons, WithoutEntityIconsAnActiveSliceKeepsItsHandles) {
    graph.add<nodes::Node_Simulation>();
    graph.add<nodes::Node_Light_Point>();
    auto* noise = graph.add<nodes::Node_Force_Noise>();
    noise->visual_enable = true;
    noise->visual_mode = fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid;
    graph.ctx->active_node_id = noise->id;
    fumorant_simulator::Context simulator;
    simulator.sim_ctx.num_voxels = {32, 32, 32};
    simulator.sim_ctx.voxel_size = 0.1f;
    ui.simulator = &simulator;
    // With entity icons off, the light's icon is not drawn. The active noise force's 2D grid still
    // draws its three handles, and nothing else is drawn.
    settings.viewport.show_viewport_icons = false;
    frame();
    EXPECT_EQ(drawn("light_dir_target_viewport") + drawn("light_dir_target_viewport_active"), 3);
    EXPECT_EQ(drawn_total(), 3) << "only the handles";
}

TEST_F(Viewport_Icons, AHalfTurnFieldOfViewDrawsNothing) {
    graph.add<nodes::Node_Simulation>();
    graph.add<nodes::Node_Light_Point>();
    frame();
    EXPECT_GT(drawn_total(), 0);
    // Turning the same scene's view to 180° removes every icon, matching icon_pixel's rejection of
    // a half-turn view.
    default_camera->exposed.field_of_view = 180;
    frame();
    EXPECT_EQ(drawn_total(), 0);
}

}  // namespace
}  // namespace fumorant2
