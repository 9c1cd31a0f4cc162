// Registration completes the descriptors; bad tables are refused by name.

#include <gtest/gtest.h>

#include "test_nodes.h"

namespace {

using demo::Test_Registry;

// Byte distance from the start of a record to one of its fields, found by subtracting the two
// addresses as char pointers; used to check the offsets that registration writes into parameter
// descriptors.
size_t field_offset(const void* record, const void* field) {
    return size_t(static_cast<const char*>(field) - static_cast<const char*>(record));
}

// A Test_Registry has already registered its nodes, so each descriptor here must have been
// completed: offsets resolved from names, bounds, exponents, fixed flags, kinds, the count, the
// name map and the type id.
TEST(GraphRegistry, RegistrationCompletesTheDescriptors) {
    Test_Registry t;
    demo::Node_Simulation probe;
    const auto& params = t.simulation.parameters;
    EXPECT_EQ(params[demo::P_Voxel].offset, int64_t(field_offset(&probe, &probe.voxel_size)));
    // "mask_modes.2" resolves to element 2 of mask_modes, and the elements are 8 bytes apart (the
    // path test below reads index 1 as +8 and index 3 as +24), so the offset is the array's own
    // offset plus 2 * 8 = 16.
    EXPECT_EQ(params[demo::P_Mask2].offset, int64_t(field_offset(&probe, &probe.mask_modes) + 16));
    EXPECT_EQ(params[demo::P_Tint].bounds, (graph::Min_Max_Float{0, 1}));     // colours span 0..1
    EXPECT_EQ(params[demo::P_Offset].bounds, (graph::Min_Max_Float{0, 10}));  // other vectors keep theirs
    EXPECT_EQ(params[demo::P_Voxel].exponent, 1);
    EXPECT_EQ(params[demo::P_Mask2].exponent, 2);
    EXPECT_TRUE(params[demo::P_Path].fixed);  // texts cannot be driven
    EXPECT_FALSE(params[demo::P_Voxel].fixed);
    EXPECT_EQ(params[demo::P_Mode].type, &graph::enum_kind<demo::Mode>);
    // parameter_count is expected to equal the size of the parameter list once registration has
    // run.
    EXPECT_EQ(t.simulation.parameter_count, int64_t(params.size()));
    EXPECT_EQ(t.simulation.parameter_name_map.at("mask_modes.2"), demo::P_Mask2);
    EXPECT_EQ(t.simulation.type, graph::type_id_from_name("Node_Simulation"));
    EXPECT_EQ(graph::find_node_type_by_name(t.registry, "Node_Collider"), graph::type_id_of<demo::Node_Collider>);
    // A name that was never registered gives an empty result rather than a type id.
    EXPECT_FALSE(graph::find_node_type_by_name(t.registry, "Node_Missing"));

    // Each node registered by the fixture must have all ten listed vtable entries set, and the
    // modulator output and metadata entries must stay empty.
    for (const auto* info : {&t.simulation, &t.collider, &t.import}) {
        const graph::Node_Vtable& v = info->vtable;
        EXPECT_TRUE(v.init && v.delete_ && v.update && v.update_from_time && v.get_parameters && v.get_tabs &&
                    v.read_data && v.write_data && v.add_transient_input_pins && v.remove_transient_input_pins);
        EXPECT_FALSE(v.modulator_output || v.read_metadata || v.write_metadata);
    }
}

// Only labels that registration generates are flagged Owned_Label and kept in generated_labels;
// registry_fini clears exactly those labels and their flag, keeps written labels such as "Voxel
// Size", and empties both generated_labels and node_traits.
TEST(GraphRegistry, GeneratedLabelsAreOwnedAndOnlyThoseAreFreed) {
    Test_Registry t;
    graph::Parameter_Info& light = t.simulation.parameters[demo::P_Light];
    EXPECT_EQ(light.label, "Light Dir Definition Prev");
    EXPECT_TRUE(light.display & graph::display::Owned_Label);
    // The fixture's nodes produce exactly one generated label, so the list holds one entry.
    EXPECT_EQ(t.registry.generated_labels.size(), 1u);

    graph::registry_fini(t.registry);
    EXPECT_TRUE(light.label.empty());
    EXPECT_FALSE(light.display & graph::display::Owned_Label);
    EXPECT_EQ(t.simulation.parameters[demo::P_Voxel].label, "Voxel Size");
    EXPECT_TRUE(t.registry.generated_labels.empty());
    EXPECT_TRUE(t.registry.node_traits.empty());
}

// Registering a type that is already known still reports ok, but the traits keep pointing at the
// first description, and the second description is left untouched: its parameter_count stays 0.
TEST(GraphRegistry, SecondRegistrationKeepsTheFirst) {
    Test_Registry t;
    graph::Node_Info other = demo::collider_info();
    other.label = "Other";
    EXPECT_TRUE(graph::registry_add_node<demo::Node_Collider>(t.registry, &other).ok);
    EXPECT_EQ(graph::find_node_traits(t.registry, graph::type_id_of<demo::Node_Collider>)->info, &t.collider);
    EXPECT_EQ(other.parameter_count, 0);
}

// clone_node_info gives the clone its own parameter storage (a different data pointer) with the
// same names, pins and tabs, so completing the clone at registration must not reach the original.
TEST(GraphRegistry, ClonedDescriptionsOwnTheirLists) {
    const graph::Node_Info original = demo::simulation_info();
    graph::Node_Info clone = graph::clone_node_info(original);
    ASSERT_EQ(clone.parameters.size(), original.parameters.size());
    EXPECT_NE(clone.parameters.data(), original.parameters.data());
    EXPECT_EQ(clone.parameters[demo::P_Mask2].name, "mask_modes.2");
    EXPECT_EQ(clone.input_pins.size(), 3u);
    EXPECT_EQ(clone.output_pins[1].label, "Particles");
    EXPECT_EQ(clone.tabs, original.tabs);

    graph::Registry registry;
    ASSERT_TRUE(graph::registry_add_node<demo::Node_Simulation>(registry, &clone).ok);
    EXPECT_EQ(original.parameters[demo::P_Mask2].offset, 0);  // registration completed the clone only
    graph::registry_fini(registry);
}

// Each case spoils only the first collider parameter: a name that matches no field, a dotted path
// that resolves to no field, a default of the wrong kind, and no default at all. Each must be
// refused with a message that names both the node type and the key, and must leave no traits
// behind.
TEST(GraphRegistry, BadTablesAreRefusedNamingTypeAndKey) {
    struct Case {
        const char* name;
        graph::Parameter_Default default_value;
        const char* message_part;
    };
    const Case cases[] = {
        {"friction_x", graph::default_value(graph::kind_f64, {0}), "\"friction_x\" names no field"},
        {"friction.0", graph::default_value(graph::kind_f64, {0}), "\"friction.0\" names no field"},
        {"friction", graph::default_value(graph::kind_bool, {0}), "\"friction\" has a default of kind bool"},
        {"friction", {}, "\"friction\" has no default"},
    };
    for (const Case& c : cases) {
        graph::Registry registry;
        graph::Node_Info info = demo::collider_info();
        // Only this one entry differs from a table that registers, so each refusal comes from it.
        info.parameters[0].name = c.name;
        info.parameters[0].default_value = c.default_value;
        const graph::Registration r = graph::registry_add_node<demo::Node_Collider>(registry, &info);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.message.find("Node_Collider"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << r.message;
        // A refused table registers nothing, so no half-completed traits remain in the registry.
        EXPECT_TRUE(registry.node_traits.empty());
        graph::registry_fini(registry);
    }

    // Array indices outside the array name no field either.
    graph::Registry registry;
    graph::Node_Info info = demo::simulation_info();
    info.parameters[demo::P_Mask2].name = "mask_modes.4";
    // The table is refused as a whole, exactly as for an unknown name.
    EXPECT_FALSE((graph::registry_add_node<demo::Node_Simulation>(registry, &info).ok));
    graph::registry_fini(registry);
}

// resolve_parameter_path reads the index after a dot in prefixed and signed forms: "0x3" is index
// 3, lying 3 * 8 = 24 bytes past the array's start, "+1" is index 1 at 8 bytes, and "-1" resolves
// to nothing. "tint.rgb.2" shows that a path goes through nested fields down to the element type,
// here double.
TEST(GraphRegistry, PathsAcceptSignedAndPrefixedIndices) {
    const binser::Type_Info& sim = binser::type_info<demo::Node_Simulation>();
    const auto base = graph::resolve_parameter_path(sim, "mask_modes", 0);
    ASSERT_TRUE(base);
    EXPECT_EQ(graph::resolve_parameter_path(sim, "mask_modes.0x3", 0)->offset, base->offset + 24);
    EXPECT_EQ(graph::resolve_parameter_path(sim, "mask_modes.+1", 0)->offset, base->offset + 8);
    EXPECT_FALSE(graph::resolve_parameter_path(sim, "mask_modes.-1", 0));
    EXPECT_EQ(graph::resolve_parameter_path(sim, "tint.rgb.2", 0)->type, &binser::type_info<double>());
}

// The collider's "obj" and "png" are merged with the extensions the other registered nodes
// declare; the expected list is alphabetical and holds each extension once.
TEST(GraphRegistry, ImportableExtensionsOncePerExtension) {
    Test_Registry t;
    t.collider.import_file_ext = {"obj", "png"};
    EXPECT_EQ(graph::get_all_importable_file_extensions(t.registry),
              (std::vector<std::string>{"abc", "fbx", "obj", "png"}));
}

// Indices the collider has no descriptor for, whether past its list (1, 7, 100) or negative, give
// a null descriptor; the accessors built on that lookup then return empty answers (no resolution,
// no write, an empty label, default bounds) and read nothing outside the list.
TEST(GraphRegistry, UnknownParameterIndexFindsNoDescriptor) {
    Test_Registry t;
    EXPECT_EQ(t.registry.get_parameter_info(&t.collider, 1), nullptr);
    EXPECT_EQ(t.registry.get_parameter_info(&t.collider, -1), nullptr);
    auto* node = t.make<demo::Node_Collider>();
    EXPECT_FALSE(graph::resolve_parameter(node, 7));
    graph::set_component_from_normalized_f64(node, 7, 0, 0.5);  // nothing to write, nothing broken
    EXPECT_EQ(graph::get_parameter_label(node, 7), "");
    EXPECT_EQ(graph::get_parameter_bounds(node, 100), (graph::Min_Max_Float{}));
    // A node from t.make is released through delete_node.
    graph::delete_node(node);
}

// ---------------------------------------------------------------------------------------
// The start-up check of parameter names

struct Node_Scene : graph::Node {
    // The single field's name starts with "previous", so the start-up check below must stop on
    // this node.
    double previous_exposure = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Scene, previous_exposure)

struct Node_Shading : graph::Node {
    // Node_Shading and Node_Light hold the same field under the same name; only the node differs,
    // so the check's verdict depends on the node and not on the field.
    demo::Mode previous_mode = demo::Mode::Off;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shading, previous_mode)

struct Node_Light : graph::Node {
    demo::Mode previous_mode = demo::Mode::Off;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light, previous_mode)

template <typename T>
graph::Node_Info one_parameter_info(const char* label, const char* name, graph::Parameter_Default d) {
    graph::Node_Info info;
    info.label = label;
    info.parameters = {{.name = name, .default_value = d}};
    return info;
}

// A parameter named previous_mode on the Shading node is let through: the check returns and the
// test ends normally.
TEST(GraphRegistry, PreviousModeIsAllowedOnShadingAndSimulationOnly) {
    graph::Node_Info shading = one_parameter_info<Node_Shading>("Shading", "previous_mode",
                                                                graph::default_enum(demo::Mode::Off));
    Test_Registry t;  // finished before the description it registered goes
    ASSERT_TRUE(graph::registry_add_node<Node_Shading>(t.registry, &shading).ok);
    graph::check_registry_for_bad_parameter_names(t.registry);  // returns
}

// Any other parameter name that starts with "previous", whether a different field on Scene or
// previous_mode on Light, ends the process with a message naming the parameter and the node's
// label.
TEST(GraphRegistryDeathTest, PreviousInAnyOtherNameStops) {
    graph::Node_Info scene = one_parameter_info<Node_Scene>("Scene", "previous_exposure",
                                                            graph::default_value(graph::kind_f64, {0}));
    graph::Registry registry;
    ASSERT_TRUE(graph::registry_add_node<Node_Scene>(registry, &scene).ok);
    EXPECT_DEATH(graph::check_registry_for_bad_parameter_names(registry),
                 "serializing parameter previous_exposure on node Scene -- this has been a cause of bugs");

    graph::Node_Info light = one_parameter_info<Node_Light>("Light", "previous_mode",
                                                            graph::default_enum(demo::Mode::Off));
    graph::Registry other;
    ASSERT_TRUE(graph::registry_add_node<Node_Light>(other, &light).ok);
    EXPECT_DEATH(graph::check_registry_for_bad_parameter_names(other), "parameter previous_mode on node Light");
}

}  // namespace
