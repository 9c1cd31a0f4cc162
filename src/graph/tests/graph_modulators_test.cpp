// The stateless modulators: Cycle, Constant, Combine and Time Shift.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "generic_nodes.h"
#include "graph/parameter.h"
#include "graph/update.h"

namespace {

using namespace generic;
using graph::Combine_Mode;
using graph::Cycle_Mode;

// Normal mode reads 0, 0.5, -1 and -0.5 at quarter steps, which fits 2t wrapped into [-1, 1);
// Inverted is the negation, and None reads 0 at the default phase.
TEST(Cycle, SweepsTheWindowOncePerCycleByMode) {
    Generic_Graph g;
    auto* cycle = g.add<graph::Node_Cycle>();
    cycle->modes = {Cycle_Mode::Normal, Cycle_Mode::Inverted, Cycle_Mode::None};
    struct Case { double t, normal; } cases[] = {{0, 0}, {0.25, 0.5}, {0.5, -1}, {0.75, -0.5}};
    for (const Case& c : cases) {
        const auto s = output(cycle, c.t);
        EXPECT_DOUBLE_EQ(s[0], c.normal) << c.t;
        EXPECT_DOUBLE_EQ(s[1], -c.normal) << c.t;
        EXPECT_DOUBLE_EQ(s[2], 0) << c.t;
    }
    // With phase 0, the None component reads -1 at t = 0.3.
    cycle->phase[2] = 0;
    EXPECT_DOUBLE_EQ(output(cycle, 0.3)[2], -1);
}

// Unsigned 25 reads -0.5, which fits 0..100 mapped onto -1..1; the default checkbox gives -1;
// multi-component values are percents, so 10 reads 0.1.
TEST(Constant, EachModeGivesItsValue) {
    Generic_Graph g;
    auto* constant = g.add<graph::Node_Constant>();
    constant->mode = graph::Constant_Node_Mode::Unsigned_Single_Component;
    constant->value_unsigned_single = 25;
    EXPECT_EQ(output(constant, 0), (std::array<double, 3>{-0.5, -0.5, -0.5}));
    constant->mode = graph::Constant_Node_Mode::Checkbox;
    EXPECT_EQ(output(constant, 0), (std::array<double, 3>{-1, -1, -1}));
    constant->mode = graph::Constant_Node_Mode::Multi_Component;
    constant->value = {10, -20, 30};
    EXPECT_EQ(output(constant, 0), (std::array<double, 3>{0.1, -0.2, 0.3}));
}

// Graph updates keep a pin on "value" while the mode shows that value, and drop it once the mode
// hides it.
TEST(Constant, ModeSwitchDropsThePinOfTheHiddenValue) {
    Generic_Graph g;
    auto* constant = g.add<graph::Node_Constant>();
    // The parameter id is looked up by name in the node's info map.
    const int64_t value = constant->info->parameter_name_map.at("value");
    ASSERT_NE(graph::add_parameter_pin(constant, value), nullptr);
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_TRUE(constant->parameter_pins.contains(value));
    constant->mode = graph::Constant_Node_Mode::Checkbox;
    // Changing the mode alone does not remove the pin; the next graph update does.
    graph::update_graph_at_time(g.ctx, 0, false);
    EXPECT_FALSE(constant->parameter_pins.contains(value));
}

// Between 0.5 and 0.25, mix 0 gives the full result (0.75 for Add), -100 gives input 0 alone, 100
// gives input 1 alone, and 50 falls halfway between 0.75 and 0.25.
TEST(Combine, ModesAndMix) {
    Generic_Graph g;
    auto* combine = g.add<graph::Node_Combine>();
    link(g.constant_at(0.5), combine, 0);
    link(g.constant_at(0.25), combine, 1);
    struct Case { Combine_Mode mode; double mix, expected; } cases[] = {
        {Combine_Mode::Add, 0, 0.75}, {Combine_Mode::Subtract, 0, 0.25}, {Combine_Mode::Multiply, 0, 0.125},
        {Combine_Mode::Add, 50, 0.5}, {Combine_Mode::Add, -100, 0.5}, {Combine_Mode::Add, 100, 0.25}};
    for (const Case& c : cases) {
        combine->mode = c.mode;
        combine->mix = c.mix;
        EXPECT_DOUBLE_EQ(output(combine, 0)[1], c.expected) << int(c.mode) << " " << c.mix;
    }
}

// An input with no link reads 0, so Add gives 0.5 and Multiply gives 0.
TEST(Combine, MissingOrNonModulatorInputsCountAsZero) {
    Generic_Graph g;
    auto* combine = g.add<graph::Node_Combine>();
    link(g.constant_at(0.5), combine, 0);
    EXPECT_DOUBLE_EQ(output(combine, 0)[0], 0.5);
    combine->mode = Combine_Mode::Multiply;
    EXPECT_DOUBLE_EQ(output(combine, 0)[0], 0);

    auto* only_colour = g.add<graph::Node_Combine>();
    // A colour node is no modulator and reads as 0 here, leaving only 0.25.
    link(g.add<graph::Node_Color>(), only_colour, 0);
    link(g.constant_at(0.25), only_colour, 1);
    EXPECT_DOUBLE_EQ(output(only_colour, 0)[0], 0.25);
}

// a = 0.5 + b, and b = a; whichever node is evaluated first reads as 0 when it comes round again,
// so both outputs come out at 0.5.
TEST(Combine, CycleThroughOtherCombinesEndsAtZero) {
    Generic_Graph g;
    auto* a = g.add<graph::Node_Combine>();
    auto* b = g.add<graph::Node_Combine>();
    link(g.constant_at(0.5), a, 0);
    link(b, a, 1);
    link(a, b, 0);
    // b sees a on the path and adds nothing for it.
    EXPECT_DOUBLE_EQ(output(a, 0)[0], 0.5);
    EXPECT_DOUBLE_EQ(output(b, 0)[0], 0.5);
}

// The input is read at time t * scale + offset: with offset -0.25 the sine is read a quarter cycle
// earlier.
TEST(TimeShift, ReadsTheInputAtTheShiftedTime) {
    Generic_Graph g;
    auto* shift = g.add<graph::Node_Time_Shift>();
    auto* sine = g.sine();
    link(sine, shift, 0);
    shift->offset = -0.25;
    for (double t : {0.0, 0.1, 0.6}) EXPECT_NEAR(output(shift, t)[0], output(sine, t - 0.25)[0], 1e-12) << t;
    // A scale of 0 pins the read time at the offset, -0.25, for every t.
    shift->scale = 0;
    for (double t : {0.0, 3.7}) EXPECT_NEAR(output(shift, t)[0], output(sine, -0.25)[0], 1e-12) << t;
    // A disabled input makes the shift output all zeros.
    sine->disabled = true;
    EXPECT_EQ(output(shift, 0.3), (std::array<double, 3>{0, 0, 0}));
}

}  // namespace
