// The Math modulator: expressions over the inputs a, b, c and the time.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "generic_nodes.h"
#include "graph/parameter.h"

namespace {

using namespace generic;
using graph::Node_Math;

// Returns the entry names that the node lists for its "Main" tab.
std::vector<std::string> main_tab(Node_Math* math) {
    std::vector<std::string> entries;
    math->vtable->get_parameters(math, "Main", &entries);
    return entries;
}

// With the default expressions, each output component equals the same component of input a.
TEST(Math, DefaultsPassInputAThrough) {
    Generic_Graph g;
    auto* math = g.add<Node_Math>();
    math->ins[0] = {0.5, -0.2, 1};
    EXPECT_EQ(output(math, 0), (std::array<double, 3>{0.5, -0.2, 1}));
}

TEST(Math, VariableNames) {
    Generic_Graph g;
    auto* math = g.add<Node_Math>();
    math->ins[0] = {0.5, -0.2, 1};
    math->ins[1] = {1, 2, 3};
    // At y and t = 0.25: a + b = -0.2 + 2 = 1.8, a.x + b[2] = 0.5 + 3 = 3.5, and t * 4 = 1;
    // single-letter names also work in upper case, and the unset c makes B[1] * C read 0.
    struct Case { const char* expression; double at_y; } cases[] = {
        {"a + b", 1.8}, {"a.x + b[2]", 3.5}, {"A.x", 0.5}, {"B[1] * C", 0}, {"T", 0.25}, {"t * 4", 1}};
    for (const Case& c : cases) {
        math->expressions[1] = c.expression;
        EXPECT_DOUBLE_EQ(output(math, 0.25)[1], c.at_y) << c.expression;
    }
    // The upper-case component name X is rejected: y reads 0, and the Main entry for expressions.1
    // becomes an attention line.
    math->expressions[1] = "A.X";
    EXPECT_EQ(output(math, 0)[1], 0);
    EXPECT_EQ(main_tab(math)[4].rfind("#attention expressions.1 ", 0), 0u) << main_tab(math)[4];
}

TEST(Math, TimeDrivesASine) {
    Generic_Graph g;
    auto* math = g.add<Node_Math>();
    // 6.283185 is 2π cut short, hence the 1e-5 tolerance against std::sin.
    math->expressions[0] = "sin(t * 6.283185)";
    for (double t : {0.0, 0.25, 0.6}) EXPECT_NEAR(output(math, t)[0], std::sin(2 * std::numbers::pi * t), 1e-5) << t;
}

TEST(Math, BadExpressionGivesZeroAndAnAttentionEntry) {
    Generic_Graph g;
    auto* math = g.add<Node_Math>();
    math->ins[0] = {0.5, 0.5, 0.5};
    math->expressions[2] = "a +";
    // The unfinished "a +" makes only z read 0 while x and y still pass a through; the entry for
    // expressions.2 becomes an attention line with an error text after its prefix.
    EXPECT_EQ(output(math, 0), (std::array<double, 3>{0.5, 0.5, 0}));
    const auto entries = main_tab(math);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[3], "expressions.0");
    EXPECT_EQ(entries[5].rfind("#attention expressions.2 ", 0), 0u) << entries[5];
    EXPECT_GT(entries[5].size(), std::string("#attention expressions.2 ").size());
}

// Once parameter 1 (input b) is linked to the sine, b reads the sine's raw value, 1 at t = 0.25,
// instead of ins[1]; after unlinking, ins[1] = 0.1 is read again.
TEST(Math, LinkedInputReadsTheRawSignal) {
    Generic_Graph g;
    auto* math = g.add<Node_Math>();
    math->ins[1] = {0.1, 0.1, 0.1};
    math->expressions[0] = "b";
    auto* sine = g.sine();
    graph::Input_Pin* pin = graph::add_parameter_pin(math, 1);
    ASSERT_NE(pin, nullptr);
    graph::link_pin(sine->outputs[0], pin);
    EXPECT_NEAR(output(math, 0.25)[0], 1, 1e-12);
    graph::unlink_all(pin);
    EXPECT_DOUBLE_EQ(output(math, 0.25)[0], 0.1);
}

// a and b feed each other's input a; evaluating a reaches b, which finds a already on the path and
// reads 0, so b = 0.25 and a = 0.25 + 0.5 = 0.75.
TEST(Math, CycleThroughInputsEndsAtZero) {
    Generic_Graph g;
    auto* a = g.add<Node_Math>();
    auto* b = g.add<Node_Math>();
    a->expressions[0] = "a + 0.5";
    b->expressions[0] = "a + 0.25";
    graph::link_pin(b->outputs[0], graph::add_parameter_pin(a, 0));
    graph::link_pin(a->outputs[0], graph::add_parameter_pin(b, 0));
    EXPECT_DOUBLE_EQ(output(a, 0)[0], 0.75);
}

}  // namespace
