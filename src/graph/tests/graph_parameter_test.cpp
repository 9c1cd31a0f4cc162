// Values by descriptor: the normalised mapping, enumerations and bools, bounds overrides
// with automation, labels and tab entries.

#include <gtest/gtest.h>

#include <cmath>

#include "test_nodes.h"
#include "testsupport/log_capture.h"

namespace {

using demo::Test_Registry;

// Cases that must hold in both directions. With bounds {0, 100} and exponent 2, 25 sits at √0.25 =
// 0.5. Exponent 4 sends 6.25 to 0.0625^(1/4) = 0.5, and exponent 0 acts like 1. Across {-2, 2}
// with exponent 2, -0.5 lands at 0.25. This fits a curve applied outward from zero: -0.5/2 =
// -0.25, whose square root has magnitude 0.5, placed below the midpoint at 0.25.
TEST(GraphParameter, NormalisedMapping) {
    struct Case {
        graph::Min_Max_Float bounds;
        double exponent;
        double value;
        double position;
    };
    const Case both_ways[] = {
        {{-2, 2}, 1, 0, 0.5},  {{-2, 2}, 1, -1, 0.25}, {{-2, 2}, 1, 2, 1},     {{-50, 50}, 1, -25, 0.25},
        {{0, 100}, 2, 25, 0.5}, {{0, 100}, 0, 25, 0.25}, {{0, 100}, 4, 6.25, 0.5}, {{-2, 2}, 2, -0.5, 0.25},
    };
    for (const Case& c : both_ways) {
        // Each value must go to its position and come back within a few ulps.
        EXPECT_DOUBLE_EQ(graph::normalize_value(c.bounds, c.exponent, c.value), c.position) << c.value;
        EXPECT_DOUBLE_EQ(graph::denormalize_value(c.bounds, c.exponent, c.position), c.value) << c.position;
    }
    // The midpoint of a range symmetric about zero must give exactly 0, not a tiny residue.
    EXPECT_EQ(graph::denormalize_value({-2, 2}, 1, 0.5), 0.0);          // exactly zero
    EXPECT_DOUBLE_EQ(graph::denormalize_value({-2, 2}, 1, 0.75), 1);
    // normalize_value does not clamp, so 20 in 0..10 reads 2. denormalize_value does clamp, so
    // position 1.5 gives the top, 10.
    EXPECT_DOUBLE_EQ(graph::normalize_value({0, 10}, 1, 20), 2);         // not clamped
    EXPECT_DOUBLE_EQ(graph::denormalize_value({0, 10}, 1, 1.5), 10);    // clamped
    // An empty range has no inside: position 0, value min, never NaN.
    EXPECT_EQ(graph::normalize_value({3, 3}, 1, 7), 0);
    EXPECT_EQ(graph::denormalize_value({3, 3}, 1, 0.6), 3);
    // A negative empty range also returns its own min.
    EXPECT_EQ(graph::denormalize_value({-3, -3}, 1, 0.6), -3);
}

TEST(GraphParameter, ComponentsOfNumbersEnumerationsAndBools) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();

    EXPECT_DOUBLE_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Mask2, 0), 0.5);  // 25 in 0..100, ^2
    // Voxel bounds are {-2, 2}, so position 0.75 gives -2 + 0.75 × 4 = 1.
    graph::set_component_from_normalized_f64(sim, demo::P_Voxel, 0, 0.75);
    EXPECT_DOUBLE_EQ(sim->voxel_size, 1);

    // Four members: member 0 reads 0.875, member 3 reads 0.125.
    graph::set_parameter_enum_value(sim, demo::P_Mode, 0);
    // Enumerations read reversed: the expected values fit (count - index - 0.5)/count, so member 0
    // of four gives 3.5/4 = 0.875.
    EXPECT_DOUBLE_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Mode, 0), 0.875);
    graph::set_parameter_enum_value(sim, demo::P_Mode, 3);
    EXPECT_DOUBLE_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Mode, 0), 0.125);
    // Going back, 1.0 picks index 0 and 0.5 picks index 2. 0.0 would give index 4 and is held to
    // the last member, index 3.
    const std::pair<double, demo::Mode> picks[] = {{1.0, demo::Mode::Off}, {0.5, demo::Mode::Mid}, {0.0, demo::Mode::High}};
    for (auto [x, member] : picks) {
        graph::set_component_from_normalized_f64(sim, demo::P_Mode, 0, x);
        EXPECT_EQ(sim->mode, member) << x;
    }

    // A bool turns true from 0.5 up, and it reads back as exactly 1 or 0.
    graph::set_component_from_normalized_f64(sim, demo::P_Looping, 0, 0.5);
    EXPECT_TRUE(sim->looping);
    EXPECT_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Looping, 0), 1.0);
    graph::set_component_from_normalized_f64(sim, demo::P_Looping, 0, 0.4999);
    EXPECT_FALSE(sim->looping);
    EXPECT_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Looping, 0), 0.0);

    const double xyz[] = {0, 0.5, 1, 0.25};
    // A fourth value for a three-component parameter is ignored. The rest map through bounds {0,
    // 10} to 0, 5 and 10.
    graph::set_components_from_normalized_f64(sim, demo::P_Offset, xyz);
    EXPECT_EQ(sim->offset, (std::array<double, 3>{0, 5, 10}));
    // The read side is always four wide, and the unused fourth slot reads 0.
    EXPECT_EQ(graph::get_components_as_normalized_f64(sim, demo::P_Offset), (std::array<double, 4>{0, 0.5, 1, 0}));
    graph::delete_node(sim);
}

TEST(GraphParameter, NormalisedAccessToATextLogsAndChangesNothing) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    testsupport::Log_Capture log;
    // Normalised access to a text has no mapping: it logs, reads 0 and leaves the text unchanged.
    graph::set_component_from_normalized_f64(sim, demo::P_Path, 0, 0.5);
    EXPECT_EQ(graph::get_component_as_normalized_f64(sim, demo::P_Path, 0), 0.0);
    EXPECT_EQ(sim->cache_path, "cache/sim");
    EXPECT_TRUE(log.contains("unhandled generic type string"));
    graph::delete_node(sim);
}

TEST(GraphParameter, EnumerationValuesKeepTheirWidthAndNames) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    // The enumeration is one byte wide, so 0x102 keeps its low byte, 2.
    graph::set_parameter_enum_value(sim, demo::P_Mode, 0x102);
    EXPECT_EQ(sim->mode, demo::Mode::Mid);  // truncated to one byte
    EXPECT_EQ(graph::get_parameter_enum_value(sim, demo::P_Mode), 2);
    // A non-integer parameter ignores an enumeration write and keeps its default of 0.5.
    graph::set_parameter_enum_value(sim, demo::P_Voxel, 3);  // no integer: left alone
    EXPECT_EQ(sim->voxel_size, 0.5);

    // The override sits on the registry's descriptor table, so it renames index 3 for each node of
    // this type while the other members keep their names.
    t.simulation.parameters[demo::P_Mode].enum_labels = {{3, "Highest"}};
    EXPECT_EQ(graph::get_parameter_enum_strings(sim, demo::P_Mode),
              (std::vector<std::string>{"Off", "Low", "Mid", "Highest"}));
    EXPECT_EQ(graph::get_parameter_enum_string(sim, demo::P_Mode, 1), "Low");
    EXPECT_TRUE(graph::is_parameter_enum(sim, demo::P_Mode));
    EXPECT_TRUE(graph::is_parameter_enum_or_bool(sim, demo::P_Looping));
    EXPECT_FALSE(graph::is_parameter_enum_or_bool(sim, demo::P_Steps));
    EXPECT_TRUE(graph::is_parameter_numeric(sim, demo::P_Steps));
    EXPECT_FALSE(graph::is_parameter_numeric(sim, demo::P_Mode));
    graph::delete_node(sim);
}

TEST(GraphParameter, DefaultsCopiesAndTexts) {
    Test_Registry t;
    auto* a = t.make<demo::Node_Simulation>();
    auto* b = t.make<demo::Node_Simulation>();
    // A path long enough that the copies below cannot rely on a small inline string buffer.
    a->cache_path = "elsewhere/that/is/longer/than/any/small/string/buffer";
    a->tint.rgb[1] = 0.9;
    EXPECT_FALSE(graph::is_parameter_default(a, demo::P_Path));
    EXPECT_FALSE(graph::is_parameter_default(a, demo::P_Tint));
    graph::copy_parameter(a, b, demo::P_Path);
    // Copying a parameter onto itself must leave it intact.
    graph::copy_parameter(a, a, demo::P_Path);
    EXPECT_EQ(b->cache_path, a->cache_path);
    graph::set_parameter_to_default(a, demo::P_Path);
    graph::set_parameter_to_default(a, demo::P_Tint);
    EXPECT_EQ(a->cache_path, "cache/sim");
    EXPECT_TRUE(graph::is_parameter_default(a, demo::P_Tint));
    graph::delete_node(a);
    graph::delete_node(b);
}

// Keys go on lane 0 of the parameter's automation, with the value as a normalised position within
// the current bounds.
void add_key(graph::Node* node, int64_t id, double position, double value) {
    curve::add_key_to_array(node->parameter_automation[id].lanes[0].keys, position, value, false);
}

TEST(GraphParameter, BoundsOverridesKeepAutomationKeysAtTheirValues) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    const int64_t id = demo::P_Offset;  // bounds {0, 10}
    add_key(sim, id, 0, 0.5);          // value 5
    add_key(sim, id, 1, 0.9);          // value 9
    auto key_value = [&](size_t k) {
        return graph::denormalize_parameter_value(sim, id, sim->parameter_automation[id].lanes[0].keys[k]->value);
    };

    // Narrower bounds widen to take in the keys.
    EXPECT_EQ(graph::set_parameter_bounds(sim, id, graph::Min_Max_Float{0, 6}, false), (graph::Min_Max_Float{0, 9}));
    EXPECT_DOUBLE_EQ(key_value(0), 5);
    EXPECT_DOUBLE_EQ(key_value(1), 9);

    // With clamp the keys move just inside, and the values into the bounds.
    sim->offset = {-1, 3, 7};
    // With clamp the bounds stay {0, 6}. The key at 9 moves just inside, to 6 - 1e-7, the key at 5
    // keeps its value, and the offset's -1 and 7 are clamped to 0 and 6.
    EXPECT_EQ(graph::set_parameter_bounds(sim, id, graph::Min_Max_Float{0, 6}, true), (graph::Min_Max_Float{0, 6}));
    EXPECT_NEAR(key_value(0), 5, 1e-12);
    EXPECT_NEAR(key_value(1), 6 - 1e-7, 1e-12);
    EXPECT_EQ(sim->offset, (std::array<double, 3>{0, 3, 6}));

    // Non-finite ends are refused.
    testsupport::Log_Capture log;
    // A refused bound is logged, and the call returns the bounds already in force.
    EXPECT_EQ(graph::set_parameter_bounds(sim, id, graph::Min_Max_Float{0, INFINITY}, false),
              (graph::Min_Max_Float{0, 6}));
    EXPECT_EQ(graph::set_parameter_bounds(sim, id, graph::Min_Max_Float{NAN, 1}, false), (graph::Min_Max_Float{0, 6}));
    EXPECT_EQ(graph::get_parameter_bounds(sim, id), (graph::Min_Max_Float{0, 6}));
    graph::delete_node(sim);
}

TEST(GraphParameter, NoBoundsReturnsToTheTableAndFittingOnlyWidens) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    const int64_t id = demo::P_Offset;
    graph::set_parameter_bounds(sim, id, graph::Min_Max_Float{1, 2}, false);
    EXPECT_EQ(graph::get_parameter_bounds(sim, id), (graph::Min_Max_Float{1, 2}));
    // nullopt drops the override entirely and returns the table's bounds.
    EXPECT_EQ(graph::set_parameter_bounds(sim, id, std::nullopt, false), (graph::Min_Max_Float{0, 10}));
    EXPECT_FALSE(sim->parameter_bounds_overrides.contains(id));

    sim->offset = {-5, 0, 20};
    // Fitting only widens: the bounds grow to the smallest and largest component values, and the
    // values themselves are not clamped.
    graph::fit_parameter_bounds_to_values(sim);
    EXPECT_EQ(graph::get_parameter_bounds(sim, id), (graph::Min_Max_Float{-5, 20}));
    EXPECT_EQ(sim->offset, (std::array<double, 3>{-5, 0, 20}));
    EXPECT_FALSE(sim->parameter_bounds_overrides.contains(demo::P_Voxel));  // 0.5 already inside {-2, 2}
    graph::delete_node(sim);
}

TEST(GraphParameter, LabelsComponentNamesAndOverrideKinds) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    // Without an override the label comes from the descriptor, and an override entry replaces it.
    EXPECT_EQ(graph::get_parameter_label(sim, demo::P_Voxel), "Voxel Size");
    sim->parameter_label_overrides[demo::P_Voxel] = "Cell";
    EXPECT_EQ(graph::get_parameter_label(sim, demo::P_Voxel), "Cell");

    auto names = [&](int64_t id) {
        auto n = graph::get_parameter_component_names(sim, id);
        return std::vector<std::string_view>(n.begin(), n.end());
    };
    EXPECT_EQ(names(demo::P_Tint), (std::vector<std::string_view>{"R", "G", "B"}));
    EXPECT_EQ(names(demo::P_Offset), (std::vector<std::string_view>{"X", "Y", "Z"}));
    EXPECT_TRUE(names(demo::P_Voxel).empty());

    // Pin outranks Automation, which outranks Randomization, which outranks None. Each entry added
    // below shows the stronger kind even with the weaker one present.
    EXPECT_EQ(graph::get_parameter_override(sim, demo::P_Voxel), graph::Parameter_Override::None);
    sim->parameter_randomization[demo::P_Voxel] = {};
    EXPECT_EQ(graph::get_parameter_override(sim, demo::P_Voxel), graph::Parameter_Override::Randomization);
    // Indexing alone adds an empty automation entry, and its presence is enough to count.
    sim->parameter_automation[demo::P_Voxel];
    EXPECT_EQ(graph::get_parameter_override(sim, demo::P_Voxel), graph::Parameter_Override::Automation);
    // A pin entry counts even when it holds nullptr.
    sim->parameter_pins[demo::P_Voxel] = nullptr;
    EXPECT_EQ(graph::get_parameter_override(sim, demo::P_Voxel), graph::Parameter_Override::Pin);
    // Automation shows as visible only once lane 0 is marked visible.
    EXPECT_FALSE(graph::is_parameter_automation_visible(sim, demo::P_Voxel));
    sim->parameter_automation[demo::P_Voxel].lanes[0].visible = true;
    EXPECT_TRUE(graph::is_parameter_automation_visible(sim, demo::P_Voxel));
    graph::delete_node(sim);
}

TEST(GraphParameter, PrettifiedIdentifiers) {
    // Underscores become spaces and each word's first letter is upper-cased, with the rest of the
    // word as written. A leading underscore is dropped, and a letter after a dot is not
    // capitalised. Non-ASCII letters are cased too, and a malformed byte does not stop the rest
    // from being processed.
    const std::pair<const char*, const char*> cases[] = {
        {"advect_fuel", "Advect Fuel"},
        {"Fixed_Position", "Fixed Position"},
        {"_hidden", "Hidden"},
        {"adv_parameters.advect_fuel", "Adv Parameters.advect Fuel"},
        {"SDF_aa", "SDF Aa"},
        {"\xc3\xa9t\xc3\xa9_\xc3\xa0", "\xc3\x89t\xc3\xa9 \xc3\x80"},  // été_à
        {"bad\xff_x", "Bad\xef\xbf\xbd X"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(graph::prettify_identifier(in), out) << in;
}

TEST(GraphParameter, TabsAndTheirEntries) {
    Test_Registry t;
    auto* sim = t.make<demo::Node_Simulation>();
    auto* collider = t.make<demo::Node_Collider>();
    // The collider yields one unnamed tab when the flag is true and no tabs when it is false.
    EXPECT_EQ(graph::get_node_tabs(sim, true), (std::vector<std::string>{"Simulation", "Advanced"}));
    EXPECT_EQ(graph::get_node_tabs(collider, true), (std::vector<std::string>{""}));
    EXPECT_TRUE(graph::get_node_tabs(collider, false).empty());

    std::vector<std::string> entries;
    // The collider lists its one parameter whatever tab name is asked for.
    collider->vtable->get_parameters(collider, "anything", &entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"friction"}));

    // An entry starting with a #marker gives its second word as the key, so trailing text after it
    // is dropped. A plain entry is its own key.
    EXPECT_EQ(graph::parameter_key_from_entry(
                  "#attention display_resolution Camera's aspect ratio does not match Render node's aspect ratio"),
              "display_resolution");
    EXPECT_EQ(graph::parameter_key_from_entry("#hidden flames_Ramp_color"), "flames_Ramp_color");
    EXPECT_EQ(graph::parameter_key_from_entry("voxel_size"), "voxel_size");
    graph::delete_node(sim);
    graph::delete_node(collider);
}

// A kind without names of its own shows its base's; a four-wide number has none at all.
TEST(GraphParameter, ComponentNamesByKind) {
    using Names = std::vector<std::string_view>;
    // The reference binds to a graph::kind_* object that outlives the table.
    struct Row {
        const graph::Value_Kind& kind;
        Names names;
    };
    const Row rows[] = {
        {graph::kind_f64x2, {"X", "Y"}},
        {graph::kind_f64x3, {"X", "Y", "Z"}},
        {graph::kind_integer2, {"X", "Y"}},
        {graph::kind_integer3, {"X", "Y", "Z"}},
        {graph::kind_image_dimensions, {"W", "H"}},
        {graph::kind_color_rgb, {"R", "G", "B"}},
        {graph::kind_color_rgba, {"R", "G", "B", "A"}},
        {graph::kind_color_rgb_gradient, {"R", "G", "B"}},
        {graph::kind_color_rgba_gradient, {"R", "G", "B", "A"}},
        {graph::kind_min_max_int, {"Min", "Max"}},
        {graph::kind_min_max_float, {"Min", "Max"}},
        {graph::kind_f64x4, {}},
        {graph::kind_integer4, {}},
        {graph::kind_f64, {}},
    };
    for (const Row& r : rows) {
        const auto names = graph::kind_component_names(r.kind);
        // On failure the kind's name is printed.
        EXPECT_EQ(Names(names.begin(), names.end()), r.names) << r.kind.name;
    }
}

}  // namespace
