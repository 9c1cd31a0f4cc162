/*
 * Tests the simulation debug section. It is drawn from a graph of real node types and a simulator
 * context whose uniforms the tests fill in. The tests cover which rows appear for zero, one or
 * several simulation nodes, how emitters are found through passthrough outputs, how a list of
 * distance operations is walked with a stack depth per row, and the print check box that writes
 * operations to stdout. Each frame draws the section in a 4000-pixel clipped column and resets
 * sections.index, so after drawing it counts that frame's headers. The frame also gathers the
 * lookup items into text and icon lists for the assertions to search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/debug_simulation.h"
#include "fumorant2/ui/tests/left_click.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/style_stack.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using tessel::Unit;

// The x position is set to the type, so a printed operation shows its own type in its first
// coordinate.
fs::Distance_Op op(int32_t type) {
    fs::Distance_Op o;
    o.type = type;
    o.pos = {float(type), 0, 0};
    return o;
}

// The section drawn from a graph of the real node types and a simulator context whose
// setup records the test writes, as the simulation setup leaves them.
struct Simulation_Section : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    std::unique_ptr<fs::Context> simulator = std::make_unique<fs::Context>();
    tessel_debug_panel::Section_State sections;
    std::vector<std::string> texts, icons;

    // Lookup recording must be on, or lookup.items stays empty and frame() finds no text.
    void SetUp() override { h.ctx()->lookup.active = true; }

    // The default mouse position is outside the window, so no row is hovered.
    void frame(const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        h.begin_frame(input);
        // A column taller than the harness window, so that every row is seen.
        const tessel::Rect column{0, 0, tessel_harness::Harness::WIDTH, 4000};
        tessel::push_clip_rect(h.ctx(), column, false, 0);
        tessel::push_layout(h.ctx(), column, {0, 0});
        const Unit fill[] = {Unit::fill()};
        tessel::layout_row(h.ctx(), fill, {}, true);
        sections.index = 0;
        ui_debug_simulation(h.ctx(), &sections, graph.ctx, simulator.get());
        tessel::pop_layout(h.ctx());
        tessel::pop_clip_rect(h.ctx());
        texts.clear();
        icons.clear();
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            (item.type == tessel::Lookup_Item_Type::Icon ? icons : texts).emplace_back(item.str);
        h.end_frame();
    }
    bool drew(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    // The middle of the first check box drawn.
    std::array<int32_t, 2> checkbox_at() {
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon && item.str == "checkbox_false")
                return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
        ADD_FAILURE() << "no check box";
        return {-1, -1};
    }
    nodes::Node_Emitter* linked_emitter(nodes::Node_Simulation* sim) {
        auto* emitter = graph.add<nodes::Node_Emitter>();
        test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
        return emitter;
    }
};

// The loop adds nodes cumulatively, so the graph has no simulation node at first and two on the
// second pass. In both cases the section falls back to the clock and Stats.
TEST_F(Simulation_Section, WithoutOneSimulationNodeOnlyTheClockAndStats) {
    for (int simulations : {0, 2}) {
        for (int i = 0; i < simulations; ++i) linked_emitter(graph.add<nodes::Node_Simulation>());
        frame();
        EXPECT_TRUE(drew("Time:") && drew("Steps:") && drew("Stats")) << simulations;
        EXPECT_FALSE(drew("print")) << simulations;
        EXPECT_EQ(sections.index, 1) << "only the Stats header, with " << simulations;
    }
}

TEST_F(Simulation_Section, AnEmitterBehindARelayIsListed) {
    auto* sim = graph.add<nodes::Node_Simulation>();
    auto* emitter = graph.add<nodes::Node_Emitter>();
    // A node whose output stands for its input, as a reroute's does.
    auto* relay = graph.add<nodes::Node_Volume>();
    // The relay's output stands for its input, and simulation_shapes has to follow it to reach the
    // emitter.
    relay->outputs[0]->passthrough = relay->inputs[0];
    test_nodes::link(emitter, 0, relay->inputs[0]);
    test_nodes::link(relay, 0, graph::find_input_pin_by_label(sim, "Emitters"));
    const Simulation_Shapes shapes = simulation_shapes(graph.ctx);
    ASSERT_TRUE(shapes.found);
    EXPECT_EQ(shapes.emitters, std::vector<graph::Node*>{emitter});
    frame();
    EXPECT_TRUE(drew("Emitter 0"));
}

// Each row shows its depth and the peak so far. Types 0 and 1 each push a level, giving 1 and then
// 2. Type 200 combines two levels into one, giving depth 1 with peak 2. Types 101 and 350 keep the
// level. Out-of-range parts are cut to the list: start 3 with count 9 yields rows 3 and 4, at
// depth 0 because the walk begins there, and start -2 with count 3 yields row 0 only.
TEST_F(Simulation_Section, OperationsCarryTheirStackDepth) {
    const std::vector<fs::Distance_Op> list = {op(0), op(1), op(200), op(101), op(350)};
    const struct {
        int64_t start, count;
        std::vector<std::array<int64_t, 2>> depths;  // depth, peak per row
        std::array<int64_t, 2> end;
    } cases[] = {
        {0, 3, {{1, 1}, {2, 2}, {1, 2}}, {1, 2}},       // primitive, primitive, blend
        {0, 5, {{1, 1}, {2, 2}, {1, 2}, {1, 2}, {1, 2}}, {1, 2}},  // a modifier and a plain number keep the level
        {3, 9, {{0, 0}, {0, 0}}, {0, 0}},               // a range past the list's end stops at it
        {-2, 3, {{1, 1}}, {1, 1}},                      // and before its start
        {7, 2, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const Operation_Walk walk = walk_operations(list, c.start, c.count);
        std::vector<std::array<int64_t, 2>> got;
        for (const Operation_Row& row : walk.rows) got.push_back({row.depth, row.peak});
        EXPECT_EQ(got, c.depths) << c.start << "+" << c.count;
        EXPECT_EQ((std::array{walk.depth, walk.peak}), c.end) << c.start << "+" << c.count;
    }
    const struct {
        int32_t type;
        std::string_view name;
    } kinds[] = {{0, "Sphere"}, {1, "Box"}, {101, "Golf_Ball"}, {200, "Union"}, {207, "Morph"}, {350, "350"}};
    for (const auto& k : kinds) EXPECT_EQ(operation_kind_name(k.type), k.name) << k.type;
}

TEST_F(Simulation_Section, EmitterSectionsStopAtTheUniformSlots) {
    auto* sim = graph.add<nodes::Node_Simulation>();
    for (int i = 0; i < 10; ++i) linked_emitter(sim);
    ASSERT_EQ(simulation_shapes(graph.ctx).emitters.size(), 10u);
    frame();
    // Ten emitters are linked, but only eight sections are drawn, plus Stats. The remaining two
    // are summed up in one line.
    EXPECT_EQ(sections.index, 8 + 1) << "eight emitter sections and Stats";
    EXPECT_TRUE(drew("Emitter 7"));
    EXPECT_FALSE(drew("Emitter 8"));
    EXPECT_TRUE(drew("and 2 more"));
    // Every linked emitter has its depth row: depth 0 (no shapes), list depth 0.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0 (0)"), 10);
}

TEST_F(Simulation_Section, PrintWritesEachOperationOfTheOpenSectionsOnce) {
    auto* sim = graph.add<nodes::Node_Simulation>();
    linked_emitter(sim);
    // Emitter 0 covers operations 0 to 2, so the fourth operation lies outside it and is never
    // drawn or printed.
    simulator->sim_ctx.uniforms_distance_ops = {op(0), op(1), op(200), op(5)};
    simulator->sim_ctx.advection_uniforms.emitter[0].start_shapes = 0;
    simulator->sim_ctx.advection_uniforms.emitter[0].num_shapes = 3;
    sections.open[0] = true;  // "Emitter 0"
    frame();
    // Each label carries depth/peak from the walk: 1/1, then 2/2, then 1/2 after the union.
    EXPECT_TRUE(drew("Op 0 (1/1)") && drew("Op 1 (2/2)") && drew("Op 2 (1/2)"));
    EXPECT_TRUE(drew("Depth"));

    testing::internal::CaptureStdout();
    // Captured output spans the click frame and one more, so a second print would show. The box is
    // then unchecked again, so each click prints once.
    left_click([&](const tessel_harness::Frame_Input& in) { frame(in); }, checkbox_at());
    frame();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "Op 0 (1/1): [0, 0, 0] [0, 0, 0, 0] 0 [0, 0, 0, 0, 0, 0, 0]\n"
              "Op 1 (2/2): [1, 0, 0] [0, 0, 0, 0] 1 [0, 0, 0, 0, 0, 0, 0]\n"
              "Op 2 (1/2): [200, 0, 0] [0, 0, 0, 0] 200 [0, 0, 0, 0, 0, 0, 0]\n");
    EXPECT_EQ(std::count(icons.begin(), icons.end(), "checkbox_false"), 1) << "unchecked again";
}

}  // namespace
}  // namespace fumorant2
