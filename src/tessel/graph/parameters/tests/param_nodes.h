/*
 * Builds the node types the parameter tests run against and the registry and graph that hold them.
 * Node_Plain has one bounded float, and Node_Group owns a nested graph that it creates in init and
 * deletes in delete_. Param_Graph registers all four types, then creates a context holding one
 * Node_Every_Kind as `node`. Tests add more nodes with add or add_to. The destructor deletes the
 * context before finalising the registry.
 */
#pragma once
// A node type with a parameter of every value kind the parameter widgets know, in two
// tabs, and a node type without parameters, registered in a graph of their own.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/subgraph.h"

namespace param_test {

// The enum behind the quality and shading parameters, with four values.
enum class Quality : uint8_t { Low, Mid, High, Ultra };
FUMO_ENUM_NAMES(Quality, Low, Mid, High, Ultra)

struct Node_Every_Kind : graph::Node {
    double density = 0;
    graph::Integer count = 0;
    graph::Integer seed = 0;
    std::array<double, 3> offset{};
    std::array<double, 2> cells{};
    graph::Min_Max_Float range;
    graph::Min_Max_Int frames;
    graph::Image_Dimensions size;
    bool active = false;
    std::array<bool, 3> axes{};
    graph::Color_Rgb tint;
    graph::Color_Rgba glow;
    std::string path;
    Quality quality = Quality::Low;
    Quality shading = Quality::Low;
    std::array<bool, 2> pair{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Every_Kind, density, count, seed, offset, cells, range, frames, size, active, axes,
                           tint, glow, path, quality, shading, pair)

enum : int64_t {
    // The values count from 0 in the same order as the fields listed in the record macro and as
    // every.parameters: P_Density is 0 and P_Pair is 15.
    P_Density, P_Count, P_Seed, P_Offset, P_Cells, P_Range, P_Frames, P_Size, P_Active, P_Axes, P_Tint, P_Glow,
    P_Path, P_Quality, P_Shading, P_Pair,
};

struct Node_Empty : graph::Node {
    // A placeholder field. The `empty` info declares no parameters.
    double unused = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Empty, unused)

struct Node_Plain : graph::Node {
    double width = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Plain, width)

// A subgraph type for tests only: no registered node type is one.
struct Node_Group : graph::Node {
    // The group's one declared parameter, marked fixed. The nested graph lives in `subgraph`.
    double subgraph_sentinel = 0;
    graph::Subgraph subgraph;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Group, subgraph_sentinel, subgraph)

inline void every_kind_entries(graph::Node*, std::string_view tab, std::vector<std::string>* res) {
    // Entries per tab. The "#info density" entry and the unknown "no_such_parameter" let row code
    // meet both kinds of odd entry. A tab with any other name leaves `res` unchanged.
    if (tab == "Main")
        *res = {"density", "count", "seed", "offset", "cells", "range", "frames", "size", "#info density"};
    else if (tab == "Looks")
        *res = {"active", "axes", "tint", "glow", "path", "quality", "shading", "pair", "no_such_parameter"};
}

struct Param_Graph {
    Param_Graph() {
        using graph::default_value;
        every.label = "Every Kind";
        every.tabs = {"Main", "Looks"};
        every.tab_descriptions = {{"Main", "The main parameters."}};
        every.vtable.get_parameters = every_kind_entries;
        // Listed in record order, so each parameter's position equals its P_ id. Seed alone
        // enforces only its maximum and displays as steps.
        every.parameters = {
            {.name = "density", .label = "Density", .description = "How dense.", .unit = "kg", .bounds = {0, 10},
             .default_value = default_value(graph::kind_f64, {5})},
            {.name = "count", .bounds = {0, 10}, .default_value = default_value(graph::kind_integer, {3})},
            {.name = "seed", .bounds = {0, 10}, .enforced = graph::Bounds_Enforcement::Max, .display = graph::display::Steps,
             .default_value = default_value(graph::kind_integer, {2})},
            {.name = "offset", .bounds = {0, 4}, .default_value = default_value(graph::kind_f64x3, {1, 2, 3})},
            {.name = "cells", .bounds = {0, 64}, .default_value = default_value(graph::kind_integer2, {8, 8})},
            {.name = "range", .bounds = {0, 1}, .default_value = default_value(graph::kind_min_max_float, {0.2, 0.8})},
            {.name = "frames", .bounds = {0, 100}, .default_value = default_value(graph::kind_min_max_int, {1, 50})},
            {.name = "size", .bounds = {1, 8192},
             .default_value = default_value(graph::kind_image_dimensions, {1920, 1080})},
            {.name = "active", .default_value = default_value(graph::kind_bool, {1})},
            {.name = "axes", .default_value = default_value(graph::kind_bool3, {1, 0, 0})},
            {.name = "tint", .bounds = {0, 1}, .default_value = default_value(graph::kind_color_rgb, {1, 0.5, 0})},
            {.name = "glow", .bounds = {0, 1}, .default_value = default_value(graph::kind_color_rgba, {1, 1, 1, 1})},
            {.name = "path", .default_value = graph::default_text("cache")},
            {.name = "quality", .default_value = graph::default_enum(Quality::Mid)},
            {.name = "shading", .display = graph::display::Buttons, .default_value = graph::default_enum(Quality::Low)},
            {.name = "pair", .default_value = default_value(graph::kind_bool2, {0, 1})},
        };
        empty.label = "Empty";
        plain.label = "Plain";
        plain.parameters = {{.name = "width", .label = "Width", .bounds = {0, 1},
                             .default_value = graph::default_value(graph::kind_f64, {0.5})}};
        group.label = "Group";
        group.parameters = {{.name = "subgraph_sentinel", .fixed = true,
                             .default_value = graph::default_value(graph::kind_f64, {0})}};
        // The nested graph is created from the same registry as its owner, so it can hold the same
        // node types. delete_ below frees it along with the group.
        group.vtable.init = [](graph::Node* n) {
            graph::node_as<Node_Group>(n)->subgraph.nested_graph = graph::new_context(n->info->registry);
        };
        group.vtable.delete_ = [](graph::Node* n) {
            graph::delete_context(graph::node_as<Node_Group>(n)->subgraph.nested_graph, true);
        };
        // All four types are registered before the context exists, because `node` and every later
        // new_node look types up in this registry.
        EXPECT_TRUE(graph::registry_add_node<Node_Plain>(registry, &plain).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Group>(registry, &group).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Every_Kind>(registry, &every).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Empty>(registry, &empty).ok);
        context = graph::new_context(&registry);
        node = add<Node_Every_Kind>();
    }
    ~Param_Graph() {
        // The context goes first: its nodes reach the registry through their info, so it must
        // outlive them.
        graph::delete_context(context, true);
        graph::registry_fini(registry);
    }
    template <typename T>
    T* add() {
        return add_to<T>(context);
    }
    // A node of the type inside `graph` (a subgraph's nested graph, say).
    template <typename T>
    T* add_to(graph::Context* graph) {
        // Creates the node from its registered type id and adds it without changing the selection.
        auto* n = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(graph, n);
        return n;
    }
    graph::Node_Info every, empty, plain, group;
    graph::Registry registry;
    graph::Context* context = nullptr;
    Node_Every_Kind* node = nullptr;
};

}  // namespace param_test
