// Node metadata as older files and damaged files hold it.

#include <cmath>
#include <functional>

#include "binser/binser.h"
#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/tests/graph_fixture.h"
#include "fumorant2/serialize/tests/stored_graph.h"

namespace {

using namespace serialize_test;

// These views hand byte vectors and double vectors to metadata as raw bytes.
graph::Metadata_Bytes bytes_of(const std::vector<uint8_t>& bytes) { return std::as_bytes(std::span(bytes)); }
graph::Metadata_Bytes bytes_of(const std::vector<double>& values) { return std::as_bytes(std::span(values)); }

// Two encoded keys, at 0.25 with value 1 and at 0.75 with value 2, padded with zero bytes to 150.
// The load is still expected to yield exactly these two keys.
std::vector<uint8_t> two_key_images_and_a_rest() {
    curve::Key_Array keys;
    add_key(keys, 0.25, 1);
    add_key(keys, 0.75, 2);
    std::vector<uint8_t> bytes = serialize::key_images(keys);
    bytes.resize(150);
    return bytes;
}

// One object for the parameter with six ranges.
std::vector<uint8_t> six_ranges_blob(std::string_view name) {
    // This builds an array holding one object: the parameter name and six ranges {i, i+0.5} for i
    // from 0 to 5. The three End markers close the ranges array, the object and the outer array,
    // in that order.
    binser::Writer w = binser::make_writer();
    binser::write_marker(w, binser::Value_Tag::Array);
    binser::write_marker(w, binser::Value_Tag::Object);
    binser::write(w, std::string_view("name"));
    binser::write(w, name);
    binser::write(w, std::string_view("ranges"));
    binser::write_marker(w, binser::Value_Tag::Array);
    for (int i = 0; i < 6; ++i) binser::write(w, binser::Float2{double(i), double(i) + 0.5});
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write_marker(w, binser::Value_Tag::End);
    binser::write_marker(w, binser::Value_Tag::End);
    std::vector<uint8_t> blob = std::move(w.data);
    binser::destroy_writer(w);
    return blob;
}

size_t preset_key_count(test_nodes::Project& project, size_t curve) {
    // The key count of a new Volume node's curve is what a load must keep when metadata does not
    // replace it.
    return project.add<nodes::Node_Volume>()->curve_datas[curve].keys.size();
}

TEST(NodeMetadata, CurveKeysInBothLayouts) {
    test_nodes::Project project;
    const std::vector<uint8_t> images = two_key_images_and_a_rest();
    const std::vector<double> five = {0, 0.25, 0.5, 0.75, 1}, three = {0.1, 0.2, 0.3}, two = {0.4, 0.6};
    const size_t preset = preset_key_count(project, 1);
    ASSERT_GT(preset, 0u);
    using Check = std::function<void(graph::Node*)>;
    struct Case {
        std::string_view name;
        std::vector<graph::Metadata_Entry> metadata;
        Check check;
    } cases[] = {
        {"images",
         {{"curvedata_keys_version", int64_t(1)}, {"curvedata_keys_ver_0", bytes_of(images)}},
         [&](graph::Node* node) {
             ASSERT_EQ(node->curve_datas[0].keys.size(), 2u);
             EXPECT_EQ(node->curve_datas[0].keys[1]->position, 0.75);
             EXPECT_EQ(node->curve_datas[0].keys[1]->value, 2);
             // Only curve 0 has images, so curve 1 keeps the keys a new node has.
             EXPECT_EQ(node->curve_datas[1].keys.size(), preset);
         }},
        {"version without images keeps the keys",
         {{"curvedata_keys_version", int64_t(1)}, {"curvedata_keys_ver_1", int64_t(5)}},
         [&](graph::Node* node) { EXPECT_EQ(node->curve_datas[1].keys.size(), preset); }},
        {"malformed version keeps the keys",
         {{"curvedata_keys_version", 1.0}, {"curvedata_keys_ver_1", bytes_of(images)}},
         [&](graph::Node* node) { EXPECT_EQ(node->curve_datas[1].keys.size(), preset); }},
        {"older layout",
         {{"curvedata_key_positions_0", bytes_of(five)},
          {"curvedata_key_values_0", bytes_of(three)},
          {"curve_data_interpolation_0", int64_t(1)},
          {"curvedata_key_positions_1", bytes_of(two)},
          {"curvedata_key_values_1", bytes_of(two)}},
         [&](graph::Node* node) {
             ASSERT_EQ(node->curve_datas[0].keys.size(), 3u);
             EXPECT_EQ(node->curve_datas[0].keys[2]->value, 0.3);
             EXPECT_EQ(node->curve_datas[0].keys[0]->tangents[1].mode, curve::Tangent_Mode::Linear);
             ASSERT_EQ(node->curve_datas[1].keys.size(), 2u);
             EXPECT_EQ(node->curve_datas[1].keys[0]->tangents[0].mode, curve::Tangent_Mode::Constant);
             EXPECT_TRUE(node->curve_datas[2].keys.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a separate graph with the one project.
        const Loaded loaded = load_stored(project, {{"Node_Volume", c.metadata, {}}});
        c.check(loaded.ctx->nodes.at(0));
    }
}

TEST(NodeMetadata, BuiltInEntries) {
    test_nodes::Project project;
    const graph::Node_Info& info = *project.registry.node_traits.at(graph::type_id_from_name("Node_Volume")).info;
    const std::string_view first = info.parameters[0].name;
    const std::vector<uint8_t> six = six_ranges_blob(first);
    const std::vector<uint8_t> garbage = {16, 17, 5, 1, 2};
    testsupport::Log_Capture log;
    // The first node has visibility off, a label that is not a string, and label overrides under a
    // good id, a non-numeric id, a negative id, an id past the parameter count and a non-string
    // value. It also has a two-component "pos", six ranges for the first parameter, and modulation
    // bounds given as a single number. The second node has a "pos" with a huge third component and
    // bytes that are not a ranges list.
    const Loaded loaded = load_stored(project, {{"Node_Volume",
                                                 {{"visible", false},
                                                  {"label", int64_t(4)},
                                                  {"plo.7", std::string("seven")},
                                                  {"plo.x", std::string("x")},
                                                  {"plo.-1", std::string("minus")},
                                                  {"plo.99999", std::string("beyond")},
                                                  {"plo.3", 1.0},
                                                  {"pos", std::array<double, 2>{5, 6}},
                                                  {"disabled", true},
                                                  {"parameter_randomization", bytes_of(six)},
                                                  {"parameter_modulation_bounds", 2.0}},
                                                 {}},
                                                {"Node_Volume",
                                                 {{"pos", std::array<double, 3>{7, 8, 1e300}},
                                                  {"parameter_modulation_bounds", bytes_of(garbage)}},
                                                 {}}});
    ASSERT_EQ(loaded.ctx->nodes.size(), 2u);
    graph::Node* node = loaded.ctx->nodes[0];
    EXPECT_FALSE(node->on);
    EXPECT_TRUE(node->disabled);
    // A label that is not a string leaves the label empty. A "pos" with two components is ignored,
    // so the position stays {0, 0}.
    EXPECT_EQ(node->label, "");
    EXPECT_EQ(node->pos, (std::array<double, 2>{0, 0}));
    const std::unordered_map<int64_t, std::string> labels = {{7, "seven"}, {3, ""}};
    // Ids 7 and 3 are kept and the other three label overrides are dropped. Id 3 gets an empty
    // label because its value is not a string.
    EXPECT_EQ(node->parameter_label_overrides, labels);
    const auto ranges = node->parameter_randomization.at(0);
    // The first parameter has id 0, and only the first four of its ranges are checked.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ranges[i], (graph::Min_Max_Float{double(i), double(i) + 0.5}));
    EXPECT_TRUE(node->parameter_modulation_bounds.empty());
    EXPECT_TRUE(log.contains("malformed metadata \"parameter_modulation_bounds\"")) << log.all();

    graph::Node* saturated = loaded.ctx->nodes[1];
    // A third "pos" component too large for int32 saturates to its maximum.
    EXPECT_EQ(saturated->z_index, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturated->pos, (std::array<double, 2>{7, 8}));
    EXPECT_TRUE(log.contains("malformed parameter ranges")) << log.all();
}

}  // namespace

namespace {

// Files of older versions stored random ranges for any parameter; only those that can be
// driven keep them, so randomizing a project never writes into a fixed value or a text.
TEST(NodeMetadata, RandomRangesOnlyForDrivableParameters) {
    struct Case {
        std::string_view type, parameter;
        bool kept;
    };
    const Case cases[] = {
        {"Node_Simulation", "timestep", true},
        {"Node_Simulation", "repeat_frames", false},          // a fixed integer
        {"Node_Simulation", "requested_num_voxels", false},   // fixed integers
        {"Node_Export_Particles", "export_densities_custom_name", false},  // a text
    };
    test_nodes::Project project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        const std::vector<uint8_t> blob = six_ranges_blob(c.parameter);
        const Loaded loaded = load_stored(project, {{std::string(c.type), {{"parameter_randomization", bytes_of(blob)}}, {}}});
        graph::Node* node = loaded.ctx->nodes.at(0);
        // parameter_name_map turns the parameter name into the id that the randomization map is
        // keyed by.
        EXPECT_EQ(node->parameter_randomization.contains(node->info->parameter_name_map.at(c.parameter)), c.kept);
    }
}

}  // namespace
