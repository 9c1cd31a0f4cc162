#pragma once

// A scene built from the real nodes: Scene, Simulation, Shading and an Emitter fed by a
// sphere of radius 0.3 that sits low in a 32^3 grid of 0.1 units centred on the origin,
// emitting smoke and heat. Tests move the sphere and add the emitter work they need.

#include "fumorant2/nodes/tests/node_project.h"

namespace test_nodes {

struct Sphere_Emitter_Scene {
    Project project;
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    nodes::Node_Emitter* emitter = project.add<nodes::Node_Emitter>();
    nodes::Node_Shape_Primitive* sphere = project.add<nodes::Node_Shape_Primitive>();

    Sphere_Emitter_Scene() {
        namespace fs = fumorant_simulator;
        auto* scene = project.add<nodes::Node_Scene>();
        auto* shading = project.add<nodes::Node_Shading>();
        link(shading, 0, graph::find_input_pin_by_label(scene, "Shading"));
        link(sim, 0, graph::find_input_pin_by_label(scene, "Volume"));
        link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
        link(sphere, 0, graph::find_input_pin_by_label(emitter, "Shapes"));

        sim->requested_num_voxels = {32, 32, 32};
        sim->requested_voxel_size = 0.1;
        sim->zero_position_x = sim->zero_position_y = sim->zero_position_z = fs::Zero_Positioning::Center;
        sim->should_apply_new_resolution = true;
        sphere->shape_active = true;
        sphere->type = fs::Primitive_Emit_Type::Sphere;
        sphere->sphere_radius = 0.3;
        sphere->transform.position = {0, 0, -0.8};
        emitter->active = true;
        emitter->smoke_emission_type = fs::Component_Emission_Type::Replace;
        emitter->simple_smoke = 100;
        emitter->smoke_max = 100;
        emitter->temperature_emission_type = fs::Component_Emission_Type::Replace;
        emitter->simple_temperature = 1500;
        emitter->temperature_max = 1500;
    }
};

}  // namespace test_nodes
