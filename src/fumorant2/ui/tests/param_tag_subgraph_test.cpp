/*
 * Tests the rows for a subgraph's exposed parameters, using a group node type defined here. The
 * type's init creates a nested graph and its delete_ removes it. Each exposed entry has an id and
 * either names an inner node's parameter or carries a tag drawn through that node's own row. The
 * tests parse the tag that refers to an entry by number, draw the list with and without reorder
 * handles, and drag a handle to reorder. They also remove entries while signal subscribers log
 * each removal.
 */
#include "fumorant2/ui/param_tag_subgraph.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "graph/node_oscillator.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/subgraph.h"

namespace fumorant2 {
namespace {

// No node type of the program is a subgraph: this one exists for the tests.
struct Node_Test_Group : graph::Node {
    double subgraph_sentinel = 0;
    graph::Subgraph subgraph;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Test_Group, subgraph_sentinel, subgraph)

graph::Node_Info test_group_info() {
    // The type has one fixed f64 parameter, named after subgraph_sentinel and defaulting to 0.
    graph::Node_Info info;
    info.label = "Test Group";
    info.parameters = {{.name = "subgraph_sentinel", .fixed = true,
                        .default_value = graph::default_value(graph::kind_f64, {0})}};
    info.vtable.init = [](graph::Node* n) {
        // The nested graph uses the registry of the node's own type description.
        graph::node_as<Node_Test_Group>(n)->subgraph.nested_graph = graph::new_context(n->info->registry);
    };
    info.vtable.delete_ = [](graph::Node* n) {
        graph::delete_context(graph::node_as<Node_Test_Group>(n)->subgraph.nested_graph, true);
    };
    return info;
}

// Each line holds the subscriber's user string, the event number and the removed entry's id, for
// example "newer 1 100040".
std::vector<std::string> removal_log;
void log_removal(graph_signal::Context*, int64_t event, void* data, void* udata) {
    // The signal data is read as an exposed-parameter removal and the user data as a C string.
    const auto* removal = static_cast<const graph::Exposed_Parameter_Removal*>(data);
    removal_log.push_back(std::string(static_cast<const char*>(udata)) + " " + std::to_string(event) + " " +
                          std::to_string(removal->id));
}

struct Subgraph_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        // The type's description outlives the fixture's graph, whose nodes point at it.
        static graph::Node_Info group_info = test_group_info();
        // Registration must succeed before any group node is added.
        ASSERT_TRUE(graph::registry_add_node<Node_Test_Group>(graph.registry, &group_info).ok);
        group = graph.add<Node_Test_Group>();
        // The log is global, so it is cleared for each test.
        removal_log.clear();
    }
    graph::Node* add_inner(graph::Type_Id type) {
        // Inner nodes go into the group's nested graph without changing the selection.
        graph::Node* node = graph::new_node(&graph.registry, type);
        graph::add_node_without_selecting(group->subgraph.nested_graph, node);
        return node;
    }
    uint16_t expose(graph::Node* inner, std::string_view name) {
        // Exposes the named parameter on the group and returns the new entry's id; value()
        // requires the exposure to succeed.
        return graph::expose_parameter_on_subgraph(group, inner, graph.id(inner, name)).value();
    }
    // Entry ids in list order, used to check reordering and removal.
    std::vector<int64_t> order() const {
        std::vector<int64_t> ids;
        for (const graph::Exposed_Parameter& e : group->subgraph.exposed) ids.push_back(e.id);
        return ids;
    }
    // The list with the handles on or off, as a host other than the two panels could ask.
    void list_frame(bool handles, const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        tessel::Context* ctx = h.ctx();
        ctx->lookup.active = true;
        h.begin_frame(input);
        // A hover window noted during the previous frame is made current, and the pending one is
        // cleared, before drawing.
        if (ctx->pending_hover_window != nullptr) ctx->hover_window = ctx->pending_hover_window;
        ctx->pending_hover_window = nullptr;
        ctx->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // One row that fills the width and has the standard height, for the list to draw in.
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        const tessel::Unit height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
        tessel::layout_row(ctx, fill, height, true);
        tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
        // Whether reorder handles show is the only change from the program's host.
        host.show_reorder_handles = handles;
        param_tag_dispatch(ctx, &host, group, "#subgraph_parameters", param_tag_rows());
        // The rects of the drag-handle icons drawn this frame, which the reorder test aims at.
        handles_drawn.clear();
        for (const tessel::Lookup_Item& item : ctx->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon && item.str == "section_drag") handles_drawn.push_back(item.rect);
        h.end_frame();
    }

    Node_Test_Group* group = nullptr;
    std::vector<tessel::Rect> handles_drawn;
};

// A value parses only when decimal or 0x-prefixed hex digits that fit in 16 bits follow the exact
// prefix and colon. A missing number, a sign, trailing letters, a bare 0x, or a space in place of
// the colon give no value.
TEST(Subgraph_Tag_Ref, ParsesOnlyNumbersThatNameAnEntry) {
    struct Case {
        std::string_view tag;
        std::optional<uint16_t> n;
    };
    const Case cases[] = {
        {"#:SUBGRAPH_PARAM_TAG_REF:", std::nullopt},
        {"#:SUBGRAPH_PARAM_TAG_REF:12", 12},
        {"#:SUBGRAPH_PARAM_TAG_REF:0x10", 16},
        {"#:SUBGRAPH_PARAM_TAG_REF:65535", 65535},
        {"#:SUBGRAPH_PARAM_TAG_REF:70000", std::nullopt},  // cut to 16 bits it would name 4464
        {"#:SUBGRAPH_PARAM_TAG_REF:-1", std::nullopt},
        {"#:SUBGRAPH_PARAM_TAG_REF:12a", std::nullopt},
        {"#:SUBGRAPH_PARAM_TAG_REF:0x", std::nullopt},
        {"#:SUBGRAPH_PARAM_TAG_REF 12", std::nullopt},
        {"#curve_data0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_subgraph_tag_ref(c.tag), c.n) << c.tag;
}

// With no entries the list draws no handles and no text, and removes nothing.
TEST_F(Subgraph_Rows, AnEmptyListDrawsAndRemovesNothing) {
    list_frame(true);
    EXPECT_TRUE(handles_drawn.empty());
    frame(group, "#subgraph_parameters");
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(group->subgraph.exposed.empty());
}

// A host that leaves show_reorder_handles off draws no handles, though the rows still show. With
// the handles on, each entry gets one.
TEST_F(Subgraph_Rows, HandlesReorderTheListAndAreAbsentByDefault) {
    graph::Node* oscillator = add_inner(graph::type_id_of<graph::Node_Oscillator>);
    for (std::string_view name : {"frequency", "phase", "base", "amount"}) expose(oscillator, name);
    const std::vector<int64_t> before = order();

    list_frame(false);
    EXPECT_TRUE(handles_drawn.empty());
    frame(group, "#subgraph_parameters");
    EXPECT_TRUE(drew(graph::get_parameter_label(oscillator, graph.id(oscillator, "phase"))));

    list_frame(true);
    ASSERT_EQ(handles_drawn.size(), 4u);
    const tessel::Rect first = handles_drawn[0], last = handles_drawn[3];
    // Grabs the first handle's centre and drops 2 pixels below the last handle's top, through
    // hover, press, drag and release frames. The first entry ends up third.
    const std::array<int32_t, 2> grab{first.x + first.w / 2, first.y + first.h / 2};
    const std::array<int32_t, 2> drop{last.x + last.w / 2, last.y + 2};
    list_frame(true, {.mouse_pos = grab});
    list_frame(true, {.mouse_pos = grab, .pressed = {tessel::Mouse_Button::Left}});
    list_frame(true, {.mouse_pos = drop, .down = {tessel::Mouse_Button::Left}});
    list_frame(true, {.mouse_pos = drop, .released = {tessel::Mouse_Button::Left}});
    EXPECT_EQ(order(), (std::vector<int64_t>{before[1], before[2], before[0], before[3]}));
}

TEST_F(Subgraph_Rows, AReferenceDrawsTheInnerNodesRow) {
    graph::Node* oscillator = add_inner(graph::type_id_of<graph::Node_Oscillator>);
    // A tag entry with id 7. Tag ref 7 draws the inner oscillator's own row, while 8 names no
    // entry and draws nothing.
    group->subgraph.exposed.push_back({7, oscillator, 0, "#custom_waveform"});
    frame(group, "#:SUBGRAPH_PARAM_TAG_REF:7");
    EXPECT_TRUE(drew("Custom waveform"));
    frame(group, "#:SUBGRAPH_PARAM_TAG_REF:8");
    EXPECT_TRUE(texts.empty());
    frame(group, "#subgraph_parameters");
    EXPECT_TRUE(drew("Custom waveform"));
}

// Entries 40 and 41 share a node and tag, and 42 refers to entry 5 of a nested group.
TEST_F(Subgraph_Rows, RemovingEachKindOfEntry) {
    graph::Node* oscillator = add_inner(graph::type_id_of<graph::Node_Oscillator>);
    const uint16_t plain = expose(oscillator, "frequency");
    group->subgraph.exposed.push_back({40, oscillator, 0, "#custom_waveform"});
    group->subgraph.exposed.push_back({41, oscillator, 0, "#custom_waveform"});
    // A reference into a nested subgraph's entry 5.
    graph::Node* nested = add_inner(graph::type_id_of<Node_Test_Group>);
    group->subgraph.exposed.push_back({42, nested, graph::first_exposed_parameter_id + 5,
                                       "#:SUBGRAPH_PARAM_TAG_REF:5"});
    // The nested group's signals are handled by exposed_parameter_signal_handler, with this group
    // as user data.
    graph_signal::subscribe(graph::subgraph_of(nested)->signals, graph::exposed_parameter_signal_handler, group);
    graph_signal::subscribe(group->subgraph.signals, log_removal, const_cast<char*>("older"));
    graph_signal::subscribe(group->subgraph.signals, log_removal, const_cast<char*>("newer"));

    remove_exposed_entry(group, 2);  // a tag entry: the first entry with its node and tag goes
    // Removing index 2 drops entry 40, not 41. Both subscribers are told, the later-subscribed one
    // first.
    EXPECT_EQ(removal_log, (std::vector<std::string>{"newer 1 100040", "older 1 100040"}));
    EXPECT_EQ(order(), (std::vector<int64_t>{plain, 41, 42}));

    removal_log.clear();
    // Index 2 is now the nested reference 42; it is removed and both subscribers log it.
    remove_exposed_entry(group, 2);
    EXPECT_EQ(order(), (std::vector<int64_t>{plain, 41}));
    EXPECT_EQ(removal_log.size(), 2u);

    // Removing index 0 drops the plain parameter entry.
    remove_exposed_entry(group, 0);
    EXPECT_EQ(order(), (std::vector<int64_t>{41}));
    // The logging handlers are unsubscribed with the same user pointers they were subscribed with.
    graph_signal::unsubscribe(group->subgraph.signals, log_removal, const_cast<char*>("newer"));
    graph_signal::unsubscribe(group->subgraph.signals, log_removal, const_cast<char*>("older"));
}

}  // namespace
}  // namespace fumorant2
