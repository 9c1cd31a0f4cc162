// Loading graphs from containers that older versions, damaged files or hostile input made.

#include <algorithm>

#include "binser/binser.h"
#include "fumorant2/serialize/legacy_names.h"
#include "fumorant2/serialize/tests/graph_fixture.h"
#include "fumorant2/serialize/tests/stored_graph.h"
#include "graph/node_combine.h"
#include "graph/node_oscillator.h"

namespace {

using namespace serialize_test;
using Override = serialize::Parameter_Override;

graph::Node* only_node(const Loaded& loaded) {
    EXPECT_EQ(loaded.error, serialize::Reader_Error::None);
    EXPECT_EQ(loaded.ctx->nodes.size(), 1u);
    return loaded.ctx->nodes.empty() ? nullptr : loaded.ctx->nodes[0];
}

// The label of a pin as a node of the type has it.
template <typename T>
std::string output_label(test_nodes::Project& project) {
    return std::string(project.add<T>()->outputs[0]->info->label);
}

// Four stored records: two names no type has, an older name that should map to Node_Combine, and
// an empty name. Only the mapped record becomes a node, and the empty name is not reported as
// unknown.
TEST(GraphReader, UnknownTypesAreReportedLatestFirstAndOlderTypeNamesMapped) {
    test_nodes::Project project;
    testsupport::Log_Capture log;
    const Loaded loaded = load_stored(project, {{"Node_Unknown_A"}, {"Node_Combinator"}, {""}, {"Node_Unknown_B"}});
    const graph::Node* node = only_node(loaded);
    EXPECT_EQ(node->info->type, graph::type_id_of<graph::Node_Combine>);
    // The report runs in reverse stored order, so Node_Unknown_B at index 3 comes before
    // Node_Unknown_A at index 0.
    EXPECT_EQ(loaded.unknown_types,
              "Tried to load node of unknown type: Node_Unknown_B\nTried to load node of unknown type: Node_Unknown_A\n");
    // The index in the log counts every stored record, including the ones dropped before it.
    EXPECT_TRUE(log.has("Unknown_Type: Node Index 3")) << log.all();
}

TEST(GraphReader, OlderParameterNames) {
    constexpr graph::Type_Id oscillator = graph::type_id_from_name("Node_Oscillator");
    constexpr graph::Type_Id volume = graph::type_id_from_name("Node_Volume");
    constexpr graph::Type_Id camera = graph::type_id_from_name("Node_Camera");
    // Renames apply per node type. "waveform2" becomes "waveforms.1" for the oscillator but stays
    // as it is for the combine node. A name already in its current form, such as "exposed.yaw",
    // passes through unchanged. Volume names become "modulations.N.field" only when they have the
    // prefix, the field and the index, so "modulation_7" and "modulation_noise_x" are kept as they
    // are. The same name under the oscillator is also left alone.
    struct Case {
        graph::Type_Id type;
        std::string_view stored;
        std::string_view current;
    } cases[] = {
        {oscillator, "waveform2", "waveforms.1"},
        {graph::type_id_from_name("Node_Combine"), "waveform2", "waveform2"},
        {graph::type_id_from_name("Node_Shading"), "adv_parameters.scattering_radius", "scattering_radius"},
        {graph::type_id_from_name("Node_Render"), "sizes.flipbook_row_col", "sizes.flipbook_col_row"},
        {graph::type_id_from_name("Node_Color_Gradient"), "interpolation_color_space", "color_gradient.color_space"},
        {camera, "yaw", "exposed.yaw"},
        {camera, "exposed.yaw", "exposed.yaw"},
        {volume, "modulation_noise_seed_0", "modulations.0.noise_seed"},
        {volume, "modulation_a_7", "modulations.7.a"},
        {volume, "modulation_7", "modulation_7"},
        {volume, "modulation_noise_x", "modulation_noise_x"},
        {oscillator, "modulation_noise_seed_0", "modulation_noise_seed_0"},
    };
    // Streaming c.stored makes a failing row name itself.
    for (const Case& c : cases) EXPECT_EQ(serialize::current_parameter_name(c.type, c.stored), c.current) << c.stored;
}

TEST(GraphReader, ParameterValuesAndWhatIsRefused) {
    test_nodes::Project project;
    testsupport::Log_Capture log;
    // The oscillator gets "waveform2" under its older name, a waveform name the enumeration lacks,
    // an integer where a name is expected, a four-number value and a name no parameter has. The
    // combine node gets "waveform2", which it does not rename.
    const Loaded loaded = load_stored(project, {{"Node_Oscillator",
                                                 {},
                                                 {{"waveform2", std::string("Saw")},
                                                  {"waveforms.0", std::string("Triangle")},
                                                  {"waveforms.2", int64_t(3)},
                                                  {"base", std::array<double, 4>{1, 2, 3, 4}},
                                                  {"no_such_parameter", 1.0}}},
                                                {"Node_Combine", {}, {{"waveform2", std::string("Saw")}}}});
    ASSERT_EQ(loaded.ctx->nodes.size(), 2u);
    auto* oscillator = graph::node_as<graph::Node_Oscillator>(loaded.ctx->nodes[0]);
    EXPECT_EQ(oscillator->waveforms[1], graph::Waveform::Saw);
    // The entries for index 0 (an unknown enumeration name) and index 2 (an integer) both leave
    // the default in place.
    EXPECT_EQ(oscillator->waveforms[0], graph::Waveform::Sine);
    EXPECT_EQ(oscillator->waveforms[2], graph::Waveform::Sine);
    EXPECT_TRUE(log.contains("serialization: missing enum: Waveform Triangle")) << log.all();
    EXPECT_TRUE(log.has("serialization: unable to find parameter no_such_parameter")) << log.all();
    // The combine node keeps the name "waveform2" and has no such parameter, so this line is
    // logged for the second record.
    EXPECT_TRUE(log.has("serialization: unable to find parameter waveform2")) << log.all();
}

TEST(GraphReader, HostileValuesAndLinksAreDroppedAndLogged) {
    test_nodes::Project project;
    const std::string signal = output_label<graph::Node_Oscillator>(project);
    const std::string light = output_label<nodes::Node_Light_Point>(project);
    testsupport::Log_Capture log;
    // A Pin override on "mix" gives each combine node the "Mix" input that the stored links aim
    // at. Link tuples use node numbers counted from 1, as the record comments show.
    const Stored_Parameter pinned = {"mix", {}, Override::Pin};
    const Loaded loaded = load_stored(
        project,
        {{"Node_Combine", {}, {pinned}},                                                          // 1: self link
         {"Node_Combine", {}, {pinned}},                                                          // 2, 3: a cycle
         {"Node_Combine", {}, {pinned}},
         {"Node_Light_Point", {}, {{"active", std::array<double, 4>{1, 2, 3, 4}}}},              // 4: bool
         {"Node_Combine", {{"pos", std::array<double, 3>{1, 2, std::nan("")}}}, {}}},           // 5
        {{1, signal, 1, "Mix"}, {2, signal, 3, "Mix"}, {3, signal, 2, "Mix"}, {4, light, 5, "Signal A"},
         {9, signal, 2, "Mix"}});
    ASSERT_EQ(loaded.ctx->nodes.size(), 5u);
    size_t links = 0;
    for (graph::Node* node : loaded.ctx->nodes)
        for (graph::Output_Pin* output : node->outputs) links += output->raw_links.size();
    // The test expects only one link to survive. The self link, one of the two cycle links, the
    // incompatible light link and the link from node 9, which is not in the list, are dropped.
    EXPECT_EQ(links, 1u);
    EXPECT_TRUE(log.contains("Pins share the same parent")) << log.all();
    EXPECT_TRUE(log.contains("cycle")) << log.all();
    EXPECT_TRUE(log.contains("not compatible")) << log.all();
    // Four numbers are refused for a bool, so "active" keeps the value a new node has.
    EXPECT_TRUE(graph::node_as<nodes::Node_Light_Point>(loaded.ctx->nodes[3])->active);
    EXPECT_TRUE(log.contains("refused for the bool parameter \"active\"")) << log.all();
    // A NaN in the third "pos" component becomes a z_index of 0, while the first two components
    // still set the position.
    EXPECT_EQ(loaded.ctx->nodes[4]->z_index, 0);
    EXPECT_EQ(loaded.ctx->nodes[4]->pos, (std::array<double, 2>{1, 2}));
}

// Listing the same pinned parameter twice must not create a second input pin that is left out of
// parameter_pins.
TEST(GraphReader, AParameterListedTwiceWithAPinKeepsOnePin) {
    test_nodes::Project project;
    const std::string signal = output_label<graph::Node_Oscillator>(project);
    const Stored_Parameter pinned = {"mix", {}, Override::Pin};
    const Loaded loaded = load_stored(project, {{"Node_Oscillator", {}, {}}, {"Node_Combine", {}, {pinned, pinned}}},
                                      {{1, signal, 2, "Mix"}});
    ASSERT_EQ(loaded.ctx->nodes.size(), 2u);
    const graph::Node* combine = loaded.ctx->nodes[1];
    ASSERT_EQ(combine->parameter_pins.size(), 1u);
    const graph::Input_Pin* pin = combine->parameter_pins.begin()->second;
    EXPECT_EQ(std::count(combine->inputs.begin(), combine->inputs.end(), pin), 1);
    size_t parameter_pins = 0;
    // Here an input whose info has a nonzero param_idx is counted as a parameter pin.
    for (const graph::Input_Pin* input : combine->inputs) parameter_pins += input->info->param_idx != 0;
    EXPECT_EQ(parameter_pins, 1u) << "no orphaned second pin";
    EXPECT_EQ(pin->raw_links.size(), 1u) << "the link reaches the one pin";
}

TEST(GraphReader, OverridesOnParametersThatCannotTakeThemAreRefused) {
    test_nodes::Project project;
    std::string type, name;
    // This picks a parameter that cannot be driven: one that is fixed, or whose kind is not
    // numeric, bool or enumeration.
    for (const auto& [id, traits] : project.registry.node_traits) {
        for (const graph::Parameter_Info& info : traits.info->parameters) {
            const bool drivable = !info.fixed && (graph::is_numeric_kind(*info.type) || graph::is_bool_kind(*info.type) ||
                                                  graph::is_enum_kind(*info.type));
            // Once a type is chosen, the loops run on without changing it, so the first match in
            // iteration order is kept.
            if (drivable || !type.empty()) continue;
            type = traits.name;
            name = info.name;
        }
    }
    ASSERT_FALSE(type.empty());
    testsupport::Log_Capture log;
    // A Pin override on that parameter must leave the node without any parameter pins and log a
    // refusal.
    const Loaded loaded = load_stored(project, {{type, {}, {{name, {}, Override::Pin}}}});
    const graph::Node* node = only_node(loaded);
    EXPECT_TRUE(node->parameter_pins.empty());
    EXPECT_TRUE(log.contains("override Pin refused")) << log.all();
}

}  // namespace
