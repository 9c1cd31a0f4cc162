/*
 * Driven_Graph registers both types in its own registry and builds a graph context over it; on
 * destruction it deletes the context before finishing the registry. Tests create nodes with add,
 * and drive links a fresh modulator to a parameter's pin. Target_Param lists the parameter indices
 * in the order of target_info's table, which is also the field order.
 */
#pragma once
// Node types for the automation, modulation and update tests: a target with one parameter
// of each drivable kind (and two that cannot be driven), and a modulator whose signal is
// its own "level" parameter and which counts its evaluations.

#include <gtest/gtest.h>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/update.h"

namespace driven {

enum class Mode : uint8_t { Off, Low, Mid, High };
FUMO_ENUM_NAMES(Mode, Off, Low, Mid, High)

struct Node_Target : graph::Node {
    double amount = 0;
    double curved = 0;
    double wide = 0;
    std::array<double, 3> vec{};
    std::array<bool, 3> flags{};
    graph::Color_Rgba rgba;
    std::array<double, 4> vec4{};
    bool toggle = false;
    Mode mode = Mode::Off;
    std::string name;
    double locked = 0;
};
// Registration matches each parameter name in target_info against these field names and refuses a
// name that designates no field.
FUMO_DERIVED_RECORD_FIELDS(Node_Target, amount, curved, wide, vec, flags, rgba, vec4, toggle, mode, name, locked)
enum Target_Param : int64_t { P_Amount, P_Curved, P_Wide, P_Vec, P_Flags, P_Rgba, P_Vec4, P_Toggle, P_Mode, P_Name, P_Locked };

struct Node_Mod_Test : graph::Node {
    std::array<double, 3> level{};
    // Counted by modulator_output, so tests can see how often the modulator was evaluated.
    int64_t calls = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Mod_Test, level, calls)

inline graph::Node_Info target_info() {
    using graph::default_value;
    graph::Node_Info info;
    info.label = "Target";
    // The position of each entry is its Target_Param value. Each default's kind must match its
    // field's type, or registration refuses the type.
    info.parameters = {
        {.name = "amount", .bounds = {0, 10}, .default_value = default_value(graph::kind_f64, {0})},
        {.name = "curved", .bounds = {0, 10}, .exponent = 2, .default_value = default_value(graph::kind_f64, {0})},
        {.name = "wide", .bounds = {0, 100}, .default_value = default_value(graph::kind_f64, {0})},
        {.name = "vec", .bounds = {0, 10}, .default_value = default_value(graph::kind_f64x3, {1, 2, 3})},
        {.name = "flags", .default_value = default_value(graph::kind_bool3, {0, 0, 0})},
        {.name = "rgba", .default_value = default_value(graph::kind_color_rgba, {0.5, 0.5, 0.5, 0.5})},
        {.name = "vec4", .bounds = {0, 10}, .default_value = default_value(graph::kind_f64x4, {5, 5, 5, 5})},
        {.name = "toggle", .default_value = default_value(graph::kind_bool, {0})},
        {.name = "mode", .default_value = graph::default_enum(Mode::Off)},
        {.name = "name", .default_value = graph::default_text("")},
        {.name = "locked", .fixed = true, .bounds = {0, 10}, .default_value = default_value(graph::kind_f64, {0})},
    };
    info.output_pins = {{.label = "Out"}};
    return info;
}

inline graph::Node_Info mod_test_info() {
    graph::Node_Info info;
    info.label = "Mod: Test";
    info.toggleable = true;
    info.parameters = {{.name = "level", .bounds = {-1, 1},
                        .default_value = graph::default_value(graph::kind_f64x3, {0, 0, 0})}};
    // The signal is the level parameter as it stands; the time argument is ignored.
    info.vtable.modulator_output = [](graph::Node* n, double) {
        auto* self = graph::node_as<Node_Mod_Test>(n);
        ++self->calls;
        return self->level;
    };
    info.output_pins = {{.label = "Signal"}};
    return info;
}

// The Node_Info members are declared before registry, so they are built before registration
// completes them in place and destroyed after the registry that points at them.
struct Driven_Graph {
    graph::Node_Info target = target_info();
    graph::Node_Info mod = mod_test_info();
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Driven_Graph() {
        EXPECT_TRUE(graph::registry_add_node<Node_Target>(registry, &target).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Mod_Test>(registry, &mod).ok);
        ctx = graph::new_context(&registry);
    }
    ~Driven_Graph() {
        // The context goes first, while the registry that it and its nodes were made from is still
        // complete.
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
    // A modulator at `level`, linked to the parameter's pin (made when missing).
    Node_Mod_Test* drive(graph::Node* node, int64_t id, std::array<double, 3> level) {
        auto* mod = add<Node_Mod_Test>();
        mod->level = level;
        // Reuses the parameter's pin when it has one, and makes it otherwise.
        graph::Input_Pin* pin = node->parameter_pins.contains(id) ? node->parameter_pins[id]
                                                                  : graph::add_parameter_pin(node, id);
        graph::link_pin(mod->outputs[0], pin);
        return mod;
    }
};

}  // namespace driven
