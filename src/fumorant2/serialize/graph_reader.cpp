/*
 * Rebuilds a graph from a container's records in a fixed order: all nodes, then their parameters,
 * automations, node updates, links, groups and notes, and finally clamping to bounds. Record index
 * 0 in each section means none, so the loops start at 1 and a reference of 0 resolves to nothing.
 * The Load record holds the reader, the new context, and tables indexed like the node and
 * parameter sections. Those tables turn stored record indices into live nodes and parameter ids.
 */
#include "fumorant2/serialize/graph_reader.h"

#include <fmt/format.h>
#include <string_view>
#include <vector>

#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/legacy_names.h"
#include "fumorant2/serialize/node_metadata_reader.h"
#include "fumorant2/serialize/notes_blob.h"
#include "fumorant2/serialize/parameter_reader.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "runtime/log.h"

namespace serialize {

namespace {

using Origin = std::array<double, 2>;

// What one parameter record resolved to: the id in the node's type, found only when its name
// matched.
struct Found_Parameter {
    int64_t id = 0;
    bool found = false;
};

// The working tables of one load, indexed like their sections.
struct Load {
    const Reader& reader;
    graph::Registry& registry;
    graph::Context* ctx;
    Origin origin;
    Records<Node> node_records;
    Records<Parameter> parameter_records;
    // The live node for each node record; nullptr at index 0 and for records whose type could not
    // be made.
    std::vector<graph::Node*> nodes;
    // Filled by read_parameter, so favourites, bounds overrides and automations can turn a record
    // index into a parameter id.
    std::vector<Found_Parameter> parameters;
    std::string unknown_types;
};

// Makes the live node for one record, or logs and returns nullptr for an empty or unknown type.
graph::Node* create_node(Load& load, size_t index) {
    const Node record = load.node_records[index];
    const std::string_view stored = read_string(load.reader, record.type);
    if (stored.empty()) {
        runtime::log_debug("Unknown_Type: Node Index {}", index);
        return nullptr;
    }
    const std::string_view name = current_node_type_name(stored);
    const auto type = graph::find_node_type_by_name(load.registry, name);
    graph::Node* node = type ? graph::new_node(&load.registry, *type) : nullptr;
    if (node == nullptr) {
        runtime::log_debug("Unknown_Type: Node Index {} {}", index, name);
        // Prepending keeps the newest unknown type first: with types A then B, B's line comes
        // before A's.
        load.unknown_types = fmt::format("Tried to load node of unknown type: {}\n{}", name, load.unknown_types);
        return nullptr;
    }
    graph::add_node_without_selecting(load.ctx, node);
    node->id = record.id;
    read_node_metadata(load.reader, node, record.metadata);
    graph::disable_over_instance_limit(load.ctx, node);
    // The writer stores positions minus the origin, so the origin is added back after the metadata
    // has been applied.
    node->pos[0] += load.origin[0];
    node->pos[1] += load.origin[1];
    return node;
}

// Whether the parameter may take the override a file gives it.
bool override_fits(graph::Node* node, int64_t id, Parameter_Override kind) {
    // An override of None always fits; any other kind needs a drivable parameter, and a refusal is
    // logged with the node's label.
    if (kind == Parameter_Override::None || graph::is_parameter_drivable(node, id)) return true;
    runtime::log_error("serialization: override {} refused for parameter {} of a \"{}\" node",
                       binser::enum_name(kind), id, node->info->label);
    return false;
}

// Resolves one parameter record of the node to a parameter id, adds a pin when asked, and stores
// the value.
void read_parameter(Load& load, graph::Node* node, size_t node_index, Parameter_Index p) {
    const Parameter record = load.parameter_records[p];
    const std::string_view stored = read_string(load.reader, record.name);
    // A record that belongs to another node is ignored, so one node's list cannot reach another
    // node's parameters.
    if (record.node != node_index) {
        runtime::log_error("serialization: unable to match parameter to node {}", stored);
        return;
    }
    const std::string name = current_parameter_name(node->info->type, stored);
    const auto it = node->info->parameter_name_map.find(name);
    if (it == node->info->parameter_name_map.end()) {
        runtime::log_error("serialization: unable to find parameter {}", stored);
        return;
    }
    const int64_t id = it->second;
    load.parameters[p] = {id, true};
    // Only Pin overrides are applied here; automations come from their own section, and other
    // kinds leave the parameter as it is.
    if (record.override == Parameter_Override::Pin && override_fits(node, id, record.override))
        graph::add_parameter_pin(node, id);
    store_parameter_value(load.reader, node, id, record.value);
}

// The resolved parameter for a record index, or nullptr for 0, an index past the table, or an
// unmatched name.
const Found_Parameter* found_parameter(const Load& load, Parameter_Index p) {
    if (p == 0 || p >= load.parameters.size() || !load.parameters[p].found) return nullptr;
    return &load.parameters[p];
}

// Applies the node's parameter records, then its favourites, then its bounds overrides; the last
// two use only records that resolved.
void read_parameters(Load& load, size_t node_index) {
    graph::Node* node = load.nodes[node_index];
    const Node record = load.node_records[node_index];
    const Records<uint32_t> indices = read_array(load.reader, Array<uint32_t>{record.parameters});
    for (size_t i = 0; i < indices.size(); ++i)
        if (const Parameter_Index p = indices[i]; p != 0 && p < load.parameters.size())
            read_parameter(load, node, node_index, p);

    // Cleared first, so the file's favourites replace those the node starts with.
    node->parameter_favorites.clear();
    const Records<uint32_t> favorites = read_array(load.reader, Array<uint32_t>{record.favorites});
    for (size_t i = 0; i < favorites.size(); ++i)
        if (const Found_Parameter* found = found_parameter(load, favorites[i]))
            node->parameter_favorites[found->id] = true;

    node->parameter_bounds_overrides.clear();
    const Records<Bounds_Override> bounds = read_array(load.reader, record.bounds_overrides);
    for (size_t i = 0; i < bounds.size(); ++i) {
        const Bounds_Override entry = bounds[i];
        if (const Found_Parameter* found = found_parameter(load, entry.parameter))
            graph::set_parameter_bounds(node, found->id, graph::Min_Max_Float{entry.bounds[0], entry.bounds[1]}, false);
    }
}

// Metadata sets the disabled flag, lane visibility and loop modes; each lane's keys are then
// converted one by one.
graph::Automation read_automation(const Load& load, const Automation& record) {
    graph::Automation automation;
    const Records<Metadata_Entry> entries = read_array(load.reader, record.metadata);
    // These stay all false and zero when the metadata lacks the keys; unknown keys are ignored.
    std::array<bool, 4> visible{};
    std::array<int64_t, 4> loop_modes{};
    for (size_t i = 0; i < entries.size(); ++i) {
        const Metadata_Entry entry = entries[i];
        const std::string_view key = read_string(load.reader, entry.key);
        const graph::Metadata_Entry_Value value = read_value(load.reader, entry.value);
        if (key == "disabled") automation.disabled = value_or_zero<bool>(value);
        else if (key == "visible_lanes") visible = value_or_zero<std::array<bool, 4>>(value);
        else if (key == "lane_loop_modes") loop_modes = value_or_zero<std::array<int64_t, 4>>(value);
    }
    for (size_t lane = 0; lane < 4; ++lane) {
        const Records<Key> keys = read_array(load.reader, record.lanes[lane].keys);
        for (size_t k = 0; k < keys.size(); ++k)
            automation.lanes[lane].keys.push_back(std::make_unique<curve::Key>(convert_key(keys[k])));
        automation.lanes[lane].visible = visible[lane];
        // The range check guards the cast: a stored 300 would truncate to 44, so it is refused.
        // Values that name no member also become None.
        const auto mode = curve::Key_Loop_Mode(uint8_t(loop_modes[lane]));
        const bool known = loop_modes[lane] >= 0 && loop_modes[lane] <= 255 && !binser::enum_name(mode).empty();
        automation.lanes[lane].loop_mode = known ? mode : curve::Key_Loop_Mode::None;
    }
    return automation;
}

void read_automations(Load& load) {
    const Records<Automation> records = section_records<Automation>(load.reader);
    for (size_t i = 1; i < records.size(); ++i) {
        const Automation record = records[i];
        if (record.parameter == 0 || record.parameter >= load.parameter_records.size()) continue;
        const Node_Index node_index = load.parameter_records[record.parameter].node;
        graph::Node* node = node_index < load.nodes.size() ? load.nodes[node_index] : nullptr;
        if (node == nullptr) {
            runtime::log_error("serialization: missing node");
            continue;
        }
        const Found_Parameter* found = found_parameter(load, record.parameter);
        // An automation on an unresolved or non-drivable parameter is dropped; an accepted one
        // replaces any automation already on that id.
        if (found == nullptr || !override_fits(node, found->id, Parameter_Override::Automation)) continue;
        node->parameter_automation[found->id] = read_automation(load, record);
    }
}

// Returns the first pin with the label, so when labels repeat only the first can be linked.
template <typename Pin>
Pin* find_pin(const std::vector<Pin*>& pins, std::string_view label) {
    for (Pin* pin : pins)
        if (pin->info->label == label) return pin;
    return nullptr;
}

void read_links(Load& load) {
    const Records<Link> records = section_records<Link>(load.reader);
    for (size_t i = 1; i < records.size(); ++i) {
        const Link record = records[i];
        // A target of 0, as written for a link leaving a copied selection, lands on load.nodes[0],
        // which stays nullptr, so the check below skips it.
        if (record.from_node >= load.nodes.size() || record.to_node >= load.nodes.size()) continue;
        graph::Node* from = load.nodes[record.from_node];
        graph::Node* to = load.nodes[record.to_node];
        if (from == nullptr || to == nullptr) continue;
        graph::Output_Pin* output = find_pin(from->outputs, read_string(load.reader, record.from_name));
        graph::Input_Pin* input = find_pin(to->inputs, read_string(load.reader, record.to_name));
        if (output != nullptr && input != nullptr) graph::link_pin_if_valid(output, input);
    }
}

void read_groups(Load& load) {
    const Records<Group> records = section_records<Group>(load.reader);
    for (size_t i = 1; i < records.size(); ++i) {
        const Group record = records[i];
        auto* group = new graph::Group{};
        group->comment = read_string(load.reader, record.comment);
        group->pos = {record.pos[0] + load.origin[0], record.pos[1] + load.origin[1]};
        group->size = record.size;
        group->color_idx = record.color_idx;
        load.ctx->groups.push_back(group);
    }
}

void read_notes(Load& load) {
    const std::span<const uint8_t> blob = read_bytes(load.reader, load.reader.header.notes);
    if (blob.empty()) return;
    for (graph::Note* note : load_notes(blob)) {
        note->pos[0] += load.origin[0];
        note->pos[1] += load.origin[1];
        load.ctx->notes.push_back(note);
    }
}

}  // namespace

Graph_Read reader_to_graph_context(const Reader& reader, graph::Registry& registry, std::array<double, 2> origin,
                                   std::string* unknown_types) {
    if (reader.header.header_size == 0) return {nullptr, Reader_Error::Short_Read};
    Load load{reader,
              registry,
              graph::new_context(&registry),
              origin,
              section_records<Node>(reader),
              section_records<Parameter>(reader),
              {},
              {},
              {}};
    load.nodes.assign(load.node_records.size(), nullptr);
    load.parameters.assign(load.parameter_records.size(), {});

    // Every node exists before parameters are read, and automations follow the full parameter pass
    // because they resolve through parameter records.
    for (size_t i = 1; i < load.nodes.size(); ++i) load.nodes[i] = create_node(load, i);
    for (size_t i = 1; i < load.nodes.size(); ++i)
        if (load.nodes[i] != nullptr) read_parameters(load, i);
    read_automations(load);
    // Each node is updated before links are made, and links then look pins up by label on the
    // updated nodes.
    for (graph::Node* node : load.nodes)
        if (node != nullptr) node->vtable->update(node);
    read_links(load);
    read_groups(load);
    read_notes(load);
    for (graph::Node* node : load.nodes)
        if (node != nullptr) clamp_parameters_to_bounds(node);
    // The budget is checked only after every step. On failure the whole new context is deleted and
    // no unknown-type text is reported.
    if (const Reader_Error error = check_read_budget(reader); error != Reader_Error::None) {
        graph::delete_context(load.ctx, true);
        return {nullptr, error};
    }
    if (unknown_types != nullptr) *unknown_types = load.unknown_types;
    return {load.ctx, Reader_Error::None};
}

}  // namespace serialize
