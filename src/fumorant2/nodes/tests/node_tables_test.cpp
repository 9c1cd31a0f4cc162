// The parameter tables of the forces, lights, cameras, ground and skybox as registered:
// sizes, order, start values, and which rows clamp.

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/tests/node_fixture.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using namespace nodes;
using graph::Bounds_Enforcement;
using V3 = std::array<double, 3>;

// The program's registry, with the descriptions looked up by label.
struct Tables : test_nodes::Project {
    // Searches the registered types one by one for this label. If none matches, it records a
    // failure and returns the first type's description so the test can keep going. That fallback
    // relies on the registry not being empty, which registering every type ensures.
    const graph::Node_Info& info(std::string_view label) const {
        for (const auto& [type, traits] : registry.node_traits)
            if (traits.info->label == label) return *traits.info;
        ADD_FAILURE() << "no type " << label;
        return *registry.node_traits.begin()->second.info;
    }
};

TEST(NodeTables, RowCountsAndPlaces) {
    Tables g;
    const std::pair<std::string_view, size_t> counts[] = {
        {"Force: Point", 43},   {"Force: Line", 49},        {"Force: Toroidal", 48}, {"Force: Vector Field", 43},
        {"Force: Noise", 42},   {"Light: Ambient", 7},      {"Light: Point", 5},     {"Light: Directional", 10},
        {"Light: Spot", 12},    {"Camera: Look At", 7},     {"Camera", 25},          {"Ground", 7},
        {"Skybox", 9},
    };
    // Each type's row count, with the label printed on a mismatch.
    for (auto [label, count] : counts) EXPECT_EQ(g.info(label).parameters.size(), count) << label;

    // Rows whose place the shared blocks and each type's own rows decide.
    const std::tuple<std::string_view, size_t, std::string_view> places[] = {
        {"Force: Point", 5, "tether_shape"},  {"Force: Point", 13, "repel_strength"},
        {"Force: Point", 27, "show_mask"},    {"Force: Point", 42, "visual_limit"},
        {"Force: Line", 24, "use_segment"},   {"Force: Line", 32, "tether_shape"},
        {"Force: Toroidal", 24, "radius"},    {"Force: Vector Field", 11, "scale"},
        {"Force: Vector Field", 32, "num"},   {"Force: Vector Field", 42, "show_mask"},
        {"Force: Noise", 19, "temperature_range"}, {"Force: Noise", 40, "tether_shape"},
        {"Camera", 15, "display_resolution"},
    };
    for (auto [label, index, name] : places) EXPECT_EQ(g.info(label).parameters[index].name, name) << label;
}

// What a typed value becomes under each row's enforced bounds.
TEST(NodeTables, EnteredValuesHeldToTheEnforcedBounds) {
    Tables g;
    // Each case gives a type, a parameter, a typed value and the value that is kept. For example,
    // octaves clamps 0 to 1 and 9 to 8, so both its ends are enforced. Seed lifts -1 to 0 but
    // passes 5000, so no maximum at or below 5000 is enforced on it.
    const std::tuple<std::string_view, std::string_view, double, double> cases[] = {
        {"Force: Noise", "octaves", 0, 1},
        {"Force: Noise", "octaves", 9, 8},
        {"Force: Noise", "bias", -11, -10},
        {"Force: Noise", "bias", 11, 10},
        {"Force: Noise", "seed", -1, 0},
        {"Force: Noise", "seed", 5000, 5000},
        {"Force: Point", "chaos_intensity", 400, 400},
        {"Force: Line", "falloff_distance", 80, 80},
        {"Camera", "exposed.near_plane", 0, 0.001},
        {"Camera", "exposed.far_plane", 1, 1},
        {"Camera", "exposed.far_plane", 1e6, 1e6},
        {"Camera", "display_resolution", 4, 8},
        {"Camera", "display_resolution", 9000, 9000},
        {"Light: Spot", "light_cone_angle", -1, 0},
        {"Light: Spot", "light_cone_angle", 200, 180},
        {"Light: Spot", "light_penumbra_angle", 200, 180},
        {"Light: Directional", "light_inherit_sun", -200, -100},
        {"Light: Directional", "light_inherit_sun", 500, 500},
    };
    // Each typed value goes through held_to_enforced_bounds, which applies the row's maximum first
    // and then its minimum.
    for (auto [label, name, typed, kept] : cases)
        EXPECT_EQ(test_nodes::held_to_enforced_bounds(node_test::row(g.info(label), name), typed), kept)
            << label << " " << name << " " << typed;

    // No row of the forces' shared blocks clamps.
    for (std::string_view label :
         {"Force: Point", "Force: Line", "Force: Toroidal", "Force: Vector Field", "Force: Noise"})
        for (const graph::Parameter_Info& row : g.info(label).parameters) {
            // The three Noise rows checked above are skipped because they do clamp.
            if (row.name == "octaves" || row.name == "bias" || row.name == "seed") continue;
            EXPECT_EQ(row.enforced, Bounds_Enforcement::None) << label << " " << row.name;
        }
}

TEST(NodeTables, NewNodesStartAtTheirDefaults) {
    Tables g;
    // Each node is new, so its fields hold the defaults it was given at creation.
    auto* point = g.add<Node_Force_Point>();
    auto* line = g.add<Node_Force_Line>();
    auto* toroidal = g.add<Node_Force_Toroidal>();
    EXPECT_EQ(point->falloff_type, fumorant_simulator::Falloff_Type::None);
    EXPECT_EQ(point->weighting_constant, 100);
    EXPECT_EQ(point->weighting_velocity, 0);
    EXPECT_EQ(point->temperature_range.max, 10000);
    EXPECT_EQ((V3{point->chaos_intensity, point->chaos_scale, point->chaos_speed}), (V3{0, 0.75, 3}));
    EXPECT_EQ(point->chaos_seed, 1);
    EXPECT_TRUE(point->visual_limit);
    EXPECT_FALSE(point->visual_enable);
    // All three inherit triplets of the Line force start at true, true, true.
    for (const auto* inherit : {&line->position_inherit, &line->rotation_inherit, &line->scale_inherit})
        EXPECT_EQ(*inherit, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(line->push_strength, 1);
    // push_strength starts at 1 for Line but 0 for Toroidal, so each force type has its own
    // default.
    EXPECT_EQ(toroidal->push_strength, 0);
    EXPECT_EQ(g.add<Node_Force_Noise>()->animation_speed, 2);
    auto* field = g.add<Node_Force_Vector_Field>();
    EXPECT_EQ(field->size, (V3{10, 10, 10}));
    EXPECT_EQ(field->num, (V3{1, 1, 1}));

    auto* camera = g.add<Node_Camera>();
    auto* look_at = g.add<Node_Camera_Utility_Look_At>();
    // The Camera and the Look At utility start from the same position, distance, yaw and pitch.
    const V3 start = {14.3386, -24.0967, 6.7067};
    EXPECT_EQ(camera->exposed.position, start);
    EXPECT_EQ(look_at->camera_position, start);
    EXPECT_EQ(camera->distance, 28.831);
    EXPECT_EQ(look_at->camera_radius, 28.831);
    EXPECT_EQ(camera->exposed.yaw, 30.5);
    EXPECT_EQ(look_at->yaw, 30.5);
    EXPECT_EQ(camera->exposed.pitch, -3.5);
    EXPECT_EQ(look_at->pitch, -3.5);
}

// Light: Point and Light: Ambient bring no procedure: registration gives them the
// registry's defaults and leaves the optional slots empty.
TEST(NodeTables, ParameterHoldersUseTheDefaults) {
    Tables g;
    const graph::Node_Info& ambient = g.info("Light: Ambient");
    // These compare function pointers: both procedures are the registry's default ones, and
    // read_metadata is left null.
    EXPECT_EQ(ambient.vtable.update, g.registry.node_default_vtable.update);
    EXPECT_EQ(ambient.vtable.get_parameters, g.registry.node_default_vtable.get_parameters);
    EXPECT_EQ(ambient.vtable.read_metadata, nullptr);
    EXPECT_TRUE(ambient.toggleable);
    // Only one Force: Vector Field node may exist at a time.
    EXPECT_EQ(g.info("Force: Vector Field").max_instances, 1);
}

}  // namespace
