/*
 * Writes a graph as container records. A node record lists parameter record indices predicted from
 * the next free index before those records exist, so it must be followed by exactly one parameter
 * record per parameter. Links are written only after every node in the list, through the
 * node-to-index map that fills as nodes are written. Positions are stored minus the origin.
 */
#include "fumorant2/serialize/graph_writer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/metadata_handler.h"
#include "fumorant2/serialize/notes_blob.h"
#include "fumorant2/serialize/ranges_blob.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/parameter.h"
#include "graph/pin.h"

namespace serialize {

namespace {

using Origin = std::array<double, 2>;

// What a node's metadata entries point at while they are written; a deque keeps earlier
// blobs in place as more are added.
struct Metadata_Storage {
    std::deque<std::vector<uint8_t>> blobs;

    // Returns a byte span over the stored copy that stays valid while the storage lives;
    // write_one_node keeps it alive until the entries are written.
    graph::Metadata_Bytes keep(std::vector<uint8_t> bytes) {
        blobs.push_back(std::move(bytes));
        return std::as_bytes(std::span(blobs.back()));
    }
};

// Keys in ascending order, so entries come out in the same order whatever the map's iteration
// order.
template <typename Map>
std::vector<int64_t> sorted_keys(const Map& map) {
    std::vector<int64_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Node metadata in a fixed order. A curve key version comes first, then one key blob per curve
// data (two curves give curvedata_keys_ver_0 and _1). Next come the type's own entries, label,
// position and flags, label overrides, and the two range blobs only when they are non-empty.
std::vector<graph::Metadata_Entry> node_metadata(Writer& writer, graph::Node* node, Origin origin,
                                                 Metadata_Storage& storage) {
    std::vector<graph::Metadata_Entry> entries;
    entries.reserve(8);
    entries.push_back({"curvedata_keys_version", int64_t(1)});
    for (size_t i = 0; i < node->curve_datas.size(); ++i)
        entries.push_back({fmt::format("curvedata_keys_ver_{}", i), storage.keep(key_images(node->curve_datas[i].keys))});
    if (node->vtable->write_metadata != nullptr) {
        graph::Metadata_Handler handler{&metadata_vtable, &entries, &writer};
        node->vtable->write_metadata(node, &handler);
    }
    entries.push_back({"label", node->label});
    entries.push_back({"comment", std::string()});
    entries.push_back({"pos", std::array<double, 3>{node->pos[0] - origin[0], node->pos[1] - origin[1], 0}});
    entries.push_back({"disabled", node->disabled});
    entries.push_back({"on", node->on});
    for (const int64_t index : sorted_keys(node->parameter_label_overrides))
        entries.push_back({fmt::format("plo.{}", index), node->parameter_label_overrides.at(index)});
    if (!node->parameter_randomization.empty())
        entries.push_back({"parameter_randomization", storage.keep(ranges_blob(node, node->parameter_randomization))});
    if (!node->parameter_modulation_bounds.empty())
        entries.push_back(
            {"parameter_modulation_bounds", storage.keep(ranges_blob(node, node->parameter_modulation_bounds))});
    return entries;
}

// Only parameters of the type have records, so overrides of other ids have nowhere to point.
std::vector<Bounds_Override> bounds_overrides(graph::Node* node, std::span<const Parameter_Index> parameters) {
    std::vector<Bounds_Override> records;
    for (const int64_t index : sorted_keys(node->parameter_bounds_overrides)) {
        if (index < 0 || size_t(index) >= parameters.size()) continue;
        const graph::Min_Max_Float bounds = node->parameter_bounds_overrides.at(index);
        // Parameter id i points at the i-th record written for the node: with first record 10, an
        // override of id 2 refers to record 12.
        records.push_back({parameters[size_t(index)], {bounds.min, bounds.max}});
    }
    return records;
}

// The value the automation gives at time 0. It applies the automation to the live parameter,
// writes that value, then copies the saved bytes back so the node is left as it was.
Parameter_Value automated_value(Writer& writer, graph::Node* node, int64_t index, const graph::Automation& automation) {
    const auto ref = graph::resolve_parameter(node, index);
    if (!ref) return {};
    // Drivable parameters are plain bytes, so the live value comes back exactly.
    std::array<uint8_t, 32> saved{};
    const size_t size = std::min(graph::value_size(*ref->info->type), saved.size());
    std::memcpy(saved.data(), graph::parameter_value(*ref), size);
    graph::apply_parameter_automation(node, index, automation, 0);
    const Parameter_Value value = write_parameter(writer, node, index);
    std::memcpy(graph::parameter_value(*ref), saved.data(), size);
    return value;
}

// The three entries read_automation looks for: disabled, visible_lanes and lane_loop_modes.
Array<Metadata_Entry> automation_metadata(Writer& writer, const graph::Automation& automation) {
    std::array<bool, 4> visible{};
    std::array<int64_t, 4> loop_modes{};
    for (size_t i = 0; i < 4; ++i) {
        visible[i] = automation.lanes[i].visible;
        loop_modes[i] = int64_t(automation.lanes[i].loop_mode);
    }
    const graph::Metadata_Entry entries[] = {
        {"disabled", automation.disabled}, {"visible_lanes", visible}, {"lane_loop_modes", loop_modes}};
    return write_metadata_entries(writer, entries);
}

// True only when the parameter has a pin and that pin has linked real pins.
bool pin_is_linked(graph::Node* node, int64_t index) {
    const auto pin = node->parameter_pins.find(index);
    return pin != node->parameter_pins.end() && !graph::linked_real_pins(pin->second).empty();
}

// Writes one parameter record, preceded by its automation record when automated; a parameter on a
// linked pin gets a default, empty value.
void write_parameter_record(Writer& writer, graph::Node* node, int64_t index, Node_Index node_index) {
    const graph::Parameter_Override kind = graph::get_parameter_override(node, index);
    Parameter_Value value;
    if (kind == graph::Parameter_Override::Automation) {
        const graph::Automation& automation = node->parameter_automation.at(index);
        Automation record;
        record.metadata = automation_metadata(writer, automation);
        for (size_t i = 0; i < 4; ++i) record.lanes[i].keys = write_key_array(writer, key_records(automation.lanes[i].keys));
        // The automation points at the parameter record about to be written, so no other parameter
        // record may be written between this call and the one below.
        record.parameter = next_record_index(writer, Section::Parameters);
        write_record(writer, record);
        value = automated_value(writer, node, index, automation);
    } else if (kind != graph::Parameter_Override::Pin || !pin_is_linked(node, index)) {
        value = write_parameter(writer, node, index);
    }
    const auto ref = graph::resolve_parameter(node, index);
    Parameter record;
    record.node = node_index;
    record.name = write_string(writer, ref ? ref->info->name : std::string_view{});
    record.value = value;
    record.override = Parameter_Override(kind);
    write_record(writer, record);
}

void write_one_node(Writer& writer, const graph::Registry& registry, graph::Node* node, Origin origin) {
    const int64_t count = node->info->parameter_count;
    // Parameter record indices are predicted before the node record: with next index 5 and three
    // parameters they are 5, 6 and 7. These match the records the final loop writes, one per
    // parameter.
    const uint32_t first_parameter = next_record_index(writer, Section::Parameters);
    std::vector<Parameter_Index> parameters(static_cast<size_t>(count));
    std::vector<Parameter_Index> favorites;
    for (int64_t i = 0; i < count; ++i) {
        parameters[size_t(i)] = first_parameter + uint32_t(i);
        // Favourites list record indices, not ids.
        if (node->parameter_favorites.contains(i)) favorites.push_back(parameters[size_t(i)]);
    }

    Node record;
    record.id = node->id;
    record.bounds_overrides = write_heap_array<Bounds_Override>(writer, bounds_overrides(node, parameters));
    const graph::Node_Traits* traits = graph::find_node_traits(registry, node->info->type);
    record.type = write_string(writer, traits ? std::string_view(traits->name) : std::string_view{});
    record.parameters = write_heap_array<Parameter_Index>(writer, parameters);
    record.favorites = write_heap_array<Parameter_Index>(writer, favorites);
    // Must outlive write_metadata_entries, which reads the blobs through the spans.
    Metadata_Storage storage;
    record.metadata = write_metadata_entries(writer, node_metadata(writer, node, origin, storage));
    const Node_Index index = write_record(writer, record);
    // Filled before any links are written, so write_links can find both ends.
    writer.node_indices[node] = index;

    // Written after the node record in id order, so each lands on its predicted index.
    for (int64_t i = 0; i < count; ++i) write_parameter_record(writer, node, i, index);
}

void write_links(Writer& writer, graph::Node* node) {
    const Node_Index from = writer.node_indices.at(node);
    for (graph::Output_Pin* output : node->outputs) {
        // One link record per raw link of each output; labels, not pin positions, identify both
        // ends.
        for (graph::Pin* linked : output->raw_links) {
            Link record;
            record.from_node = from;
            record.from_name = write_string(writer, output->info->label);
            record.to_name = write_string(writer, linked->info->label);
            const auto target = writer.node_indices.find(linked->parent);
            // The reader resolves index 0 to no node and drops the link.
            record.to_node = target == writer.node_indices.end() ? 0 : target->second;
            write_record(writer, record);
        }
    }
}

}  // namespace

Bytes graph_context_to_bytes(graph::Context* ctx, bool skip_string_cache) {
    return write_in_two_passes(skip_string_cache, [&](Writer& writer) { write_graph_context(writer, ctx); });
}

void write_graph_context(Writer& writer, graph::Context* ctx) {
    write_node(writer, *ctx->registry, ctx->nodes, {0, 0});
    write_groups(writer, std::vector<const graph::Group*>(ctx->groups.begin(), ctx->groups.end()), {0, 0});
    write_notes(writer, std::vector<const graph::Note*>(ctx->notes.begin(), ctx->notes.end()), {0, 0});
}

void write_node(Writer& writer, const graph::Registry& registry, std::span<graph::Node* const> nodes,
                std::array<double, 2> origin) {
    for (graph::Node* node : nodes) write_one_node(writer, registry, node, origin);
    // Links follow all node records so that every target inside the list already has an index.
    for (graph::Node* node : nodes) write_links(writer, node);
}

void write_groups(Writer& writer, std::span<const graph::Group* const> groups, std::array<double, 2> origin) {
    for (const graph::Group* group : groups) {
        Group record;
        record.comment = write_string(writer, group->comment);
        // Only the low 32 bits of the colour index are kept.
        record.color_idx = uint32_t(uint64_t(group->color_idx));
        record.pos = {group->pos[0] - origin[0], group->pos[1] - origin[1]};
        record.size = group->size;
        write_record(writer, record);
    }
}

void write_notes(Writer& writer, std::span<const graph::Note* const> notes, std::array<double, 2> origin) {
    const std::vector<uint8_t> blob = notes_blob(notes, origin);
    const Array<uint8_t> array = write_bytes(writer, blob);
    // Only the writing pass sets the head's notes field.
    if (is_writing(writer)) writer.header.notes = array;
}

Array<Key> write_key_array(Writer& writer, std::span<const Key> keys) { return write_record_array(writer, keys); }

Array<Metadata_Entry> write_metadata_entries(Writer& writer, std::span<const graph::Metadata_Entry> entries) {
    // The array is reserved up front, then each entry is filled in place after its key string and
    // value are written.
    const Array<Metadata_Entry> array = reserve_heap_array<Metadata_Entry>(writer, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Metadata_Entry record;
        record.key = write_string(writer, entries[i].key);
        record.value = write_value(writer, entries[i].value);
        set_heap_entry(writer, array, i, record);
    }
    return array;
}

}  // namespace serialize
