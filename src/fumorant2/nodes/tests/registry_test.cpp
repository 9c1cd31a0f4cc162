// The generic node types as the program registers them: descriptions, pins, parameter
// tables, and a parameter pin dropped when its parameter leaves the node's lists.

#include <gtest/gtest.h>

#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_descriptions.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/registry.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/node_adsr.h"
#include "graph/node_color.h"
#include "graph/node_color_gradient.h"
#include "graph/node_color_selector.h"
#include "graph/node_combine.h"
#include "graph/node_constant.h"
#include "graph/node_cycle.h"
#include "graph/node_math.h"
#include "graph/node_midi.h"
#include "graph/node_oscillator.h"
#include "graph/node_time_shift.h"
#include "graph/parameter.h"
#include "graph/update.h"

namespace {

using graph::type_id_from_name;

// Each test gets a fresh registry, and calls register_all_node_types itself so that it can change
// a node's vtable before registering, as the last test does.
struct GenericNodes : ::testing::Test {
    graph::Registry registry;

    // The descriptions as the start-up initialiser builds them.
    GenericNodes() {
        // Builds the global pin type lists and descriptions that the registered node infos point
        // at.
        nodes::init_node_type_globals();
    }
    // Releases the registry's traits after each test.
    ~GenericNodes() override { graph::registry_fini(registry); }

    // Looks a type up by its persistent name and returns its registered info.
    const graph::Node_Info& info(std::string_view name) {
        const graph::Node_Traits* traits = graph::find_node_traits(registry, type_id_from_name(name));
        EXPECT_NE(traits, nullptr) << name;
        return *traits->info;
    }
    template <typename T>
    T* make() {
        return static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
    }
};

TEST_F(GenericNodes, DescriptionsOfTheElevenTypes) {
    nodes::register_all_node_types(registry);
    // The simulation node types register beside them.
    EXPECT_GE(registry.node_traits.size(), 11u);
    // Eight types can feed modulator pins, and ten can feed each color and gradient pin.
    EXPECT_EQ(registry.compatible_types_modulator.size(), 8u);
    EXPECT_EQ(registry.compatible_types_color.size(), 10u);
    EXPECT_EQ(registry.compatible_types_color_gradient.size(), 10u);

    struct Row {
        std::string_view name, label;
        // The flag also decides the single output's label: "Signal" for modulators, "Color"
        // otherwise.
        bool modulator;  // toggleable, tabs "Output" and "Main", a "Signal" output
        size_t inputs, parameters;
        std::string_view output_description;
    };
    const Row rows[] = {
        {"Node_Color", "Color: Constant", false, 0, 1,
         "Represents a color that can be plugged into any exposed color pin. Useful for generating random colors via "
         "oscillators."},
        {"Node_Combine", "Mod: Combine", true, 2, 2, "Signal to send to exposed parameter(s)"},
        {"Node_Constant", "Mod: Constant", true, 0, 5, "Signal to send to exposed parameter(s)"},
        {"Node_Time_Shift", "Mod: Time Shift", true, 1, 2, "Signal to send to exposed parameter(s)."},
        {"Node_Color_Selector", "Color Selector", false, 1, 1,
         "Outputs a constant color from the input gradient at a specific position."},
        {"Node_Math", "Mod: Math", true, 0, 6, "Signal to send to exposed parameter(s)"},
        {"Node_Adsr", "Mod: ADSR", true, 0, 8, "Signal to send to exposed parameter(s)"},
        {"Node_Color_Gradient", "Color: Gradient", false, 0, 1, ""},
        {"Node_Cycle", "Mod: Cycle", true, 0, 5, "Signal to send to exposed parameter(s)"},
        {"Node_Midi", "Mod: MIDI", true, 0, 15, "Signal to send to exposed parameter(s)"},
        {"Node_Oscillator", "Mod: Oscillator", true, 0, 8, "Signal to send to exposed parameter(s)"},
    };
    for (const Row& row : rows) {
        const graph::Node_Info& i = info(row.name);
        EXPECT_EQ(i.label, row.label);
        EXPECT_FALSE(i.description.empty()) << row.name;
        EXPECT_EQ(i.toggleable, row.modulator) << row.name;
        EXPECT_EQ(i.tabs, row.modulator ? (std::vector<std::string_view>{"Output", "Main"})
                                        : std::vector<std::string_view>{})
            << row.name;
        EXPECT_EQ(i.input_pins.size(), row.inputs) << row.name;
        EXPECT_EQ(i.parameters.size(), row.parameters) << row.name;
        ASSERT_EQ(i.output_pins.size(), 1u) << row.name;
        EXPECT_EQ(i.output_pins[0].label, row.modulator ? "Signal" : "Color") << row.name;
        EXPECT_EQ(i.output_pins[0].description, row.output_description) << row.name;
        // The single output pin of every generic type must have an empty type list.
        EXPECT_TRUE(i.output_pins[0].compatible_types.empty()) << row.name;
    }

    // The selector's only input takes one link at a time, and only from a Color Gradient node.
    const graph::Pin_Info_Base& gradient_in = info("Node_Color_Selector").input_pins[0];
    EXPECT_EQ(gradient_in.label, "Color gradient");
    EXPECT_TRUE(gradient_in.singleton);
    EXPECT_EQ(std::vector(gradient_in.compatible_types.begin(), gradient_in.compatible_types.end()),
              std::vector{type_id_from_name("Node_Color_Gradient")});
    for (std::string_view name : {"Node_Combine", "Node_Time_Shift"})
        for (const graph::Pin_Info_Base& pin : info(name).input_pins) {
            // Comparing data() checks that both pins share the global modulator list rather than
            // holding a copy.
            EXPECT_EQ(pin.compatible_types.data(), fumorant2::modulator_node_types.data()) << name;
            EXPECT_FALSE(pin.singleton);
        }
    EXPECT_EQ(info("Node_Constant").description,
              "Generates a signal of a constant value which can be sent to pin-exposed parameters of other nodes.\n\n"
              "Allows synced parameters between nodes or acts a 'base' when used on the same input as other "
              "modulator nodes");
}

TEST_F(GenericNodes, ParameterTablesAndDefaults) {
    nodes::register_all_node_types(registry);
    using graph::Bounds_Enforcement;

    // A new MIDI node listens to notes 60, 62 and 64 on channel -1 for all three components.
    auto* midi = make<graph::Node_Midi>();
    EXPECT_EQ(midi->note, (std::array<double, 3>{60, 62, 64}));
    EXPECT_EQ(midi->channel, (std::array<double, 3>{-1, -1, -1}));
    EXPECT_EQ(midi->channel_solo, -1);
    EXPECT_EQ(midi->attenuation, 100);

    auto* math = make<graph::Node_Math>();
    // Each output component of a new Math node starts as the matching component of input a.
    EXPECT_EQ(math->expressions, (std::array<std::string, 3>{"a.x", "a.y", "a.z"}));
    EXPECT_TRUE(info("Node_Math").parameters[3].fixed);  // a text cannot be driven

    auto* color = make<graph::Node_Color>();
    EXPECT_EQ(color->RGBA.rgba, (std::array<double, 4>{1, 1, 1, 1}));
    auto* gradient = make<graph::Node_Color_Gradient>();
    EXPECT_EQ(gradient->color_gradient.color_space, color_gradient::Color_Space::RGB);
    auto* cycle = make<graph::Node_Cycle>();
    EXPECT_EQ(cycle->modes[2], graph::Cycle_Mode::Normal);
    EXPECT_EQ(cycle->phase[0], 180);

    // Parameter 1 of Time Shift has only a lower bound and an exponent of 2.
    const graph::Parameter_Info& scale = info("Node_Time_Shift").parameters[1];
    EXPECT_EQ(scale.enforced, Bounds_Enforcement::Min);
    EXPECT_EQ(scale.exponent, 2);
    const auto& adsr = info("Node_Adsr").parameters;
    // The ADSR parameters at indices 3, 4 and 6 have only a lower bound. The one at index 5 is
    // bounded on both sides.
    for (size_t stage : {3, 4, 6}) EXPECT_EQ(adsr[stage].enforced, Bounds_Enforcement::Min) << adsr[stage].name;
    EXPECT_EQ(adsr[5].enforced, Bounds_Enforcement::Both);
    EXPECT_EQ(info("Node_Oscillator").parameters[4].exponent, 2);
    EXPECT_EQ(info("Node_Oscillator").parameters[0].label, "Waveform X");

    // These nodes were never added to a context, so they are deleted one by one.
    for (graph::Node* node : std::initializer_list<graph::Node*>{midi, math, color, gradient, cycle})
        graph::delete_node(node);
}

// The constant node lists the value parameter of its mode.
void constant_parameters_by_mode(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    // Indexed by the integer value of Constant_Node_Mode, so the order of this array must follow
    // the order of its enumerators.
    static constexpr std::string_view value_by_mode[] = {"value_single", "value_unsigned_single", "value",
                                                         "value_checkbox"};
    // The "Output" tab lists only the modulator output entry.
    if (tab == "Output") res->emplace_back("#modulator_output");
    if (tab != "Main") return;
    res->emplace_back("mode");
    res->emplace_back(value_by_mode[size_t(graph::node_as<graph::Node_Constant>(node)->mode)]);
}

TEST_F(GenericNodes, PinOfAParameterNoLongerListedIsDroppedWithItsLinks) {
    // Set before register_all_node_types so the registered constant info carries this procedure.
    fumorant2::constant_node_info.vtable.get_parameters = constant_parameters_by_mode;
    nodes::register_all_node_types(registry);
    graph::Context* ctx = graph::new_context(&registry);
    auto* constant = make<graph::Node_Constant>();
    auto* oscillator = make<graph::Node_Oscillator>();
    graph::add_node_without_selecting(ctx, constant);
    graph::add_node_without_selecting(ctx, oscillator);
    // The parameter index is taken from the name map, so it does not depend on the parameter's
    // position.
    const int64_t value = constant->info->parameter_name_map.at("value");
    // add_parameter_pin exposes "value" as an input pin, and the oscillator's signal is linked to
    // it.
    graph::link_pin(oscillator->outputs[0], graph::add_parameter_pin(constant, value));

    // While the mode lists "value", the update keeps the pin and drives the parameter.
    graph::update_graph_at_time(ctx, 0.25, false);
    EXPECT_TRUE(constant->parameter_pins.contains(value));
    EXPECT_DOUBLE_EQ(constant->value[0], 100);  // the oscillator's peak at the top of the range

    // In Single_Component mode, "value" is no longer listed. The next update drops its pin, its
    // input and the oscillator's link to it.
    constant->mode = graph::Constant_Node_Mode::Single_Component;
    graph::update_graph_at_time(ctx, 0.25, false);
    EXPECT_TRUE(constant->parameter_pins.empty());
    EXPECT_TRUE(constant->inputs.empty());
    EXPECT_TRUE(oscillator->outputs[0]->raw_links.empty());
    // The context is deleted here, since these nodes were added to it.
    graph::delete_context(ctx, true);
}

}  // namespace
