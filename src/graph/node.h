#pragma once
// The graph's records: a node type's description (`Node_Info`) with its procedure table,
// the common part of every node record (`Node`), and one graph (`Context`) with its
// groups and notes.
//
// A node type is a record that derives from `Node` and adds its parameters as plain
// fields, with a field table so that parameter names resolve to offsets:
//
//   struct Node_Blur : graph::Node { double radius = 0; graph::Integer passes = 0; };
//   FUMO_DERIVED_RECORD_FIELDS(Node_Blur, radius, passes)
//
// Its persistent name is the record's name in that table ("Node_Blur").

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "binser/binser.h"
#include "graph/automation.h"
#include "graph/curve_data.h"
#include "graph/common.h"
#include "graph/parameter_info.h"
#include "graph/pin.h"
#include "graph/signal/graph_signal.h"

namespace graph {

struct Node;
struct Registry;
struct Metadata_Handler;

// The procedures of a node type; each takes the node first. Registration fills every
// empty slot from the registry's defaults except `modulator_output`, `read_metadata` and
// `write_metadata`, which callers check for nullptr.
struct Node_Vtable {
    void (*init)(Node* node) = nullptr;     // after defaults and fixed pins, before `update`
    void (*delete_)(Node* node) = nullptr;  // first step of deletion
    void (*update)(Node* node) = nullptr;
    void (*update_from_time)(Node* node, double t) = nullptr;
    // Appends the entries of the named tab (parameter names, "#" entries) in display order.
    void (*get_parameters)(Node* node, std::string_view tab, std::vector<std::string>* res) = nullptr;
    void (*get_tabs)(Node* node, std::vector<std::string>* res) = nullptr;
    void (*read_data)(Node* node, binser::Reader* r, binser::Object obj) = nullptr;
    void (*write_data)(Node* node, binser::Writer* w) = nullptr;
    std::array<double, 3> (*modulator_output)(Node* node, double t) = nullptr;
    void (*add_transient_input_pins)(Node* node, Output_Pin* output_pin) = nullptr;
    void (*remove_transient_input_pins)(Node* node) = nullptr;
    void (*read_metadata)(Node* node, Metadata_Handler* handler) = nullptr;
    void (*write_metadata)(Node* node, Metadata_Handler* handler) = nullptr;
};

struct Node_Info_Base {
    Type_Id type = 0;  // set at registration
    std::string_view label{};  // "Simulation", "Mod: Combine"
    Node_Vtable vtable{};
    std::string_view description{};
    std::string_view known_issues{};
    std::unordered_map<std::string_view, int64_t> parameter_name_map{};  // filled at registration
    std::vector<std::string_view> tabs{};
    std::unordered_map<std::string_view, std::string_view> tab_descriptions{};
    int64_t max_instances = 0;  // enabled nodes of the type in the project; 0: no limit
    bool unique = false;        // belongs to one node, which frees it (allocated with new)
    bool toggleable = false;
    bool exporter = false;
    std::vector<std::string_view> import_file_ext{};  // lower case
    int64_t parameter_count = 0;  // set at registration
    Registry* registry = nullptr;  // set at registration
};

// The full description of a node type, built at start-up and completed by registration.
// Copies are ordinary deep copies.
struct Node_Info : Node_Info_Base {
    std::vector<Parameter_Info> parameters{};  // in parameter index order
    std::vector<Pin_Info_Base> input_pins{};   // the type's fixed pins, in order
    std::vector<Pin_Info_Base> output_pins{};
};

struct Node_Preset {
    std::string name{};
    uint64_t hash = 0;
};

// The common first part of every node record. Its per-parameter maps are keyed by
// parameter id.
struct Node {
    const Node_Vtable* vtable = nullptr;  // &info->vtable
    uint64_t id = 0;
    std::string label{};
    Node_Info* info = nullptr;
    std::vector<Input_Pin*> inputs{};  // owned, in display order
    std::vector<Output_Pin*> outputs{};  // owned
    std::unordered_map<int64_t, Input_Pin*> parameter_pins{};
    std::unordered_map<int64_t, Automation> parameter_automation{};
    std::unordered_map<int64_t, std::array<Min_Max_Float, 4>> parameter_randomization{};
    std::unordered_map<int64_t, std::array<Min_Max_Float, 4>> parameter_modulation_bounds{};
    std::unordered_map<int64_t, bool> parameter_favorites{};
    std::unordered_map<int64_t, std::string> parameter_label_overrides{};
    std::unordered_map<int64_t, Min_Max_Float> parameter_bounds_overrides{};
    std::array<double, 2> pos{};
    int32_t z_index = 0;
    double export_progress = 0;
    bool disabled = false;
    bool on = false;
    std::vector<Curve_Data> curve_datas{};
    Node_Preset node_preset{};
    // What stood in the way when the graph was last simulated (an emitter past the limit,
    // shapes nested too deep), for the graph's error list. Run-time state: never saved.
    std::vector<std::string> errors{};
};

inline bool node_enabled(const Node& node) { return !node.disabled && node.on; }

// A typed view of a node; a node of another type is a programming error that stops.
template <binser::Named_Record T>
T* node_as(Node* node);

struct Group {
    std::string comment{};
    std::array<double, 2> pos{};
    std::array<double, 2> size{};
    int64_t color_idx = 0;
};

struct Note {
    std::string text{};
    std::array<double, 2> pos{};
    std::array<double, 2> size{};
};

// What an editor selection holds.
using Entity_Ptr = std::variant<Node*, Group*, Note*>;

// Events of a context's `signal_ctx`; the data is the node.
inline constexpr int64_t event_node_added = 1;
inline constexpr int64_t event_node_removing = 2;

// One graph. It owns its nodes, groups and notes.
struct Context {
    uint64_t id = 0;
    std::vector<Node*> nodes{};  // in the order they were added
    std::vector<Group*> groups{};
    std::vector<Note*> notes{};
    uint64_t active_node_id = 0;
    int32_t top_z_index = 0;
    graph_signal::Context signal_ctx{};
    Registry* registry = nullptr;  // not owned
};

[[noreturn]] void fatal_wrong_node_type(const Node* node, std::string_view wanted);

template <binser::Named_Record T>
T* node_as(Node* node) {
    if (node == nullptr) return nullptr;
    if (node->info->type != type_id_of<T>) fatal_wrong_node_type(node, binser::record_name<T>);
    return static_cast<T*>(node);
}

}  // namespace graph
