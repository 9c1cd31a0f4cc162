/*
 * Three registered node types give the graph tests fixed parameters, pins and limits to check
 * against. Each Node_Info lists its parameters by the record fields named in
 * FUMO_DERIVED_RECORD_FIELDS, each with a default whose kind matches that field's C++ type.
 * Test_Registry registers each type with its description, then hands out nodes of a type through
 * make. The descriptions live in the same object as the Registry, since registration is given
 * their addresses.
 */
#pragma once
// Three small node types for the graph tests: a "Simulation" with one of each kind of
// parameter, a "Collider" limited to 8, and an "Import" that files can be dropped as.

#include <string>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/registry.h"

namespace demo {

// The named enum backs the mode and previous_mode parameters through default_enum.
enum class Mode : uint8_t { Off, Low, Mid, High };
FUMO_ENUM_NAMES(Mode, Off, Low, Mid, High)

struct Node_Simulation : graph::Node {
    double voxel_size = 0;
    // Only element 2 is a parameter, named "mask_modes.2" and given an f64 default to match one
    // element.
    std::array<double, 4> mask_modes{};
    graph::Color_Rgb tint;
    std::array<double, 3> offset{};
    // Integer is a double, matching the storage of kind_integer.
    graph::Integer steps = 0;
    bool looping = false;
    Mode mode = Mode::Off;
    std::string cache_path;
    Mode previous_mode = Mode::Off;
    // Listed as a parameter but given no label.
    double light_dir_definition_prev = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Simulation, voxel_size, mask_modes, tint, offset, steps, looping, mode, cache_path,
                           previous_mode, light_dir_definition_prev)

// Parameter indices of Node_Simulation.
enum Sim_Param : int64_t { P_Voxel, P_Mask2, P_Tint, P_Offset, P_Steps, P_Looping, P_Mode, P_Path, P_Previous, P_Light };

inline graph::Node_Info simulation_info() {
    graph::Node_Info info;
    info.label = "Simulation";
    info.max_instances = 1;
    info.tabs = {"Simulation", "Advanced"};
    // Must stay in Sim_Param order, since those values index this list.
    info.parameters = {
        {.name = "voxel_size", .label = "Voxel Size", .bounds = {-2, 2},
         .default_value = graph::default_value(graph::kind_f64, {0.5})},
        {.name = "mask_modes.2", .label = "Mask", .bounds = {0, 100}, .exponent = 2,
         .default_value = graph::default_value(graph::kind_f64, {25})},
        {.name = "tint", .label = "Tint", .bounds = {0, 10},
         .default_value = graph::default_value(graph::kind_color_rgb, {1, 0.5, 0.25})},
        {.name = "offset", .label = "Offset", .bounds = {0, 10},
         .default_value = graph::default_value(graph::kind_f64x3, {1, 2, 3})},
        {.name = "steps", .label = "Steps", .bounds = {0, 100},
         .default_value = graph::default_value(graph::kind_integer, {4})},
        {.name = "looping", .label = "Looping", .default_value = graph::default_value(graph::kind_bool, {1})},
        {.name = "mode", .label = "Mode", .default_value = graph::default_enum(Mode::Mid)},
        {.name = "cache_path", .label = "Cache", .default_value = graph::default_text("cache/sim")},
        {.name = "previous_mode", .label = "Previous Mode", .default_value = graph::default_enum(Mode::Off)},
        {.name = "light_dir_definition_prev", .default_value = graph::default_value(graph::kind_f64, {0})},
    };
    info.input_pins = {{.label = "Forces"}, {.label = "Emitters"}, {.label = "Colliders"}};
    info.output_pins = {{.label = "Volume"}, {.label = "Particles"}};
    return info;
}

struct Node_Collider : graph::Node {
    double friction = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Collider, friction)

inline graph::Node_Info collider_info() {
    graph::Node_Info info;
    info.label = "Collider";
    info.max_instances = 8;
    // Toggleable, unlike the other two types here.
    info.toggleable = true;
    info.parameters = {{.name = "friction", .label = "Friction", .bounds = {0, 1},
                        .default_value = graph::default_value(graph::kind_f64, {0.1})}};
    info.input_pins = {{.label = "Shape"}};
    return info;
}

struct Node_Import : graph::Node {
    std::string filename;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Import, filename)

inline graph::Node_Info import_info() {
    graph::Node_Info info;
    info.label = "Import";
    // Extensions, without dots, by which a dropped file becomes an Import.
    info.import_file_ext = {"fbx", "abc", "obj"};
    info.parameters = {{.name = "filename", .label = "File", .default_value = graph::default_text("")}};
    info.input_pins = {{.label = "Transform"}};
    info.output_pins = {{.label = "Geometry"}, {.label = "Mask 1"}, {.label = "Mask 2"}, {.label = "Mask 3"}};
    return info;
}

// A registry with the three types, each registered from its own description.
struct Test_Registry {
    // Declared before registry so each description exists when the constructor registers its
    // address; the destructor finalizes the registry while they are still alive.
    graph::Node_Info simulation = simulation_info();
    graph::Node_Info collider = collider_info();
    graph::Node_Info import = import_info();
    graph::Registry registry;

    Test_Registry() {
        // A failed registration records a test failure but does not stop construction.
        EXPECT_TRUE(graph::registry_add_node<Node_Simulation>(registry, &simulation).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Collider>(registry, &collider).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Import>(registry, &import).ok);
    }
    ~Test_Registry() { graph::registry_fini(registry); }

    template <typename T>
    T* make() {
        // The cast relies on each type id having been registered through registry_add_node with
        // the same T.
        return static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
    }
};

}  // namespace demo
