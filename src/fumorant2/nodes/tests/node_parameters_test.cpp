// What guards the transcription of the three parameter tables: every default within its
// bounds, and typed values held to the bounds each row enforces.

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "node_project.h"

namespace {

using nodes::Node_Scene;
using nodes::Node_Shading;
using nodes::Node_Simulation;
using test_nodes::Project;

TEST(NodeParameters, DefaultsLieWithinBounds) {
    Project p;
    for (const graph::Node_Info* info :
         {&nodes::simulation_node_info, &nodes::shading_node_info, &nodes::scene_node_info, &nodes::volume_node_info,
          &nodes::emitter_node_info, &nodes::shape_primitive_node_info, &nodes::shape_burst_node_info,
          &nodes::shape_noise_node_info, &nodes::shape_blend_node_info, &nodes::shape_modifier_node_info,
          &nodes::shape_transform_node_info, &nodes::collider_node_info, &nodes::force_point_node_info,
          &nodes::force_line_node_info, &nodes::force_toroidal_node_info, &nodes::force_vector_field_node_info,
          &nodes::force_noise_node_info, &nodes::light_ambient_node_info, &nodes::light_point_node_info,
          &nodes::light_directional_node_info, &nodes::light_spot_node_info, &nodes::camera_look_at_node_info,
          &nodes::camera_node_info, &nodes::ground_node_info, &nodes::skybox_node_info,
          &nodes::particles_emitter_node_info, &nodes::shape_particles_node_info}) {
        // Rows of a non-numeric kind are skipped. For the others, every component of the default,
        // as many as parameter_component_count gives, must lie within [min, max], and the message
        // names the table and the row.
        for (const graph::Parameter_Info& param : info->parameters) {
            if (!graph::is_numeric_kind(*param.type)) continue;
            for (int64_t c = 0; c < graph::parameter_component_count(param); ++c) {
                EXPECT_GE(param.default_value.values[size_t(c)], param.bounds.min) << info->label << " " << param.name;
                EXPECT_LE(param.default_value.values[size_t(c)], param.bounds.max) << info->label << " " << param.name;
            }
        }
    }
}

// The values a widget keeps when a user types them, by each parameter's enforced bounds.
TEST(NodeParameters, EnteredValuesHeldToTheEnforcedBounds) {
    Project p;
    graph::Node* nodes_by_type[] = {p.add<Node_Simulation>(), p.add<Node_Shading>(), p.add<Node_Scene>()};
    // Looks the key up on the simulation, shading and scene nodes in turn, and holds the value to
    // the enforced bounds of the first matching row. A key that none of them has records a failure
    // naming the key and returns the typed value unchanged.
    auto entered = [&](std::string_view key, double v) {
        for (graph::Node* node : nodes_by_type) {
            auto it = node->info->parameter_name_map.find(key);
            if (it == node->info->parameter_name_map.end()) continue;
            return test_nodes::held_to_enforced_bounds(node->info->parameters[size_t(it->second)], v);
        }
        ADD_FAILURE() << key;
        return v;
    };
    struct Case {
        const char* key;
        double typed, kept;
    };
    // Typed values below a minimum rise to it, such as 0.0005 to 0.001, 0 iterations to 1 and
    // exposure 0.05 to 0.1. Values above a maximum fall to it, such as smooth_omega 300 to 200.
    // master_shadowing_sharpness is cut from 150 to 100 yet keeps −10, so that row enforces only
    // its upper bound.
    const Case cases[] = {
        {"voxel_size", 0.0005, 0.001},
        {"voxel_size", 5, 5},
        {"adv_parameters.fuel_OIF", 150, 150},
        {"projection_controls.smooth_omega", 300, 200},
        {"projection_controls.smooth_omega", -5, 0},
        {"projection_controls.projection_iterations", 0, 1},
        {"projection_controls.projection_iterations", 8, 8},
        {"visual_density", 1.5, 1.5},
        {"master_shadowing_sharpness", 150, 100},
        {"master_shadowing_sharpness", -10, -10},
        {"exposure", 0.05, 0.1},
        {"exposure", 8, 8},
    };
    // EXPECT_EQ compares exactly, so a clamp must return the bound itself, not a value close to
    // it.
    for (const Case& c : cases) EXPECT_EQ(entered(c.key, c.typed), c.kept) << c.key << " " << c.typed;
}

}  // namespace
