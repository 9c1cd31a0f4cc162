// The parameter tables of the forces, lights, cameras, ground and skybox: sizes, order,
// defaults against bounds, and which rows clamp.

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
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;
using graph::Bounds_Enforcement;
using V3 = std::array<double, 3>;

struct Tables : node_test::Graph {
    Tables() {
        nodes::init_node_type_lists();
        add_type<Node_Force_Point>(nodes::init_force_point_node_info, nodes::force_point_node_info);
        add_type<Node_Force_Line>(nodes::init_force_line_node_info, nodes::force_line_node_info);
        add_type<Node_Force_Toroidal>(nodes::init_force_toroidal_node_info, nodes::force_toroidal_node_info);
        add_type<Node_Force_Vector_Field>(nodes::init_force_vector_field_node_info, nodes::force_vector_field_node_info);
        add_type<Node_Force_Noise>(nodes::init_force_noise_node_info, nodes::force_noise_node_info);
        add_type<Node_Light_Ambient>(nodes::init_light_ambient_node_info, nodes::light_ambient_node_info);
        add_type<Node_Light_Point>(nodes::init_light_point_node_info, nodes::light_point_node_info);
        add_type<Node_Light_Directional>(nodes::init_light_directional_node_info, nodes::light_directional_node_info);
        add_type<Node_Light_Spot>(nodes::init_light_spot_node_info, nodes::light_spot_node_info);
        add_type<Node_Camera_Utility_Look_At>(nodes::init_camera_look_at_node_info, nodes::camera_look_at_node_info);
        add_type<Node_Camera>(nodes::init_camera_node_info, nodes::camera_node_info);
        add_type<Node_Ground>(nodes::init_ground_node_info, nodes::ground_node_info);
        add_type<Node_Skybox>(nodes::init_skybox_node_info, nodes::skybox_node_info);
    }
    const graph::Node_Info& info(std::string_view label) const {
        for (const graph::Node_Info& i : infos)
            if (i.label == label) return i;
        ADD_FAILURE() << "no type " << label;
        return infos.front();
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

// Every component of a numeric default lies within its row's bounds (rows without bounds,
// both ends 0, are skipped).
TEST(NodeTables, DefaultsLieWithinBounds) {
    Tables g;
    for (const graph::Node_Info& info : g.infos)
        for (const graph::Parameter_Info& row : info.parameters) {
            if (row.bounds.min == 0 && row.bounds.max == 0) continue;
            if (!graph::is_numeric_kind(*row.type)) continue;
            const int64_t n = graph::parameter_component_count(row);
            for (int64_t i = 0; i < n; i++) {
                EXPECT_GE(row.default_value.values[i], row.bounds.min) << info.label << " " << row.name;
                EXPECT_LE(row.default_value.values[i], row.bounds.max) << info.label << " " << row.name;
            }
        }
}

TEST(NodeTables, ClampingRows) {
    Tables g;
    const std::tuple<std::string_view, std::string_view, Bounds_Enforcement> clamps[] = {
        {"Force: Noise", "octaves", Bounds_Enforcement::Both},
        {"Force: Noise", "bias", Bounds_Enforcement::Both},
        {"Force: Noise", "seed", Bounds_Enforcement::Min},
        {"Camera", "exposed.near_plane", Bounds_Enforcement::Min},
        {"Camera", "exposed.far_plane", Bounds_Enforcement::None},
        {"Camera", "display_resolution", Bounds_Enforcement::Min},
        {"Light: Spot", "light_cone_angle", Bounds_Enforcement::Both},
        {"Light: Spot", "light_penumbra_angle", Bounds_Enforcement::Both},
        {"Light: Directional", "light_inherit_sun", Bounds_Enforcement::Min},
    };
    for (auto [label, name, enforced] : clamps)
        EXPECT_EQ(node_test::row(g.info(label), name).enforced, enforced) << label << " " << name;

    // No row of the forces' shared blocks clamps.
    for (std::string_view label :
         {"Force: Point", "Force: Line", "Force: Toroidal", "Force: Vector Field", "Force: Noise"})
        for (const graph::Parameter_Info& row : g.info(label).parameters) {
            if (row.name == "octaves" || row.name == "bias" || row.name == "seed") continue;
            EXPECT_EQ(row.enforced, Bounds_Enforcement::None) << label << " " << row.name;
        }
}

TEST(NodeTables, NewNodesStartAtTheirDefaults) {
    Tables g;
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
    for (const auto* inherit : {&line->position_inherit, &line->rotation_inherit, &line->scale_inherit})
        EXPECT_EQ(*inherit, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(line->push_strength, 1);
    EXPECT_EQ(toroidal->push_strength, 0);
    EXPECT_EQ(g.add<Node_Force_Noise>()->animation_speed, 2);
    auto* field = g.add<Node_Force_Vector_Field>();
    EXPECT_EQ(field->size, (V3{10, 10, 10}));
    EXPECT_EQ(field->num, (V3{1, 1, 1}));

    auto* camera = g.add<Node_Camera>();
    auto* look_at = g.add<Node_Camera_Utility_Look_At>();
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
    EXPECT_EQ(ambient.vtable.update, g.registry.node_default_vtable.update);
    EXPECT_EQ(ambient.vtable.get_parameters, g.registry.node_default_vtable.get_parameters);
    EXPECT_EQ(ambient.vtable.read_metadata, nullptr);
    EXPECT_TRUE(ambient.toggleable);
    EXPECT_EQ(g.info("Force: Vector Field").max_instances, 1);
}

}  // namespace
