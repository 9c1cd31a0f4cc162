/*
 * Tests parameter copy and paste, the subgraph menu actions and show-origin. copy_parameter_record
 * turns a node's parameter into a fixed Copied_Parameter. read_copied_parameter accepts or refuses
 * a raw byte payload. paste_parameter writes a record into another node, bounds included. The
 * clipboard test routes the context's io callbacks to an in-memory string, so no system clipboard
 * is involved. The subgraph tests nest Node_Group graphs with Param_Graph::add_to and check how
 * exposed ids are given out and removed.
 */
#include "tessel/graph/parameters/param_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "param_fixture.h"
#include "tessel/graph/parameters/param_row.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;

// Copies the record's raw bytes into a buffer of `size` bytes. The buffer is zero-filled past the
// record and cut short when smaller, so tests can hand the reader payloads one byte short (55) or
// one byte long (57) of the 56 it accepts.
std::vector<uint8_t> bytes_of(const Copied_Parameter& copied, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &copied, std::min(size, sizeof copied));
    return bytes;
}

class Param_Menu : public ::testing::Test, public Param_Frames {};

TEST_F(Param_Menu, PasteGoesThroughBoundsAndNormalisedComponents) {
    g.node->density = 5;  // bounds [0, 10]
    const Copied_Parameter copied = copy_parameter_record(g.node, P_Density);

    Node_Every_Kind* wide = g.add<Node_Every_Kind>();
    // `wide` starts with bounds [0, 100]. The paste replaces them with the copy's [0, 10] and sets
    // the value to 5.
    graph::set_parameter_bounds(wide, P_Density, graph::Min_Max_Float{0, 100}, false);
    paste_parameter(wide, P_Density, copied);
    EXPECT_EQ(graph::get_parameter_bounds(wide, P_Density), (graph::Min_Max_Float{0, 10}));
    EXPECT_DOUBLE_EQ(wide->density, 5);

    Node_Every_Kind* same = g.add<Node_Every_Kind>();
    paste_parameter(same, P_Density, copied);
    // Bounds equal to the copy's need no override entry, so only the value is written.
    EXPECT_FALSE(same->parameter_bounds_overrides.contains(P_Density)) << "equal bounds set only the value";
    EXPECT_DOUBLE_EQ(same->density, 5);

    // A float onto a colour: the copy's bounds, red from the copy, the others from its zeros.
    paste_parameter(same, P_Tint, copied);
    EXPECT_EQ(graph::get_parameter_bounds(same, P_Tint), (graph::Min_Max_Float{0, 10}));
    EXPECT_DOUBLE_EQ(same->tint.rgb[0], 5);
    EXPECT_DOUBLE_EQ(same->tint.rgb[1], 0);
    EXPECT_DOUBLE_EQ(same->tint.rgb[2], 0);
}

TEST_F(Param_Menu, OnlyWellFormedPayloadsPaste) {
    Copied_Parameter good = copy_parameter_record(g.node, P_Density);
    // The value holds normalised components. Reading the record back gives {0.5, 1, 0, 0}: 2 is
    // clamped to 1, -1 to 0, and NaN becomes 0.
    good.value = {0.5, 2, -1, NAN};
    const std::optional<Copied_Parameter> read = read_copied_parameter(bytes_of(good, 56));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value, (std::array<double, 4>{0.5, 1, 0, 0}));

    struct Case {
        const char* what;
        std::array<double, 2> bounds;
        size_t size;
    };
    // Each case changes one thing from `good`: the payload length is off by one, or the bounds are
    // not finite, empty ({3, 3}) or reversed ({10, 0}). Each must be refused.
    const Case refused[] = {
        {"55 bytes", {0, 10}, 55}, {"57 bytes", {0, 10}, 57}, {"NaN bound", {NAN, 10}, 56},
        {"infinite bound", {0, INFINITY}, 56}, {"empty range", {3, 3}, 56}, {"reversed", {10, 0}, 56},
    };
    for (const Case& c : refused) {
        Copied_Parameter bad = good;
        bad.bounds = c.bounds;
        EXPECT_FALSE(read_copied_parameter(bytes_of(bad, c.size)).has_value()) << c.what;
    }

    struct Kind_Case {
        int64_t id;
        bool bounds;
    };
    // These match Param_Graph's table: density, offset, tint and count declare bounds, while
    // active, path and quality declare none.
    const Kind_Case kinds[] = {{P_Density, true}, {P_Offset, true}, {P_Tint, true},    {P_Count, true},
                               {P_Active, false}, {P_Path, false},  {P_Quality, false}};
    for (const Kind_Case& c : kinds) EXPECT_EQ(parameter_has_bounds(g.node, c.id), c.bounds) << c.id;
}

TEST_F(Param_Menu, ACopyTravelsAsMarkedTextOnTheSystemClipboard) {
    std::string clipboard;
    h.ctx()->io.udata = &clipboard;
    // Captureless lambdas, so they fit the io function-pointer slots. They reach the local string
    // only through udata.
    h.ctx()->io.set_clipboard = [](void* data, std::string_view text) { *static_cast<std::string*>(data) = text; };
    h.ctx()->io.get_clipboard = [](void* data) { return *static_cast<std::string*>(data); };
    g.node->density = 2;
    const Copied_Parameter copied = copy_parameter_record(g.node, P_Density);
    // The record goes out tagged with COPIED_PARAMETER_TYPE. The stored text begins with the
    // clipboard marker, and the type is read back from it.
    tessel::set_clipboard(h.ctx(), COPIED_PARAMETER_TYPE, {reinterpret_cast<const uint8_t*>(&copied), sizeof copied});
    EXPECT_TRUE(clipboard.starts_with(tessel::CLIPBOARD_MARKER));
    ASSERT_EQ(tessel::get_clipboard_type(h.ctx()), COPIED_PARAMETER_TYPE);

    const tessel::Clipboard_Value value = tessel::get_clipboard(h.ctx());
    const std::optional<Copied_Parameter> read =
        read_copied_parameter({reinterpret_cast<const uint8_t*>(value.bytes.data()), value.bytes.size()});
    ASSERT_TRUE(read.has_value());
    Node_Every_Kind* target = g.add<Node_Every_Kind>();
    paste_parameter(target, P_Density, *read);
    EXPECT_DOUBLE_EQ(target->density, 2);
}

TEST_F(Param_Menu, AddToParentDropsTheDriverAndNestsSubscriptions) {
    auto* outer = g.add<Node_Group>();
    auto* inner = g.add_to<Node_Group>(outer->subgraph.nested_graph);
    Node_Every_Kind* leaf = g.add_to<Node_Every_Kind>(inner->subgraph.nested_graph);

    // Leaf's density is automated first, so the check at the next lines can show that exposing it
    // on `inner` removes that automation.
    ASSERT_TRUE(graph::add_parameter_automation(leaf, P_Density));
    const std::optional<uint16_t> first = add_raw_exposed_parameter(inner, leaf, P_Density);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(leaf->parameter_automation.contains(P_Density));
    std::set<uint16_t> ids = {*first};
    // Seven more exposures on the same subgraph must each get a non-zero id never used before.
    for (int64_t id : {P_Count, P_Seed, P_Offset, P_Cells, P_Range, P_Tint, P_Glow}) {
        const std::optional<uint16_t> next = add_raw_exposed_parameter(inner, leaf, id);
        ASSERT_TRUE(next.has_value());
        EXPECT_NE(*next, 0);
        EXPECT_TRUE(ids.insert(*next).second) << "ids never repeat";
    }

    // The outer subgraph re-exposes the inner one's entry and follows its removal.
    const int64_t exposed = graph::first_exposed_parameter_id + *first;
    ASSERT_TRUE(add_raw_exposed_parameter(outer, inner, exposed).has_value());
    ASSERT_EQ(graph::subgraph_of(outer)->exposed.size(), 1u);
    // Unexposing the leaf's density from `inner` also removes outer's re-exposure of it, leaving
    // outer with no exposed entries.
    graph::unexpose_parameter_from_subgraph(inner, leaf, P_Density);
    EXPECT_TRUE(graph::subgraph_of(outer)->exposed.empty());
}

TEST_F(Param_Menu, ShowOriginActivatesTheInnerNodeAndAsksForFocus) {
    auto* group = g.add<Node_Group>();
    graph::Context* nested = group->subgraph.nested_graph;
    Node_Every_Kind* leaf = g.add_to<Node_Every_Kind>(nested);
    g.add_to<Node_Every_Kind>(nested);
    // The nested graph's top z index before the call. Show-origin raises the leaf one above it.
    const int32_t top = nested->top_z_index;
    const std::optional<uint16_t> id = graph::expose_parameter_on_subgraph(group, leaf, P_Offset);
    ASSERT_TRUE(id.has_value());
    Parameter_Focus_Request request;
    host.focus_request = &request;
    // Static, so the captureless lambda can write to it and still convert to the host's
    // function-pointer slot.
    static uint64_t opened = 0;
    host.open_graph = [](uint64_t node_id) { opened = node_id; };
    // Called with the group and the group-level id. It resolves to the leaf's P_Offset, activates
    // the leaf, opens the group's graph and sets a scroll request on the focus request.
    show_parameter_origin(h.ctx(), &host, group, graph::first_exposed_parameter_id + *id);
    EXPECT_EQ(nested->active_node_id, leaf->id);
    EXPECT_EQ(leaf->z_index, top + 1);
    EXPECT_EQ(opened, group->id);
    EXPECT_TRUE(request.scroll);
    EXPECT_EQ(request.parameter_index, P_Offset);

    // Without the host's procedure the origin still comes forward.
    host.open_graph = nullptr;
    // The active node is cleared, so the second call has to set it again without open_graph. The z
    // index stays top + 1 because the leaf is already on top.
    nested->active_node_id = 0;
    show_parameter_origin(h.ctx(), &host, group, graph::first_exposed_parameter_id + *id);
    EXPECT_EQ(nested->active_node_id, leaf->id);
    EXPECT_EQ(leaf->z_index, top + 1) << "already on top";
}

}  // namespace
}  // namespace tessel_graph_parameters
