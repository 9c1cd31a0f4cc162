// A graph with every node type and every kind of record goes through a container and back.

#include "fumorant2/serialize/tests/graph_fixture.h"
#include "fumorant2/serialize/tests/sample_container.h"

namespace {

using namespace serialize_test;

// Sorting the keys lets two maps compare equal whatever order they iterate in.
template <typename Map>
std::vector<int64_t> keys_of(const Map& map) {
    std::vector<int64_t> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Sizes are asserted first because the loop indexes b with the indices of a. Each key's position,
// value and handle type are compared, and for both of its tangents the mode and delta_time.
void expect_same_keys(const curve::Key_Array& a, const curve::Key_Array& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k]->position, b[k]->position);
        EXPECT_EQ(a[k]->value, b[k]->value);
        EXPECT_EQ(a[k]->handle_type, b[k]->handle_type);
        for (size_t t = 0; t < 2; ++t) {
            EXPECT_EQ(a[k]->tangents[t].mode, b[k]->tangents[t].mode);
            EXPECT_EQ(a[k]->tangents[t].delta_time, b[k]->tangents[t].delta_time);
        }
    }
}

// Key sets are asserted equal first, so b.at(id) cannot miss. For each id, only as many ranges as
// the parameter on node has components are compared. With four components, indices 0 to 3 are
// compared and any slots after them are ignored.
void expect_same_ranges(graph::Node* node, const std::unordered_map<int64_t, serialize::Parameter_Ranges>& a,
                        const std::unordered_map<int64_t, serialize::Parameter_Ranges>& b) {
    ASSERT_EQ(keys_of(a), keys_of(b));
    for (const auto& [id, ranges] : a) {
        const int64_t components = graph::parameter_component_count(*graph::resolve_parameter(node, id)->info);
        for (int64_t c = 0; c < components; ++c) EXPECT_EQ(ranges[size_t(c)], b.at(id)[size_t(c)]);
    }
}

// Values that a pin or an automation drives are written as what drives them, not as the
// live value.
void expect_same_values(graph::Node* a, graph::Node* b) {
    // Strings are compared by content because the bytes of a std::string object are not its text.
    // All other values are compared byte for byte over value_size bytes, so a NaN matches the same
    // NaN bit pattern, and 0 and -0 count as different.
    for (int64_t id = 0; id < a->info->parameter_count; ++id) {
        if (a->parameter_automation.contains(id) || a->parameter_pins.contains(id)) continue;
        const auto ra = graph::resolve_parameter(a, id);
        const auto rb = graph::resolve_parameter(b, id);
        if (ra->info->type == &graph::kind_string) {
            EXPECT_EQ(*static_cast<std::string*>(graph::parameter_value(*ra)),
                      *static_cast<std::string*>(graph::parameter_value(*rb)));
        } else {
            EXPECT_EQ(std::memcmp(graph::parameter_value(*ra), graph::parameter_value(*rb),
                                  graph::value_size(*ra->info->type)),
                      0)
                << a->info->label << " " << ra->info->name;
        }
    }
}

void expect_same_node(graph::Node* a, graph::Node* b) {
    // The trace tags every failure below with the node's type label.
    SCOPED_TRACE(std::string(a->info->label));
    EXPECT_EQ(a->info->type, b->info->type);
    EXPECT_EQ(a->id, b->id);
    EXPECT_EQ(a->label, b->label);
    EXPECT_EQ(a->pos, b->pos);
    EXPECT_EQ(a->disabled, b->disabled);
    EXPECT_EQ(a->on, b->on);
    // The asserts before the index loop and before at() stop the test instead of reading out of
    // range.
    ASSERT_EQ(a->curve_datas.size(), b->curve_datas.size());
    for (size_t i = 0; i < a->curve_datas.size(); ++i) expect_same_keys(a->curve_datas[i].keys, b->curve_datas[i].keys);
    EXPECT_EQ(keys_of(a->parameter_favorites), keys_of(b->parameter_favorites));
    EXPECT_EQ(a->parameter_label_overrides, b->parameter_label_overrides);
    EXPECT_EQ(a->parameter_bounds_overrides, b->parameter_bounds_overrides);
    expect_same_ranges(a, a->parameter_randomization, b->parameter_randomization);
    expect_same_ranges(a, a->parameter_modulation_bounds, b->parameter_modulation_bounds);
    EXPECT_EQ(keys_of(a->parameter_pins), keys_of(b->parameter_pins));
    ASSERT_EQ(keys_of(a->parameter_automation), keys_of(b->parameter_automation));
    for (const auto& [id, automation] : a->parameter_automation) {
        const graph::Automation& other = b->parameter_automation.at(id);
        EXPECT_EQ(automation.disabled, other.disabled);
        // Each automation has four lanes, and every one of them is compared.
        for (size_t lane = 0; lane < 4; ++lane) {
            expect_same_keys(automation.lanes[lane].keys, other.lanes[lane].keys);
            EXPECT_EQ(automation.lanes[lane].visible, other.lanes[lane].visible);
            EXPECT_EQ(automation.lanes[lane].loop_mode, other.lanes[lane].loop_mode);
        }
    }
    expect_same_values(a, b);
    ASSERT_EQ(a->outputs.size(), b->outputs.size());
    // For links, only the count on each output is compared, not where the links lead.
    for (size_t i = 0; i < a->outputs.size(); ++i)
        EXPECT_EQ(a->outputs[i]->raw_links.size(), b->outputs[i]->raw_links.size());
}

TEST(GraphRoundTrip, EveryNodeTypeComesBackWithIdenticalBytes) {
    test_nodes::Project project;
    // The graph holds every registered node type, two groups and two notes. The assertion on links
    // makes sure the round trip actually carries links.
    build_full_graph(project.ctx, project.registry);
    size_t links = 0;
    for (graph::Node* node : project.ctx->nodes)
        for (graph::Output_Pin* output : node->outputs) links += output->raw_links.size();
    ASSERT_GT(links, 1u);

    // Both string-cache settings must round trip.
    for (const bool skip_string_cache : {false, true}) {
        SCOPED_TRACE(skip_string_cache);
        const serialize::Bytes first = serialize::graph_context_to_bytes(project.ctx, skip_string_cache);
        ASSERT_FALSE(first.empty());
        Loaded loaded = load(first.span(), project.registry);
        ASSERT_EQ(loaded.error, serialize::Reader_Error::None);
        EXPECT_EQ(loaded.unknown_types, "");
        const serialize::Bytes second = serialize::graph_context_to_bytes(loaded.ctx.get(), skip_string_cache);
        // Writing the loaded graph again must give the same bytes as the first write. That holds
        // only if reading loses nothing the writer stores and writing is deterministic.
        EXPECT_EQ(to_vector(first), to_vector(second));

        graph::Context* a = project.ctx;
        graph::Context* b = loaded.ctx.get();
        ASSERT_EQ(a->nodes.size(), b->nodes.size());
        EXPECT_EQ(a->nodes.size(), project.registry.node_traits.size());
        for (size_t i = 0; i < a->nodes.size(); ++i) expect_same_node(a->nodes[i], b->nodes[i]);
        ASSERT_EQ(b->groups.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(a->groups[i]->comment, b->groups[i]->comment);
            EXPECT_EQ(a->groups[i]->pos, b->groups[i]->pos);
            EXPECT_EQ(a->groups[i]->size, b->groups[i]->size);
            EXPECT_EQ(a->groups[i]->color_idx, b->groups[i]->color_idx);
        }
        ASSERT_EQ(b->notes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(a->notes[i]->text, b->notes[i]->text);
            EXPECT_EQ(a->notes[i]->pos, b->notes[i]->pos);
            EXPECT_EQ(a->notes[i]->size, b->notes[i]->size);
        }
    }
}

TEST(GraphRoundTrip, EmptyGraphIsTheBareContainer) {
    test_nodes::Project project;
    const serialize::Bytes bytes = serialize::graph_context_to_bytes(project.ctx, false);
    const serialize::Bytes bare = serialize::write_in_two_passes(false, write_empty_graph);
    // The size is pinned, so any change to the layout of the empty container fails here.
    // write_empty_graph must produce the same bytes.
    EXPECT_EQ(bytes.size, 516u);
    EXPECT_EQ(to_vector(bytes), to_vector(bare));
    Loaded loaded = load(bytes.span(), project.registry);
    ASSERT_EQ(loaded.error, serialize::Reader_Error::None);
    EXPECT_TRUE(loaded.ctx->nodes.empty());
    EXPECT_TRUE(loaded.ctx->groups.empty());
    EXPECT_TRUE(loaded.ctx->notes.empty());
}

TEST(GraphRoundTrip, ReaderWithoutHeadGivesNoContext) {
    test_nodes::Project project;
    const serialize::Reader reader;
    // A default Reader holds no bytes, so reading the head fails with Short_Read and no context is
    // made.
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, project.registry, {0, 0}, nullptr);
    EXPECT_EQ(read.error, serialize::Reader_Error::Short_Read);
    EXPECT_EQ(read.ctx, nullptr);
}

}  // namespace
