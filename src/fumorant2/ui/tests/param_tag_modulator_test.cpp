/*
 * Tests an oscillator's modulator output row and the helpers behind it. The fixture adds one
 * oscillator. drive() links an oscillator's first output to a new pin on a parameter, which is how
 * each test sets up what the output drives. The tests cover how many signal components count as
 * used, the per-target rows, and the collection and ordering of driven parameters across chained
 * oscillators. They also cover the conversion between a modulation window and parameter units, and
 * where the signal row lands inside the full parameters panel.
 */
#include "fumorant2/ui/param_tag_modulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/ui/modulated_parameters.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "graph/node_combine.h"
#include "graph/node_oscillator.h"
#include "graph/parameter.h"
#include "fumorant2/ui/parameters_panel.h"
#include "graph/graph.h"

namespace fumorant2 {
namespace {

struct Modulator_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        oscillator = graph.add<graph::Node_Oscillator>();
    }
    // Links the oscillator's output to a new pin of the parameter.
    void drive(graph::Node* node, int64_t id, graph::Node* from = nullptr) {
        // Adding the pin must succeed; a parameter that cannot take one fails the test and reports
        // its label.
        graph::Input_Pin* pin = graph::add_parameter_pin(node, id);
        ASSERT_NE(pin, nullptr) << graph::get_parameter_label(node, id);
        graph::link_pin((from != nullptr ? from : oscillator)->outputs[0], pin);
    }
    // The first parameter of the node that can be driven and is of the kind.
    static int64_t first_parameter(graph::Node* node, bool (*kind)(const graph::Value_Kind&)) {
        for (size_t i = 0; i < node->info->parameters.size(); ++i)
            if (kind(*node->info->parameters[i].type) && graph::is_parameter_drivable(node, int64_t(i))) return int64_t(i);
        ADD_FAILURE() << "no such parameter on " << node->info->label;
        return 0;
    }
    graph::Node_Oscillator* oscillator = nullptr;
};

TEST_F(Modulator_Rows, UsedComponentsFollowWhatTheOutputDrives) {
    // An oscillator that drives nothing reports 0, and its row shows only the Signal label and the
    // X, Y and Z letters, with no target list.
    EXPECT_EQ(used_signal_components(oscillator), 0) << "drives nothing: all three graphs dim";
    frame(oscillator, "#modulator_output");
    EXPECT_TRUE(drew("Signal"));
    for (const auto& [text, rect] : texts)
        EXPECT_TRUE(text == "Signal" || text == "X" || text == "Y" || text == "Z") << "no list: " << text;

    auto* shading = graph.add<nodes::Node_Shading>();
    drive(shading, graph.id(shading, "color_dense_smoke"));
    // Driving a colour parameter makes the count 4. A second oscillator feeding a plain node
    // input, which is no parameter pin, reports 3.
    EXPECT_EQ(used_signal_components(oscillator), 4);

    graph::Node_Oscillator* other = graph.add<graph::Node_Oscillator>();
    auto* combine = graph.add<graph::Node_Combine>();
    graph::link_pin(other->outputs[0], combine->inputs[0]);
    EXPECT_EQ(used_signal_components(other), 3) << "an input that is no parameter's takes all three";
}

// A colour target shows exactly three of the letters R, G, B and A. The row is drawn twice and the
// second frame's texts are checked.
TEST_F(Modulator_Rows, AColourTargetListsThreeComponentRows) {
    auto* shading = graph.add<nodes::Node_Shading>();
    shading->label = "Smoke shading";
    drive(shading, graph.id(shading, "color_dense_smoke"));
    frame(oscillator, "#modulator_output");
    frame(oscillator, "#modulator_output");
    EXPECT_TRUE(drew("Smoke shading"));
    int component_rows = 0;
    for (const auto& [text, rect] : texts)
        if (text == "R" || text == "G" || text == "B" || text == "A") ++component_rows;
    EXPECT_EQ(component_rows, 3);
}

// The expected order is by vertical position from the top, then by node id, then by parameter id.
// relay at −100 comes first, high and high_too at −20 follow in id order, and low at 50 ends the
// list with its two parameters, making 5 entries.
TEST_F(Modulator_Rows, DrivenParametersAreCollectedThroughModulatorsAndSorted) {
    auto* low = graph.add<nodes::Node_Shading>();
    auto* high = graph.add<nodes::Node_Shading>();
    auto* high_too = graph.add<nodes::Node_Shading>();
    low->pos = {0, 50};
    high->pos = {0, -20};
    high_too->pos = {0, -20};
    const int64_t a = graph.id(low, "color_dense_smoke"), b = graph.id(low, "color_thin_smoke");
    drive(low, b);
    drive(low, a);
    drive(high_too, a);
    // A second oscillator driven by the first passes the drive on.
    graph::Node_Oscillator* relay = graph.add<graph::Node_Oscillator>();
    // The first oscillator drives relay's frequency and relay drives high, so both relay's
    // frequency and high's colour are collected.
    drive(relay, graph.id(relay, "frequency"));
    drive(high, a, relay);
    relay->pos = {0, -100};

    std::vector<Modulated_Parameter> driven = get_modulated_parameters(oscillator);
    std::vector<Modulated_Parameter> expected = {{relay, graph.id(relay, "frequency")}};
    // Nodes at equal positions are ordered by id, which the test reads instead of assuming.
    const bool high_first = high->id < high_too->id;
    expected.push_back({high_first ? static_cast<graph::Node*>(high) : high_too, a});
    expected.push_back({high_first ? static_cast<graph::Node*>(high_too) : high, a});
    expected.push_back({low, std::min(a, b)});
    expected.push_back({low, std::max(a, b)});
    EXPECT_EQ(driven.size(), 5u);
    sort_modulated_parameters(&driven);
    EXPECT_EQ(driven, expected);
}

// The window is a 0..1 fraction of the parameter's bounds, shaped by the parameter's exponent.
// Bounds 2..6 with power 2 and window 0..0.5 show 2..3, that is 2 + 4 × 0.5². The second loop
// converts each window to units and back over several bounds and powers, and the original
// fractions must return within 1e-12.
TEST_F(Modulator_Rows, RangeShownInTheParameterUnitsRoundTrips) {
    auto* shading = graph.add<nodes::Node_Shading>();
    const int64_t id = graph.id(shading, "color_dense_smoke");
    // info is reached through the node's info pointer, so the exponent changed here is put back at
    // the end.
    graph::Parameter_Info& info = shading->info->parameters[size_t(id)];
    const double saved_exponent = info.exponent;
    struct Case {
        graph::Min_Max_Float bounds;
        double power;
        graph::Min_Max_Float window;
        std::array<double, 2> shown;
    };
    const Case shown_cases[] = {
        {{-10, 10}, 1, {0, 1}, {-10, 10}},
        {{-10, 10}, 1, {0.5, 0.5}, {0, 0}},
        {{2, 6}, 2, {0, 0.5}, {2, 3}},
    };
    for (const Case& c : shown_cases) {
        graph::set_parameter_bounds(shading, id, c.bounds, false);
        info.exponent = c.power;
        graph::set_component_modulation_bounds(shading, id, 1, c.window);
        const std::array<double, 2> shown = modulation_range_values(shading, id, 1);
        EXPECT_NEAR(shown[0], c.shown[0], 1e-12) << c.bounds.min << " p " << c.power;
        EXPECT_NEAR(shown[1], c.shown[1], 1e-12) << c.bounds.min << " p " << c.power;
    }
    for (const graph::Min_Max_Float bounds : {graph::Min_Max_Float{0, 8}, graph::Min_Max_Float{-3, 12}}) {
        for (const double power : {1.0, 2.0, 0.5}) {
            graph::set_parameter_bounds(shading, id, bounds, false);
            info.exponent = power;
            for (const double f : {0.0, 0.1, 0.2, 0.65, 1.0}) {
                // Component 2 gets a window symmetric about 0.5, for example 0.1..0.9.
                graph::set_component_modulation_bounds(shading, id, 2, {f, 1 - f});
                set_modulation_range(shading, id, 2, modulation_range_values(shading, id, 2));
                const graph::Min_Max_Float back = graph::get_component_modulation_bounds(shading, id, 2);
                EXPECT_NEAR(back.min, f, 1e-12) << bounds.min << " p " << power;
                EXPECT_NEAR(back.max, 1 - f, 1e-12) << bounds.min << " p " << power;
            }
        }
    }
    info.exponent = saved_exponent;
}

// Bool and enum targets show their current value, either the enum's member name or the bool's
// label. No text may contain six decimals, since a range or number slider would show them.
TEST_F(Modulator_Rows, BoolAndEnumTargetsShowTheirValueWithoutARange) {
    auto* shading = graph.add<nodes::Node_Shading>();
    const int64_t flag = first_parameter(shading, graph::is_bool_kind);
    const int64_t choice = first_parameter(shading, graph::is_enum_kind);
    drive(shading, flag);
    drive(shading, choice);
    frame(oscillator, "#modulator_output");
    frame(oscillator, "#modulator_output");
    const std::string member = graph::get_parameter_enum_string(shading, choice, graph::get_parameter_enum_value(shading, choice));
    ASSERT_FALSE(member.empty());
    EXPECT_TRUE(drew(member));
    EXPECT_TRUE(drew(graph::get_parameter_label(shading, flag)));
    for (const auto& [text, rect] : texts)
        EXPECT_EQ(text.find(".000000"), std::string::npos) << "no range or number slider: " << text;
}

// In the parameters panel the list hands each entry its row: the signal row lays its
// columns out from that row, label first.
TEST_F(Modulator_Rows, SignalRowSitsInItsEntryInTheParametersPanel) {
    // The oscillator is selected so the panel draws its parameters.
    graph::select_node(graph.ctx, oscillator);
    std::vector<std::pair<std::string, tessel::Rect>> shown;
    // Three frames are drawn with the pointer off-screen, and only the last frame's texts are
    // kept.
    for (int i = 0; i < 3; ++i) {
        h.ctx()->lookup.active = true;
        h.begin_frame({.mouse_pos = {-10, -10}});
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        tessel::queue_rect(h.ctx(), {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT});
        ui_parameters_section(h.ctx(), &ui, nullptr);
        shown.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text) shown.emplace_back(std::string(item.str), item.rect);
        h.end_frame();
    }
    auto find = [&](std::string_view text) -> std::optional<tessel::Rect> {
        for (const auto& [t, r] : shown)
            if (t == text) return r;
        return std::nullopt;
    };
    const std::optional<tessel::Rect> label = find("Signal"), x = find("X"), y = find("Y");
    ASSERT_TRUE(label && x && y);
    // Signal, X and Y sit on one line from left to right. The space from X's start to Y's start
    // must leave at least 100 pixels beyond X's width for the graph.
    EXPECT_LT(label->x + label->w, x->x);
    EXPECT_LT(x->x + x->w, y->x);
    EXPECT_LE(x->w, y->x - x->x - 100) << "the letter sits in its narrow column, the graph after it";
    EXPECT_EQ(label->y, x->y);
}

}  // namespace
}  // namespace fumorant2
