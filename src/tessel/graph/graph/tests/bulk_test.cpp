/*
 * Tests the bulk operations that work on a Graph_Editor_State without drawing a frame: deleting
 * the selection, growing the selection along links, aligning nodes by cached sizes, and assigning
 * link depths. The Bulk fixture points its state at the Editor fixture's graph, so nodes made by
 * node() are the ones these operations see. select() writes straight into s.selection, which the
 * operations then read.
 */
#include "tessel/graph/graph/bulk.h"

#include <cmath>

#include "editor_fixture.h"
#include "graph/graph.h"
#include "graph/pin.h"

namespace editor_test {
namespace {

using tessel_graph_graph::Align_Mode;

struct Bulk : Editor {
    tessel_graph_graph::Graph_Editor_State s;
    Bulk() { s.graph = g; }
    // An emitter: one input, one output; chains are made of them.
    graph::Node* node(double x = 0, double y = 0) { return add<Node_Emitter>(x, y); }
    void select(graph::Entity_Ptr e) { selection::select(&s.selection, e); }
    bool selected(graph::Node* n) { return selection::is_selected(s.selection, graph::Entity_Ptr(n)); }
};

// Joins the first output of from to the first input of to; emitters have exactly one of each, so
// chains of them link this way.
void link(graph::Node* from, graph::Node* to) { graph::link_pin(from->outputs[0], to->inputs[0]); }

// Counts only node-removing events into the int passed as udata. Deleted groups and notes add
// nothing, so each count below equals the two deleted nodes.
void count_removals(graph_signal::Context*, int64_t event, void*, void* udata) {
    if (event == graph::event_node_removing) ++*static_cast<int*>(udata);
}

TEST_F(Bulk, DeleteSelectedTellsListenersOncePerNodeAndKeepsTheOrder) {
    graph::Node *a = node(), *b = node(), *c = node(), *d = node();
    auto* group = new graph::Group{};
    auto* kept_group = new graph::Group{};
    auto* note = new graph::Note{};
    g->groups = {group, kept_group};
    g->notes = {note};
    int first = 0, second = 0;
    graph_signal::subscribe(g->signal_ctx, count_removals, &first);
    graph_signal::subscribe(g->signal_ctx, count_removals, &second);
    for (graph::Entity_Ptr e : {graph::Entity_Ptr(b), graph::Entity_Ptr(d), graph::Entity_Ptr(group),
                                graph::Entity_Ptr(note)})
        select(e);
    // kept_group is neither selected nor deleted, yet the delete is expected to clear menu_group.
    s.menu_group = kept_group;
    tessel_graph_graph::delete_selected(&s);
    // Survivors keep their relative order, a before c.
    EXPECT_EQ(g->nodes, (std::vector<graph::Node*>{a, c}));
    EXPECT_EQ(g->groups, std::vector<graph::Group*>{kept_group});
    EXPECT_TRUE(g->notes.empty());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(s.menu_group, nullptr);
    EXPECT_TRUE(s.selection.selected.empty());
    // The listeners point at stack ints, so they are removed before the test returns.
    graph_signal::unsubscribe(g->signal_ctx, count_removals, &second);
    graph_signal::unsubscribe(g->signal_ctx, count_removals, &first);
}

TEST_F(Bulk, SelectConnectedWalksThroughDisabledNodes) {
    graph::Node *feeder = node(), *off = node(), *middle = node(), *last = node(), *after = node();
    link(feeder, off);
    link(off, middle);
    link(middle, last);
    link(last, after);
    // off is both disabled and switched off; the walks below must still pass through it in each
    // direction.
    off->disabled = true;
    off->on = false;
    select(last);
    // With nullptr the walk starts from the current selection, here last; upstream it reaches
    // feeder but never after.
    tessel_graph_graph::select_connected(&s, graph::Search_Direction::Upstream, nullptr);
    for (graph::Node* n : {feeder, off, middle, last}) EXPECT_TRUE(selected(n));
    EXPECT_FALSE(selected(after));
    s.selection.selected.clear();
    // With the selection cleared and off given as the start, downstream covers off through after
    // and leaves feeder out.
    tessel_graph_graph::select_connected(&s, graph::Search_Direction::Downstream, off);
    for (graph::Node* n : {off, middle, last, after}) EXPECT_TRUE(selected(n));
    EXPECT_FALSE(selected(feeder));
}

TEST_F(Bulk, AlignNodes) {
    struct Placed {
        std::array<double, 2> pos;
        double width;
    };
    struct Case {
        const char* name;
        Align_Mode mode;
        std::vector<Placed> nodes;
        std::vector<std::array<double, 2>> expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"right edges at 300, 350 and 200", Align_Mode::Right,
         {{{200, 0}, 100}, {{200, 50}, 150}, {{80, 90}, 120}},
         {{250, 0}, {200, 50}, {230, 90}}},
        {"top from 2,000,000", Align_Mode::Top, {{{5, 2'000'000}, 10}}, {{5, 1'000'000}}},
        {"left with a NaN", Align_Mode::Left, {{{nan, 1}, 10}, {{40, 2}, 10}, {{70, 3}, 10}}, {{40, 1}, {40, 2}, {40, 3}}},
        {"bottom edges by height", Align_Mode::Bottom, {{{0, 10}, 40}, {{0, 100}, 40}}, {{0, 100}, {0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<graph::Node*> nodes;
        // Nodes from earlier cases stay in the graph, so the cache is cleared to hold only this
        // case's sizes; scale 1 keeps cached pixel sizes equal to graph units.
        s.rects_cache.clear();
        s.scale = 1;
        for (const Placed& p : c.nodes) {
            graph::Node* n = node(p.pos[0], p.pos[1]);
            // The rect's corner stays at zero and only its size is used; edges come from pos plus
            // size. Right: edges 300, 350, 200 all move to 350, so x becomes 250, 200, 230.
            s.rects_cache[n] = {0, 0, int32_t(p.width), int32_t(p.width)};
            nodes.push_back(n);
        }
        // Left skips the NaN when finding the smallest x (40) but still moves that node there.
        // Bottom edges 50 and 140 both go to 140, so each y is 100. The lone Top node at 2,000,000
        // is expected at 1,000,000.
        tessel_graph_graph::align_nodes(&s, nodes, c.mode);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->pos[0], c.expected[i][0]) << i;
            EXPECT_EQ(nodes[i]->pos[1], c.expected[i][1]) << i;
        }
    }
}

TEST_F(Bulk, SetDepthKeepsTheLongestDistance) {
    graph::Node *n1 = node(), *n2 = node(), *n3 = node();
    link(n1, n2);
    link(n2, n3);
    std::unordered_set<graph::Node*> set{n1, n2, n3};
    std::unordered_map<graph::Node*, int64_t> depths;
    // Depth counts links upstream from n3 at 0. After the n1-to-n3 shortcut, n1 keeps 2 from the
    // longer path, not 1.
    tessel_graph_graph::set_depth(set, &depths, n3, 0);
    EXPECT_EQ(depths, (std::unordered_map<graph::Node*, int64_t>{{n1, 2}, {n2, 1}, {n3, 0}}));
    link(n1, n3);
    depths.clear();
    tessel_graph_graph::set_depth(set, &depths, n3, 0);
    EXPECT_EQ(depths, (std::unordered_map<graph::Node*, int64_t>{{n1, 2}, {n2, 1}, {n3, 0}}));

    // Twenty diamonds stacked: the top lies 40 links above the bottom along either path.
    std::vector<graph::Node*> stack{node()};
    std::unordered_set<graph::Node*> all{stack[0]};
    for (int i = 0; i < 20; ++i) {
        graph::Node *left = node(), *right = node(), *join = node();
        link(stack.back(), left);
        link(stack.back(), right);
        link(left, join);
        link(right, join);
        all.insert({left, right, join});
        stack.push_back(join);
    }
    depths.clear();
    tessel_graph_graph::set_depth(all, &depths, stack.back(), 0);
    EXPECT_EQ(depths.at(stack.front()), 40);
    // Equal sizes mean each of the 61 nodes (1 + 3 * 20) received a depth.
    EXPECT_EQ(depths.size(), all.size());
}

}  // namespace
}  // namespace editor_test
