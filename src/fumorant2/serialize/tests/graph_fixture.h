#pragma once
// Graph containers for the reader and writer tests: a registry with every node type, a
// graph that uses every kind of record, loading with its log, and patching written bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/ranges_blob.h"
#include "fumorant2/serialize/reader.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "testsupport/log_capture.h"

namespace serialize_test {

struct Context_Deleter {
    void operator()(graph::Context* ctx) const { graph::delete_context(ctx, true); }
};
using Context_Ptr = std::unique_ptr<graph::Context, Context_Deleter>;

struct Loaded {
    Context_Ptr ctx;
    std::string unknown_types;
    serialize::Reader_Error error = serialize::Reader_Error::None;
};

inline Loaded load(std::span<const uint8_t> bytes, graph::Registry& registry, std::array<double, 2> origin = {0, 0}) {
    serialize::Reader reader;
    Loaded loaded;
    loaded.error = serialize::reader_init_from_bytes(reader, bytes);
    if (loaded.error != serialize::Reader_Error::None) return loaded;
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, registry, origin, &loaded.unknown_types);
    loaded.ctx.reset(read.ctx);
    loaded.error = read.error;
    return loaded;
}

inline std::vector<uint8_t> to_vector(const serialize::Bytes& bytes) {
    return {bytes.data.get(), bytes.data.get() + bytes.size};
}

inline int64_t parameter_id(const graph::Node* node, std::string_view name) {
    const auto it = node->info->parameter_name_map.find(name);
    return it == node->info->parameter_name_map.end() ? -1 : it->second;
}

// The numeric parameters of the node that can take drivers. A pin on a hidden state
// parameter (an enumeration the node keeps for itself) would change what the node's
// update does after loading, so the drivers stay on numbers.
inline std::vector<int64_t> drivable_parameters(graph::Node* node) {
    std::vector<int64_t> ids;
    for (int64_t id = 0; id < node->info->parameter_count; ++id)
        if (graph::is_parameter_drivable(node, id) && graph::is_parameter_numeric(node, id)) ids.push_back(id);
    return ids;
}

// A spot light's remembered direction definition is a plain field that its metadata hook
// sets before the reader stores the parameters, so a spot light loaded in Positions mode
// rebuilds its target on the first update. Left as the default here until the node keeps
// it as a hidden parameter like the directional light does.
inline bool keeps_enum_default(const graph::Node* node, std::string_view name) {
    return node->info->type == graph::type_id_from_name("Node_Light_Spot") && name == "light_dir_definition";
}

// Moves every parameter away from its default, within its bounds.
inline void change_parameters(graph::Node* node) {
    for (int64_t id = 0; id < node->info->parameter_count; ++id) {
        const auto ref = graph::resolve_parameter(node, id);
        const graph::Value_Kind& kind = *ref->info->type;
        void* value = graph::parameter_value(*ref);
        if (graph::is_numeric_kind(kind)) {
            const double positions[] = {0.3, 0.6, 0.2, 0.8};
            graph::set_components_from_normalized_f64(node, id, positions);
        } else if (graph::is_bool_kind(kind)) {
            auto* bools = static_cast<bool*>(value);
            for (int64_t c = 0; c < kind.base->components; ++c) bools[c] = !bools[c];
        } else if (graph::is_enum_kind(kind) && !keeps_enum_default(node, ref->info->name)) {
            graph::set_parameter_enum_value(node, id, kind.storage().members.back().value);
        } else if (&kind == &graph::kind_string) {
            *static_cast<std::string*>(value) = "text " + std::to_string(id);
        }
    }
}

inline curve::Key* add_key(curve::Key_Array& keys, double position, double value) {
    return curve::add_key_to_array(keys, position, value, false);
}

// Every registered type once, in name order, with every kind of driver and override, links
// from a modulator to parameter pins, groups and notes.
inline void build_full_graph(graph::Context* ctx, graph::Registry& registry) {
    std::vector<std::string> names;
    for (const auto& [name, type] : registry.node_string_type_map) names.push_back(name);
    std::sort(names.begin(), names.end());
    graph::Node* oscillator = nullptr;
    for (size_t n = 0; n < names.size(); ++n) {
        graph::Node* node = graph::new_node(&registry, registry.node_string_type_map.at(names[n]));
        graph::add_node_without_selecting(ctx, node);
        node->label = n % 3 == 0 ? "shared label" : names[n];
        node->pos = {double(n) * 120 + 1, double(n % 5) * 40.5 - 81};
        node->disabled = n % 4 == 1;
        change_parameters(node);
        if (names[n] == "Node_Oscillator") oscillator = node;
        for (graph::Curve_Data& curve : node->curve_datas) add_key(curve.keys, 0.5, 0.25);
        if (node->info->parameter_count == 0) continue;
        node->parameter_favorites[0] = true;
        node->parameter_label_overrides[node->info->parameter_count - 1] = "last";
        node->parameter_label_overrides[0] = "first";
        const std::vector<int64_t> drivable = drivable_parameters(node);
        if (drivable.empty()) continue;
        const int64_t d = drivable[0];
        node->parameter_favorites[d] = false;
        const graph::Min_Max_Float b = graph::get_parameter_bounds(node, d);
        graph::set_parameter_bounds(node, d, graph::Min_Max_Float{b.min - 1, b.max + 1}, false);
        graph::add_parameter_automation(node, d);
        graph::Automation& automation = node->parameter_automation.at(d);
        add_key(automation.lanes[0].keys, 0, 0.25);
        add_key(automation.lanes[0].keys, 2, 0.75);
        automation.lanes[0].visible = true;
        automation.lanes[1].loop_mode = curve::Key_Loop_Mode::Ping_Pong;
        if (drivable.size() < 2) continue;
        graph::add_parameter_randomization(node, drivable[1]);
        node->parameter_randomization.at(drivable[1])[0] = {0.1, 0.9};
        graph::set_component_modulation_bounds(node, drivable[1], 0, {0.2, 0.4});
        if (drivable.size() > 2) graph::add_parameter_pin(node, drivable[2]);
    }
    ASSERT_NE(oscillator, nullptr);
    for (graph::Node* node : ctx->nodes) {
        if (node == oscillator) continue;
        for (const auto& [id, pin] : node->parameter_pins) graph::link_pin_if_valid(oscillator->outputs[0], pin);
    }
    for (graph::Node* node : ctx->nodes) node->vtable->update(node);
    ctx->groups.push_back(new graph::Group{"Sources", {-10, 20}, {400, 200}, 3});
    ctx->groups.push_back(new graph::Group{"", {5, 5}, {120, 80}, 0});
    ctx->notes.push_back(new graph::Note{"first note", {30, 40}, {200, 200}});
    ctx->notes.push_back(new graph::Note{"second", {-3, 7.5}, {60, 60}});
}

// Overwrites bytes of a written container and switches its checksum off.
template <typename T>
void patch(std::vector<uint8_t>& bytes, size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    constexpr uint32_t unchecked = 0;
    std::memcpy(bytes.data() + 24, &unchecked, sizeof unchecked);
}

// The byte offset of the parameter record with that name, and of the metadata entry with
// that key of node record `node`.
inline size_t parameter_record_offset(std::span<const uint8_t> bytes, std::string_view name) {
    serialize::Reader reader;
    EXPECT_EQ(serialize::reader_init_from_bytes(reader, bytes), serialize::Reader_Error::None);
    const auto records = serialize::section_records<serialize::Parameter>(reader);
    for (size_t i = 1; i < records.size(); ++i)
        if (serialize::read_string(reader, records[i].name) == name)
            return reader.header.parameters.offset + i * serialize::Layout<serialize::Parameter>::size;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

inline size_t metadata_entry_offset(std::span<const uint8_t> bytes, size_t node, std::string_view key) {
    serialize::Reader reader;
    EXPECT_EQ(serialize::reader_init_from_bytes(reader, bytes), serialize::Reader_Error::None);
    const serialize::Node record = serialize::section_records<serialize::Node>(reader)[node];
    const auto entries = serialize::read_array(reader, record.metadata);
    for (size_t i = 0; i < entries.size(); ++i)
        if (serialize::read_string(reader, entries[i].key) == key)
            return record.metadata.offset + i * serialize::Layout<serialize::Metadata_Entry>::size;
    ADD_FAILURE() << "no metadata entry " << key;
    return 0;
}

}  // namespace serialize_test
