// What the graph writer puts into the records for the cases that are easy to get wrong.

#include "fumorant2/serialize/tests/graph_fixture.h"
#include "fumorant2/serialize/value_codec.h"
#include "graph/node_combine.h"
#include "graph/node_oscillator.h"

namespace {

using namespace serialize_test;
using serialize::Value_Tag;

// Keeps the written bytes together with a reader set up over their span, so the records can be
// looked up by section.
struct Written {
    serialize::Bytes bytes;
    serialize::Reader reader;

    explicit Written(serialize::Bytes written) : bytes(std::move(written)) {
        EXPECT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    }

    // The record of the node's parameter with that name (node records count from 1).
    serialize::Parameter parameter(size_t node, std::string_view name) const {
        const auto nodes = serialize::section_records<serialize::Node>(reader);
        const auto params = serialize::section_records<serialize::Parameter>(reader);
        // The node record holds an array of indices into the parameter section. They are searched
        // in order, and the first parameter with that name is returned.
        const auto indices = serialize::read_array(reader, serialize::Array<uint32_t>{nodes[node].parameters});
        for (size_t i = 0; i < indices.size(); ++i)
            if (serialize::read_string(reader, params[indices[i]].name) == name) return params[indices[i]];
        // A missing name records a failure and returns a default record, so the remaining checks
        // still run.
        ADD_FAILURE() << "no parameter " << name;
        return {};
    }

    std::vector<std::string> metadata_keys(size_t node) const {
        std::vector<std::string> keys;
        // Keys are returned in the order they are stored, which the ordering test relies on.
        const auto entries = serialize::read_array(reader, serialize::section_records<serialize::Node>(reader)[node].metadata);
        for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(serialize::read_string(reader, entries[i].key));
        return keys;
    }
};

// memcpy reads the first eight payload bytes as a double without needing aligned storage.
double payload_f64(const serialize::Parameter_Value& value) {
    double d;
    std::memcpy(&d, value.payload.data(), sizeof d);
    return d;
}

TEST(GraphWriter, ParameterValuesByOverride) {
    test_nodes::Project project;
    auto* oscillator = project.add<graph::Node_Oscillator>();
    auto* linked = project.add<graph::Node_Combine>();
    auto* unlinked = project.add<graph::Node_Combine>();
    auto* automated = project.add<graph::Node_Combine>();
    const int64_t mix = project.id(linked, "mix");
    // Both combine nodes get the same value, so any difference between their records comes only
    // from the link.
    linked->mix = unlinked->mix = 25;
    graph::link_pin(oscillator->outputs[0], graph::add_parameter_pin(linked, mix));
    graph::add_parameter_pin(unlinked, mix);
    automated->mode = graph::Combine_Mode::Multiply;

    // A lane that starts above the range is written clamped to the upper bound, and the
    // live value stays as it was.
    automated->mix = 10;
    graph::add_parameter_automation(automated, mix);
    // Key at position 0 with value 1.5, then key at position 1 with value 0.5.
    add_key(automated->parameter_automation.at(mix).lanes[0].keys, 0, 1.5);
    add_key(automated->parameter_automation.at(mix).lanes[0].keys, 1, 0.5);

    const Written w(serialize::graph_context_to_bytes(project.ctx, false));
    struct Case {
        size_t node;
        serialize::Parameter_Override override;
        Value_Tag tag;
        // In records the oscillator is node 1, so the linked, unlinked and automated combine nodes
        // are 2, 3 and 4. A linked pin writes no value (tag None, payload read as 0). An unlinked
        // pin writes the live value 25.
        double value;
    } cases[] = {
        {2, serialize::Parameter_Override::Pin, Value_Tag::None, 0},
        {3, serialize::Parameter_Override::Pin, Value_Tag::Float, 25},
        {4, serialize::Parameter_Override::Automation, Value_Tag::Float, graph::get_parameter_bounds(automated, mix).max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const serialize::Parameter record = w.parameter(c.node, "mix");
        EXPECT_EQ(record.override, c.override);
        EXPECT_EQ(record.value.tag, c.tag);
        EXPECT_EQ(payload_f64(record.value), c.value);
    }
    EXPECT_EQ(automated->mix, 10);

    // Enumeration values are written as the name of the enumerator, stored as a string reference.
    const serialize::Parameter mode = w.parameter(4, "mode");
    EXPECT_EQ(mode.value.tag, Value_Tag::String);
    EXPECT_EQ(serialize::read_string(w.reader, serialize::payload_reference(mode.value)), "Multiply");
}

TEST(GraphWriter, OverridesComeOutInParameterOrder) {
    test_nodes::Project project;
    auto* node = project.add<graph::Node_Oscillator>();
    const int64_t count = node->info->parameter_count;
    // Overrides are added from the highest id down, so output in ascending order cannot simply
    // come from insertion order.
    for (int64_t id = count - 1; id >= 0; --id) {
        node->parameter_label_overrides[id] = "label " + std::to_string(id);
        node->parameter_bounds_overrides[id] = {double(-id), double(id + 1)};
    }
    const Written w(serialize::graph_context_to_bytes(project.ctx, false));

    // Metadata starts with the key version entry and one versioned key entry per curve. Only that
    // leading run is compared at the end.
    std::vector<std::string> expected_keys = {"curvedata_keys_version"};
    for (size_t i = 0; i < node->curve_datas.size(); ++i) expected_keys.push_back("curvedata_keys_ver_" + std::to_string(i));
    const std::vector<std::string> keys = w.metadata_keys(1);
    std::vector<std::string> labels;
    for (const std::string& key : keys)
        if (key.starts_with("plo.")) labels.push_back(key);
    std::vector<std::string> expected_labels;
    for (int64_t id = 0; id < count; ++id) expected_labels.push_back("plo." + std::to_string(id));
    EXPECT_EQ(labels, expected_labels);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + long(expected_keys.size())), expected_keys);

    const serialize::Node record = serialize::section_records<serialize::Node>(w.reader)[1];
    const auto bounds = serialize::read_array(w.reader, record.bounds_overrides);
    ASSERT_EQ(bounds.size(), size_t(count));
    // Bound i is {-i, i+1}. For example, id 0 is {0, 1}, so an upper bound of i+1 at position i
    // shows the ids come out ascending.
    for (size_t i = 0; i < bounds.size(); ++i) EXPECT_EQ(bounds[i].bounds[1], double(i + 1));
}

TEST(GraphWriter, CopiedSelectionLinksOutsideToNodeZeroAndShiftsByOrigin) {
    test_nodes::Project project;
    auto* source = project.add<graph::Node_Oscillator>();
    auto* target = project.add<graph::Node_Oscillator>();
    source->pos = {150, 80};
    graph::link_pin(source->outputs[0], graph::add_parameter_pin(target, project.id(target, "frequency")));
    // Only the source node is written, so the parameter pin it feeds on the target is outside the
    // selection.
    graph::Node* const selection[] = {source};
    const serialize::Bytes bytes = serialize::write_in_two_passes(
        false, [&](serialize::Writer& w) { serialize::write_node(w, project.registry, selection, {100, 50}); });
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    const auto links = serialize::section_records<serialize::Link>(reader);
    // The link section has two records, and the one at index 1 is the link. It runs from node 1 to
    // node 0, which stands for a node outside the selection.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].from_node, 1u);
    EXPECT_EQ(links[1].to_node, 0u);

    testsupport::Log_Capture log;
    // Loading with the same origin undoes the writer's shift, so the node comes back at {150, 80}.
    // The link to node 0 is dropped without any log line.
    Loaded pasted = load(bytes.span(), project.registry, {100, 50});
    EXPECT_TRUE(log.lines.empty()) << log.all();
    ASSERT_EQ(pasted.ctx->nodes.size(), 1u);
    EXPECT_EQ(pasted.ctx->nodes[0]->pos, source->pos);
    EXPECT_TRUE(pasted.ctx->nodes[0]->outputs[0]->raw_links.empty());
}

TEST(GraphWriter, EqualLabelsShareOneHeapStringWithTheCache) {
    test_nodes::Project project;
    project.add<graph::Node_Oscillator>()->label = "same";
    project.add<graph::Node_Oscillator>()->label = "same";
    for (const bool skip : {false, true}) {
        const Written w(serialize::graph_context_to_bytes(project.ctx, skip));
        // The String record sits 8 bytes into each "label" entry. With the cache both entries hold
        // the same String. With skip set they differ but still read back as "same".
        const size_t first = metadata_entry_offset(w.bytes.span(), 1, "label");
        const size_t second = metadata_entry_offset(w.bytes.span(), 2, "label");
        serialize::String a, b;
        std::memcpy(&a, w.bytes.data.get() + first + 8, sizeof a);
        std::memcpy(&b, w.bytes.data.get() + second + 8, sizeof b);
        EXPECT_EQ(a == b, !skip);
        EXPECT_EQ(serialize::read_string(w.reader, b), "same");
    }
}

}  // namespace
