// Values a damaged or hand-made project file may hold, saved and read back through the
// project files the way the program opens them: keys that are not numbers, more enabled
// nodes than a type allows, camera angles far out of their range.

#include <cmath>
#include <limits>

#include "binser/binser.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/tests/project_fixture.h"
#include "graph/automation.h"
#include "graph/node_oscillator.h"
#include "graph/update.h"
#include "graph/walks.h"

namespace fumorant2::testing {
namespace {

// at() throws if the parameter name is not in the map, so a misspelt name fails the test instead
// of yielding a new id.
int64_t parameter_id(const graph::Node* node, std::string_view name) {
    return node->info->parameter_name_map.at(std::string(name));
}

TEST_F(Project_Test, AnAutomationKeyThatIsNotANumberLeavesTheParameterANumber) {
    auto* oscillator = add<graph::Node_Oscillator>();
    for (std::string_view name : {"attenuation", "frequency", "waveforms.1"}) {
        const int64_t id = parameter_id(oscillator, name);
        ASSERT_TRUE(graph::add_parameter_automation(oscillator, id)) << name;
        // Gives lane 0 of each new automation a key at 0 holding NaN.
        curve::add_key_to_array(oscillator->parameter_automation.at(id).lanes[0].keys, 0, std::nan(""), false);
    }
    Loaded loaded{round_trip()};
    ASSERT_NE(loaded.load.project, nullptr);
    // Evaluates the automation at time 0.5 so that the keys are written into the parameters before
    // they are checked.
    graph::update_graph_at_time(loaded->graph, 0.5, false);
    const auto* read = graph::node_as<graph::Node_Oscillator>(loaded->graph->nodes.at(0));
    EXPECT_EQ(read->attenuation, 0) << "a NaN position is the start of the range";
    // The NaN lands on the range's start; for frequency that is 0.001. The enum parameter must
    // still hold a value that names a member.
    EXPECT_EQ(read->frequency[0], 0.001);
    EXPECT_FALSE(binser::enum_name(read->waveforms[1]).empty()) << int(read->waveforms[1]);
}

TEST_F(Project_Test, NodesOverTheirTypesLimitAreReadDisabled) {
    const struct {
        graph::Type_Id type;
        int added;
        int enabled;
    } cases[] = {
        {graph::type_id_of<nodes::Node_Simulation>, 2, 1},
        {graph::type_id_of<nodes::Node_Collider>, 9, 8},
        {graph::type_id_of<graph::Node_Oscillator>, 3, 3},  // no limit
    };
    // Nodes are added in the table's order, so the graph's first node is a simulation.
    for (const auto& c : cases)
        for (int i = 0; i < c.added; ++i)
            graph::add_node_without_selecting(project->graph, graph::new_node(&nodes_project.registry, c.type));
    const uint64_t first_simulation = project->graph->nodes.front()->id;
    Loaded loaded{round_trip()};
    ASSERT_NE(loaded.load.project, nullptr);
    // Of 2 simulations 1 is counted, and of 9 colliders 8; all 3 oscillators remain.
    for (const auto& c : cases) EXPECT_EQ(graph::count_nodes_of_type(loaded->graph, c.type), c.enabled);
    const graph::Node* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(loaded->graph);
    ASSERT_NE(simulation, nullptr) << "the project has its one simulation";
    // The simulation that stays enabled is the first one added.
    EXPECT_EQ(simulation->id, first_simulation);
}

TEST_F(Project_Test, CameraAnglesFarOutOfRangeOrNotNumbersAreWrappedAtOnce) {
    const double inf = std::numeric_limits<double>::infinity();
    auto* camera = add<nodes::Node_Camera>();
    // A huge negative yaw, a NaN pitch and an infinite roll.
    camera->exposed.yaw = -1e20;
    camera->exposed.pitch = std::nan("");
    camera->exposed.roll = inf;
    Loaded loaded{round_trip()};  // reading runs the node's update
    ASSERT_NE(loaded.load.project, nullptr);
    const auto* read = graph::node_as<nodes::Node_Camera>(loaded->graph->nodes.at(0));
    // Yaw ends inside one turn, and pitch and roll that were NaN or infinite become 0.
    EXPECT_GE(read->yaw, -359.999);
    EXPECT_LT(read->yaw, 359.999);
    EXPECT_EQ(read->pitch, 0);
    EXPECT_EQ(read->roll, 0);
    // Each component of the derived forward direction must be finite.
    for (double axis : read->forward) EXPECT_TRUE(std::isfinite(axis));
}

}  // namespace
}  // namespace fumorant2::testing
