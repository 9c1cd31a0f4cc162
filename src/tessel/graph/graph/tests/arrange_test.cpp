/*
 * Tests the arrange, autolink, unlink and export commands through the whole-graph fixture. Each
 * test adds nodes and links, settles a frame, focuses the canvas, selects items and performs a
 * command by its shortcut name. It then checks positions, links or the editor result. Positions
 * are in graph units and use item_size_in_graph_units, with the 28-unit column gap, 16-unit row
 * gap and 12-unit group margin that the expectations assume.
 */
#include "tessel/graph/graph/arrange.h"

#include <cmath>

#include "tessel/graph/graph/item_rects.h"
#include "whole_graph_fixture.h"

namespace editor_test {
namespace {

using tessel_graph_graph::Graph_Editor_Action;
using tessel_graph_graph::item_size_in_graph_units;

// Node sizes in graph units let the expectations add gaps to a node's real width and height.
struct Arranging : Whole_Graph {
    double width(const graph::Node* n) { return item_size_in_graph_units(state(), n)[0]; }
    double height(const graph::Node* n) { return item_size_in_graph_units(state(), n)[1]; }
    // Selects the nodes and arranges them from the canvas's key chord.
    void arrange(std::initializer_list<graph::Entity_Ptr> items) {
        settle();
        focus_canvas();
        select(items);
        command("auto-arrange");
    }
};

// Each position is divided by the count before it is added.
std::array<double, 2> mean(std::initializer_list<const graph::Node*> nodes) {
    std::array<double, 2> sum{};
    for (const graph::Node* n : nodes) {
        sum[0] += n->pos[0] / double(nodes.size());
        sum[1] += n->pos[1] / double(nodes.size());
    }
    return sum;
}

TEST_F(Arranging, ChainLiesInColumnsAndKeepsItsMean) {
    graph::Node* n1 = add<Node_Emitter>(0, 0);
    graph::Node* n2 = link(n1, add<Node_Emitter>(400, 130));
    graph::Node* n3 = link(n2, add<Node_Emitter>(700, -90));
    const std::array<double, 2> before = mean({n1, n2, n3});
    arrange({n1, n2, n3});
    // Consecutive columns touch with a 28-unit gap: the next node starts at the previous node's x
    // plus its width plus 28.
    EXPECT_DOUBLE_EQ(n1->pos[0] + width(n1) + 28, n2->pos[0]);
    EXPECT_DOUBLE_EQ(n2->pos[0] + width(n2) + 28, n3->pos[0]);
    const std::array<double, 2> after = mean({n1, n2, n3});
    // Arranging keeps the chain's mean position, so the arranged chain stays where it was.
    EXPECT_NEAR(after[0], before[0], 1e-9);
    EXPECT_NEAR(after[1], before[1], 1e-9);
    // Each column centred on what it feeds: one node per column, all on one line.
    EXPECT_NEAR(n1->pos[1], n3->pos[1], 1e-9);
}

TEST_F(Arranging, DepthsAndInputOrder) {
    // a feeds the mixer directly and through b: it takes the column of its deepest path.
    graph::Node* m = add<Node_Mixer>(600, 0);
    graph::Node* a = add<Node_Emitter>(0, 300);
    graph::Node* b = add<Node_Emitter>(300, -200);
    // a reaches m through b and directly; it must end left of b, which ends left of m.
    link(a, b);
    link(b, m, 0);
    link(a, m, 1);
    // p feeds the second input, q the first; p starts above q.
    graph::Node* p = add<Node_Emitter>(0, -400);
    graph::Node* q = add<Node_Emitter>(0, 400);
    graph::Node* m2 = add<Node_Mixer>(600, 600);
    link(p, m2, 1);
    link(q, m2, 0);
    arrange({m, a, b, p, q, m2});
    EXPECT_LT(a->pos[0] + width(a), b->pos[0]);
    EXPECT_LT(b->pos[0] + width(b), m->pos[0]);
    EXPECT_DOUBLE_EQ(p->pos[0], q->pos[0]);
    // Rows follow input order, not starting height: q, on input 0, lies on top, and p lies 16
    // units below it.
    EXPECT_DOUBLE_EQ(q->pos[1] + height(q) + 16, p->pos[1]);
}

TEST_F(Arranging, GroupsAloneAreRefittedAndNoNodeMoves) {
    graph::Node* a = add<Node_Shape>(100, 100);
    graph::Node* b = add<Node_Shape>(300, 180);
    graph::Group* group = graph::new_group();
    group->pos = {0, 0};
    group->size = {900, 600};
    graph::add_existing_group(g, group);
    arrange({group});
    // Arranging a group alone moves no node; only the group is refitted around what it holds.
    EXPECT_EQ(a->pos, (std::array<double, 2>{100, 100}));
    EXPECT_EQ(b->pos, (std::array<double, 2>{300, 180}));
    const double header = h.ctx()->style.size(tessel::Size_Id::Height);
    // A 12-unit margin around the nodes, plus the header above: a at x 100 puts the group at x 88.
    EXPECT_DOUBLE_EQ(group->pos[0], 100 - 12);
    EXPECT_DOUBLE_EQ(group->pos[1], 100 - header - 12);
    // The group spans from a's left edge to b's right edge, plus 12 units of margin on each side.
    EXPECT_DOUBLE_EQ(group->size[0], 300 + width(b) - 100 + 24);
    EXPECT_DOUBLE_EQ(group->size[1], 180 + height(b) - 100 + header + 24);
}

TEST_F(Arranging, CyclesStayPutOrEnd) {
    // All one cycle: every node feeds another, so nothing is rearranged.
    graph::Node* a = add<Node_Emitter>(0, 0);
    graph::Node* b = add<Node_Emitter>(300, 50);
    link(a, b);
    link(b, a);
    arrange({a, b});
    // Both nodes feed each other, so neither stays in place by accident: the cycle leaves every
    // position unchanged.
    EXPECT_EQ(a->pos, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(b->pos, (std::array<double, 2>{300, 50}));

    // A cycle upstream of an end: the walk ends and the end stays rightmost.
    graph::Node* c = add<Node_Emitter>(0, 400);
    graph::Node* d = add<Node_Emitter>(300, 400);
    graph::Node* end = add<Node_Emitter>(600, 400);
    link(c, d);
    link(d, c);
    link(d, end);
    arrange({c, d, end});
    // The cycle does not stop the walk: the end node still lands right of both c and d.
    EXPECT_GT(end->pos[0], c->pos[0]);
    EXPECT_GT(end->pos[0], d->pos[0]);
}

TEST_F(Arranging, AutolinkMakesAChainFromTheThreshold) {
    graph::Node* first = add<Node_Emitter>(0, 0);
    graph::Node* second = add<Node_Emitter>(400, 40);
    graph::Node* third = add<Node_Emitter>(800, -40);
    settle();
    focus_canvas();
    // Selection order does not matter: the chain follows the nodes' left-to-right order.
    select({third, first, second});
    command("autolink");
    EXPECT_TRUE(linked(first, second));
    EXPECT_TRUE(linked(second, third));
    EXPECT_FALSE(linked(first, third));

    // A node right of the threshold x + trunc(0.7 w) is linked; one exactly on it is not.
    const tessel::Rect box = rect_of(first);
    // With a box at x 10 that is 150 wide, the threshold is 10 + 105 = 115.
    const int32_t threshold = box.x + int32_t(std::trunc(box.w * 0.7));
    // Each pass adds a fresh pair and settles, so the new boxes have rectangles before autolink
    // reads them.
    for (const int32_t offset : {0, 1}) {
        graph::Node* from = add<Node_Emitter>(0, 1000);
        graph::Node* to = add<Node_Emitter>(threshold - box.x + offset, 1200);
        settle();
        select({from, to});
        command("autolink");
        // Offset 0 puts the target exactly on the threshold and must stay unlinked; offset 1 must
        // be linked.
        EXPECT_EQ(linked(from, to), offset == 1) << offset;
    }
}

TEST_F(Arranging, UnlinkCutsOnlyLinksAmongTheSelection) {
    graph::Node* a = add<Node_Mixer>(0, 0);
    graph::Node* b = add<Node_Mixer>(300, 0);
    graph::Node* outside = add<Node_Mixer>(600, 0);
    link(a, b, 0);
    link(b, a, 0);
    link(a, outside, 1);
    link(b, outside, 0);
    settle();
    focus_canvas();
    select({a, b});
    command("unlink");
    EXPECT_FALSE(linked(a, b));
    EXPECT_FALSE(linked(b, a));
    // Only b linked into a's first input, so cutting that link leaves the input with no links.
    EXPECT_TRUE(a->inputs[0]->raw_links.empty());
    // Links to a node outside the selection survive the unlink.
    EXPECT_TRUE(linked(a, outside));
    EXPECT_TRUE(linked(b, outside));
}

TEST_F(Arranging, ExportCommands) {
    graph::Node* shape_node = add<Node_Shape>(0, 0);
    graph::Node* e1 = add<Node_Exporter>(300, 0);
    graph::Node* e2 = add<Node_Exporter>(600, 0);
    settle();
    focus_canvas();
    select({shape_node, e2});
    command("export-selected");
    // A selection that holds a non-exporter node produces no result.
    EXPECT_EQ(config.result.kind, Graph_Editor_Action::None);

    select({e2});
    command("export-selected");
    EXPECT_EQ(config.result.kind, Graph_Editor_Action::Export_Nodes);
    // With only exporters selected, the result lists them.
    EXPECT_EQ(config.result.nodes, (std::vector<graph::Node*>{e2}));

    command("export-all");
    EXPECT_EQ(config.result.kind, Graph_Editor_Action::Export_Nodes);
    // Export-all ignores the selection and lists every exporter in the graph's order.
    EXPECT_EQ(config.result.nodes, (std::vector<graph::Node*>{e1, e2}));
}

}  // namespace
}  // namespace editor_test
