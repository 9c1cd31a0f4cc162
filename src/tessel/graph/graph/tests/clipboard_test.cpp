/*
 * Tests copy, cut, paste and duplicate of nodes and groups through the editor's clipboard. The
 * Clipboard fixture routes the context's clipboard callbacks into a std::string member, so tests
 * can read what copy wrote and can seed foreign content. copy() settles and selects before calling
 * copy_items. paste() calls paste_items at a graph point and returns the pasted nodes and groups;
 * other cases go through editor commands. The checks cover pasted positions, which links survive,
 * instance limits, refusal of foreign data, fresh ids and the payload's layout.
 */
#include "tessel/graph/graph/clipboard.h"

#include <functional>
#include <optional>
#include <set>

#include "fumorant2/serialize/reader.h"
#include "whole_graph_fixture.h"

namespace editor_test {
namespace {

using tessel_graph_graph::COPIED_NODES_AND_GROUPS;
using tessel_graph_graph::Paste_Status;
using Pos = std::array<double, 2>;

struct Clipboard : Whole_Graph {
    std::string system_clipboard;

    Clipboard() {
        // udata points at the member, so the callbacks live as long as the fixture. set replaces
        // the text, and get returns a copy of it.
        h.ctx()->io.udata = &system_clipboard;
        h.ctx()->io.set_clipboard = [](void* u, std::string_view text) { *static_cast<std::string*>(u) = text; };
        h.ctx()->io.get_clipboard = [](void* u) { return *static_cast<std::string*>(u); };
        settle();
        focus_canvas();
    }
    tessel_graph_graph::Pasted_Items paste(Pos at) { return tessel_graph_graph::paste_items(h.ctx(), state(), at); }
    bool copy(std::initializer_list<graph::Entity_Ptr> items) {
        settle();
        select(items);
        return tessel_graph_graph::copy_items(h.ctx(), state());
    }
    int64_t enabled_of(graph::Type_Id type) { return graph::count_nodes_of_type(g, type); }
    // Collects every key of the selection map, whatever its flag.
    std::set<graph::Entity_Ptr> selected() {
        std::set<graph::Entity_Ptr> out;
        for (const auto& [item, on] : state()->selection.selected) out.insert(item);
        return out;
    }
};

TEST_F(Clipboard, PastePositions) {
    // One item: its own position is the origin, so it lands on the paste point.
    graph::Node* one = add<Node_Shape>(120, 40);
    ASSERT_TRUE(copy({one}));
    tessel_graph_graph::Pasted_Items pasted = paste({500, 300});
    ASSERT_EQ(pasted.nodes.size(), 1u);
    EXPECT_EQ(pasted.nodes[0]->pos, (Pos{500, 300}));

    // Two nodes and a group: the group's corner is the origin.
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* b = add<Node_Shape>(100, 50);
    graph::Group* group = graph::new_group();
    group->pos = {-20, -30};
    group->comment = "Sources";
    graph::add_existing_group(g, group);
    ASSERT_TRUE(copy({a, b, group}));
    pasted = paste({10, 10});
    ASSERT_EQ(pasted.nodes.size(), 2u);
    ASSERT_EQ(pasted.groups.size(), 1u);
    // The origin is the per-axis minimum of the copied positions, here the group's (-20, -30). a
    // at (0, 0) sits 20, 30 from it and lands at 30, 40; b at (100, 50) lands at 130, 90.
    EXPECT_EQ(pasted.nodes[0]->pos, (Pos{30, 40}));
    EXPECT_EQ(pasted.nodes[1]->pos, (Pos{130, 90}));
    EXPECT_EQ(pasted.groups[0]->pos, (Pos{10, 10}));
    EXPECT_EQ(pasted.groups[0]->comment, "Sources");
    // Exactly the pasted items are selected.
    EXPECT_EQ(selected(), (std::set<graph::Entity_Ptr>{pasted.nodes[0], pasted.nodes[1], pasted.groups[0]}));
}

TEST_F(Clipboard, LinksAmongTheCopiedOnly) {
    graph::Node* a = add<Node_Emitter>(0, 0);
    graph::Node* b = link(a, add<Node_Emitter>(300, 0));
    graph::Node* c = link(b, add<Node_Emitter>(600, 0));
    // b feeds c, which is not copied: the copy of b feeds nothing.
    ASSERT_TRUE(copy({a, b}));
    const tessel_graph_graph::Pasted_Items pasted = paste({0, 500});
    ASSERT_EQ(pasted.nodes.size(), 2u);
    graph::Node *a2 = pasted.nodes[0], *b2 = pasted.nodes[1];
    // Only the a-to-b link is copied: one link leaves a2, none leaves b2, and exactly one enters
    // the two copies.
    EXPECT_TRUE(linked(a2, b2));
    EXPECT_TRUE(b2->outputs[0]->raw_links.empty());
    EXPECT_EQ(a2->outputs[0]->raw_links.size(), 1u);
    EXPECT_EQ(a2->inputs[0]->raw_links.size() + b2->inputs[0]->raw_links.size(), 1u);
    // The originals keep their links: c still has b's link, and a still feeds b.
    EXPECT_EQ(c->inputs[0]->raw_links.size(), 1u);
    EXPECT_EQ(a->outputs[0]->raw_links.size(), 1u);
}

TEST_F(Clipboard, InstanceLimits) {
    struct Case {
        const char* name;
        std::function<void(Clipboard&)> run;
        graph::Type_Id type;
        int64_t enabled;
        std::optional<bool> pasted_enabled;  // of the last pasted node, when it matters
    };
    graph::Node* last = nullptr;
    // last is captured by reference, so the loop can inspect the final pasted node after each run.
    const auto paste_last = [&](Clipboard& t) { last = t.paste({0, 0}).nodes.back(); };
    const Case cases[] = {
        {"cut and paste the only one",
         [&](Clipboard& t) {
             graph::Node* n = t.add<Node_Only>(0, 0);
             t.settle();
             t.select({n});
             t.command("cut");
             paste_last(t);
         },
         graph::type_id_of<Node_Only>, 1, true},
        {"copy and paste the only one",
         [&](Clipboard& t) {
             ASSERT_TRUE(t.copy({t.add<Node_Only>(0, 0)}));
             paste_last(t);
         },
         graph::type_id_of<Node_Only>, 1, false},
        {"three into a project without the type limited to two",
         [&](Clipboard& t) {
             graph::Node* n[3] = {t.add<Node_Pair>(0, 0), t.add<Node_Pair>(0, 200), t.add<Node_Pair>(0, 400)};
             t.select({n[0], n[1], n[2]});
             t.command("cut");
             paste_last(t);
         },
         graph::type_id_of<Node_Pair>, 2, std::nullopt},
        {"one into a project with two",
         [&](Clipboard& t) {
             t.add<Node_Pair>(0, 0);
             ASSERT_TRUE(t.copy({t.add<Node_Pair>(0, 200)}));
             paste_last(t);
         },
         graph::type_id_of<Node_Pair>, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Iterates a copy of g->nodes because delete_selected removes from the vector; each case
        // then starts on an empty graph.
        for (graph::Node* n : std::vector<graph::Node*>(g->nodes)) {
            select({n});
            tessel_graph_graph::delete_selected(state());
        }
        settle();
        c.run(*this);
        EXPECT_EQ(enabled_of(c.type), c.enabled);
        ASSERT_NE(last, nullptr);
        if (c.pasted_enabled) EXPECT_EQ(!last->disabled, *c.pasted_enabled);
    }
}

TEST_F(Clipboard, ForeignContentChangesNothing) {
    graph::Node* a = add<Node_Shape>(0, 0);
    graph::Node* b = add<Node_Shape>(300, 0);
    settle();
    // The selection is set once; each case checks that it survives the refused paste.
    select({a, b});
    struct Case {
        const char* name;
        std::function<void(Clipboard&)> put;
    };
    const Case cases[] = {
        {"plain text", [](Clipboard& t) { tessel::set_clipboard_text(t.h.ctx(), "Shape"); }},
        {"a payload of another type",
         [](Clipboard& t) {
             const uint8_t bytes[] = {1, 2, 3};
             tessel::set_clipboard(t.h.ctx(), tessel::clipboard_type_id("Copied_Keys"), bytes);
         }},
        {"our type over a damaged container",
         [](Clipboard& t) {
             const uint8_t bytes[64] = {'F', 'U', 'M'};
             tessel::set_clipboard(t.h.ctx(), COPIED_NODES_AND_GROUPS, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put(*this);
        // Whatever the content, the paste must leave both nodes and the selection as they were.
        command("paste", {200, 200});
        EXPECT_EQ(g->nodes.size(), 2u);
        EXPECT_EQ(selected(), (std::set<graph::Entity_Ptr>{a, b}));
    }
}

TEST_F(Clipboard, DuplicateKeepsTheClipboardAndIdsAreNew) {
    graph::Node* a = add<Node_Emitter>(0, 0);
    link(a, add<Node_Emitter>(300, 0));
    tessel::set_clipboard_text(h.ctx(), "keep me");
    settle();
    select({g->nodes[0], g->nodes[1]});
    command("duplicate", {400, 300});
    // Duplicate leaves the text seeded above in the system clipboard.
    EXPECT_EQ(system_clipboard, "keep me");
    ASSERT_EQ(g->nodes.size(), 4u);
    EXPECT_TRUE(linked(g->nodes[2], g->nodes[3]));
    // Pasted at the mouse, in graph units from the canvas's origin.
    const tessel::Rect origin = rect_of(a);  // a sits at (0, 0)
    // a's cached rect gives the canvas pixel of graph point (0, 0); the tolerance of 1 absorbs
    // pixel rounding.
    EXPECT_NEAR(g->nodes[2]->pos[0], 400 - origin.x, 1);
    EXPECT_NEAR(g->nodes[2]->pos[1], 300 - origin.y, 1);

    // Copy once, paste twice: no id repeats one already in the graph.
    command("copy");
    EXPECT_TRUE(system_clipboard.starts_with(tessel::CLIPBOARD_MARKER));
    command("paste", {100, 100});
    command("paste", {100, 400});
    std::set<uint64_t> ids;
    // With 8 nodes, a set of 8 ids means none repeats.
    for (const graph::Node* n : g->nodes) ids.insert(n->id);
    EXPECT_EQ(g->nodes.size(), 8u);
    EXPECT_EQ(ids.size(), g->nodes.size());
}

TEST_F(Clipboard, PayloadIsAProjectContainerWithGroupRecords) {
    graph::Node* a = add<Node_Shape>(40, 60);
    graph::Group* group = graph::new_group();
    group->pos = {20, 80};
    graph::add_existing_group(g, group);
    const serialize::Bytes bytes =
        tessel_graph_graph::copied_items_payload(registry, std::vector<graph::Node*>{a}, std::vector<const graph::Group*>{group}, {});
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    const auto groups = serialize::section_records<serialize::Group>(reader);
    ASSERT_EQ(groups.size(), 2u);
    // Positions are stored relative to the per-axis minimum over all items: x from the group (20),
    // y from the node (60). So the group at (20, 80) becomes (0, 20). One node and one group give
    // two records of each kind, and the copied group is read at index 1.
    EXPECT_EQ(groups[1].pos, (Pos{0, 20}));
    EXPECT_EQ(serialize::section_records<serialize::Node>(reader).size(), 2u);
}

}  // namespace
}  // namespace editor_test
