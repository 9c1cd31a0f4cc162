#pragma once
// Container contents used by several tests: what an empty graph writes, and a small
// container with records in every section the graph uses, heap arrays of each alignment
// and shared strings. Each procedure is one pass; run it through write_in_two_passes.

#include <array>
#include <vector>

#include "fumorant2/serialize/writer.h"

namespace serialize_test {

using namespace serialize;

// An empty graph: no records, only the notes blob of no notes (array marker, end marker).
inline void write_empty_graph(Writer& w) {
    constexpr std::array<uint8_t, 2> no_notes = {16, 18};
    w.header.notes = write_bytes(w, no_notes);
}

struct Sample {
    Node node;
    Parameter parameter;
    std::vector<Key> keys;
    Automation automation;
    Link link;
    Group group;
    std::vector<Metadata_Entry> metadata;
    std::vector<Bounds_Override> bounds;
    std::vector<Parameter_Index> favorites;
};

inline Key sample_key(double time, double value) {
    Key key;
    key.handle_type = 2;
    key.tangents[0] = {3, -0.25, 0.5};
    key.tangents[1] = {1, 0.25, -0.5};
    key.value = value;
    key.time = time;
    return key;
}

// Writes one node with a parameter, an automation of two keys, a link to itself, a group
// and notes; `sample` receives the records as written (references filled in the writing
// pass).
inline void write_sample(Writer& w, Sample& sample) {
    sample = {};
    Node& node = sample.node;
    node.id = 0x1122334455667788u;
    node.type = write_string(w, "Node_Noise");
    const Parameter_Index parameter_index = next_record_index(w, Section::Parameters);
    const std::array<Parameter_Index, 1> parameters = {parameter_index};
    node.parameters = write_heap_array<Parameter_Index>(w, parameters);
    sample.favorites = {parameter_index};
    node.favorites = write_heap_array<Parameter_Index>(w, sample.favorites);
    sample.bounds = {{parameter_index, {-1.5, 2.5}}};
    node.bounds_overrides = write_heap_array<Bounds_Override>(w, sample.bounds);

    node.metadata = reserve_heap_array<Metadata_Entry>(w, 2);
    sample.metadata.resize(2);
    sample.metadata[0].key = write_string(w, "label");
    sample.metadata[0].value.tag = Value_Tag::String;
    const String label = write_string(w, "Noise");  // also the parameter's name: one heap copy
    std::memcpy(sample.metadata[0].value.payload.data(), &label, sizeof label);
    sample.metadata[1].key = write_string(w, "curvedata_keys_ver_0");
    sample.metadata[1].value.tag = Value_Tag::Bytes;
    constexpr std::array<uint8_t, 3> raw = {7, 8, 9};
    const Array<uint8_t> bytes = write_bytes(w, raw);
    std::memcpy(sample.metadata[1].value.payload.data(), &bytes, sizeof bytes);
    for (size_t i = 0; i < sample.metadata.size(); ++i) set_heap_entry(w, node.metadata, i, sample.metadata[i]);
    const Node_Index node_index = write_record(w, node);

    sample.keys = {sample_key(0, 0.25), sample_key(1, 0.75)};
    sample.automation.parameter = parameter_index;
    sample.automation.lanes[0].keys = write_record_array<Key>(w, sample.keys);
    sample.automation.lanes[1].keys = write_record_array<Key>(w, {});
    write_record(w, sample.automation);

    Parameter& parameter = sample.parameter;
    parameter.node = node_index;
    parameter.value.tag = Value_Tag::Float;
    const double value = 0.5;
    std::memcpy(parameter.value.payload.data(), &value, sizeof value);
    parameter.override = Parameter_Override::Automation;
    parameter.name = write_string(w, "Noise");
    write_record(w, parameter);

    sample.link = {node_index, write_string(w, "out"), node_index, write_string(w, "in"), {}};
    write_record(w, sample.link);

    sample.group.comment = write_string(w, "");
    sample.group.color_idx = 3;
    sample.group.pos = {10, 20};
    sample.group.size = {400, 200};
    write_record(w, sample.group);

    constexpr std::array<uint8_t, 4> notes = {16, 17, 18, 18};
    w.header.notes = write_bytes(w, notes);
    w.header.tags = write_string(w, "fire smoke");
}

}  // namespace serialize_test
