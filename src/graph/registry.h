#pragma once
// The node type registry: every node type a graph may hold, found by identity or by
// persistent name, with the callbacks through which generic graph code reaches what it
// does not know (pin rules, the project's root graph, settings).
//
//   graph::Registry registry;                        // ready with the graph's defaults
//   registry.get_root_graph_context = my_root;
//   auto r = graph::registry_add_node<Node_Blur>(registry, &blur_info);
//   if (!r.ok) runtime::fatal_stop(r.message);
//   graph::check_registry_for_bad_parameter_names(registry);
//   ...
//   graph::registry_fini(registry);

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "binser/names.h"
#include "graph/midi_state.h"
#include "graph/node.h"

namespace graph {

struct Pin_Compatibility {
    bool can_link = true;
    std::string reason;
};

using Parameter_Info_Getter = const Parameter_Info* (*)(const Node_Info_Base* info, int64_t idx);
using Node_Pin_Info_Base_Getter = std::vector<const Pin_Info_Base*> (*)(const Node_Info_Base* info);
using Pin_Compatibility_Checker = Pin_Compatibility (*)(Output_Pin* output, Input_Pin* input);
using Root_Graph_Context_Getter = Context* (*)();
using Config_Value_Getter = bool (*)(std::string_view id, void** res);

// How to make and free a node record of one registered type.
struct Node_Record_Type {
    std::string_view name;  // persistent name
    const binser::Type_Info* record = nullptr;
    Node* (*create)() = nullptr;  // a value-initialised record
    void (*destroy)(Node* node) = nullptr;
};

template <binser::Named_Record T>
Node_Record_Type node_record_type() {
    static_assert(std::is_base_of_v<Node, T>, "a node record derives from graph::Node");
    return {binser::record_name<T>, &binser::type_info<T>(), [] { return static_cast<Node*>(new T{}); },
            [](Node* node) { delete static_cast<T*>(node); }};
}

struct Node_Traits {
    Node_Info* info = nullptr;
    std::string name;  // persistent name
    Node_Record_Type record;
};

// The graph's own defaults, which the application may replace before registering.
const Parameter_Info* node_info_parameter(const Node_Info_Base* info, int64_t idx);
std::vector<const Pin_Info_Base*> node_info_input_pins(const Node_Info_Base* info);
std::vector<const Pin_Info_Base*> node_info_output_pins(const Node_Info_Base* info);
Pin_Compatibility any_pins_compatible(Output_Pin* output, Input_Pin* input);
Context* no_root_graph_context();
bool no_config_value(std::string_view id, void** res);
void default_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res);
void default_get_tabs(Node* node, std::vector<std::string>* res);
extern const Node_Vtable default_node_vtable;

struct Registry {
    std::unordered_map<Type_Id, Node_Traits> node_traits;
    std::unordered_map<std::string, Type_Id> node_string_type_map;
    std::vector<Type_Id> registration_order;  // the registered types, in the order they came
    // Returns nullptr for an index outside the type's table (indices may come from files).
    Parameter_Info_Getter get_parameter_info = node_info_parameter;
    Node_Pin_Info_Base_Getter get_input_pin_info_bases = node_info_input_pins;
    Node_Pin_Info_Base_Getter get_output_pin_info_bases = node_info_output_pins;
    Pin_Compatibility_Checker check_pin_compatibility = any_pins_compatible;
    Root_Graph_Context_Getter get_root_graph_context = no_root_graph_context;
    Config_Value_Getter get_config_value = no_config_value;
    const Midi_State* midi_state = nullptr;  // the application's MIDI input; not owned
    Node_Vtable node_default_vtable = default_node_vtable;
    std::vector<Type_Id> compatible_types_modulator;
    std::vector<Type_Id> compatible_types_color;
    std::vector<Type_Id> compatible_types_color_gradient;
    std::deque<std::string> generated_labels;  // labels registration made; freed by registry_fini
};

struct Registration {
    bool ok = true;
    std::string message;  // why the type was refused, naming the type and the key
};

// Registers a node type and completes its description in place. A type already
// registered keeps its first registration. Refused: a parameter name that names no field,
// a parameter without a default or whose default's kind is not its field's type, and a
// persistent name whose id another registered name already has.
Registration registry_add_node(Registry& registry, Node_Info* info, const Node_Record_Type& type);

template <binser::Named_Record T>
Registration registry_add_node(Registry& registry, Node_Info* info) {
    return registry_add_node(registry, info, node_record_type<T>());
}

// The field a parameter name designates inside a record type: its type and its offset
// plus `base_offset`. Segments are joined by "."; a number selects an array element.
struct Resolved_Path {
    const binser::Type_Info* type = nullptr;
    size_t offset = 0;
};
std::optional<Resolved_Path> resolve_parameter_path(const binser::Type_Info& type, std::string_view path,
                                                    size_t base_offset);

// Stops the program when a parameter name contains "previous", unless it is exactly
// "previous_mode" on the Shading or Simulation node: such names have broken project files.
void check_registry_for_bad_parameter_names(const Registry& registry);

// Frees what registration made: generated labels, name maps, the traits.
void registry_fini(Registry& registry);

const Node_Traits* find_node_traits(const Registry& registry, Type_Id type);
// The type registered under a persistent name; nullopt for none.
std::optional<Type_Id> find_node_type_by_name(const Registry& registry, std::string_view name);

// Pointers to each pin info of the list, in order.
std::vector<const Pin_Info_Base*> get_pin_infos(std::span<const Pin_Info_Base> pin_infos);

// Every extension in any registered type's `import_file_ext`, once each, sorted.
std::vector<std::string> get_all_importable_file_extensions(const Registry& registry);

// A deep copy of a description, for builders that make one on the stack.
Node_Info clone_node_info(const Node_Info& info);

}  // namespace graph
