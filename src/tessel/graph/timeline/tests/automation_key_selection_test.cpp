/*
 * Tests that selecting automation keys by lane adds either one lane's keys or every lane's keys to
 * an existing selection, and does nothing for a parameter with no automation. Automated_Node
 * builds a node whose parameter 7 lanes each hold keys at 0 s and 1 s, and selected() flattens the
 * selection map into a set of key pointers so whole selections can be compared.
 */
#include "tessel/graph/timeline/automation_key_selection.h"

#include <gtest/gtest.h>

#include <set>

#include "graph/automation.h"

namespace tessel_graph_timeline {
namespace {

// A node whose parameter 7 has two keys in each of its four lanes.
struct Automated_Node {
    Automated_Node() {
        graph::Automation& automation = node.parameter_automation[7];
        for (graph::Lane& lane : automation.lanes)
            for (double t : {0.0, 1.0}) curve::add_key_to_array(lane.keys, t, 0.5, false);
    }
    std::set<curve::Key*> lane_keys(size_t lane) {
        std::set<curve::Key*> out;
        for (const auto& key : node.parameter_automation[7].lanes[lane].keys) out.insert(key.get());
        return out;
    }
    graph::Node node;
};

std::set<curve::Key*> selected(const Key_Selection& s) {
    std::set<curve::Key*> out;
    for (const auto& [key, value] : s.selected) out.insert(key);
    return out;
}

TEST(Automation_Key_Selection, OneLaneAllLanesOrNothing) {
    Automated_Node n;
    Key_Selection s;
    // A lane 0 key is selected first, so the checks below show that selecting a lane adds to the
    // selection instead of replacing it.
    curve::Key* elsewhere = *n.lane_keys(0).begin();
    selection::select(&s, elsewhere);

    select_automation_keys(&s, &n.node, 7, 2);
    std::set<curve::Key*> expected = n.lane_keys(2);
    expected.insert(elsewhere);
    EXPECT_EQ(selected(s), expected);  // lane 0's key stays, lanes 1 and 3 stay out
    EXPECT_FALSE(s.changed);

    select_automation_keys(&s, &n.node, 8, -1);  // no automation: nothing happens
    EXPECT_EQ(selected(s), expected);

    // Lane -1 takes every lane: four lanes of two keys give 8 entries, and the lane 0 key already
    // selected is not counted twice because the selection is keyed by pointer.
    select_automation_keys(&s, &n.node, 7, -1);
    EXPECT_EQ(s.selected.size(), 8u);
}

}  // namespace
}  // namespace tessel_graph_timeline
