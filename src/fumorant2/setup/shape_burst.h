#pragma once
// A Burst shape node as a cloud of small elements that appear over the burst period and
// grow along the node's expansion curve. The first element is a leaf and every further
// one folds itself into the stack top, so a whole burst takes one stack entry.

#include <vector>

#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/setup/op_transform.h"

namespace fumorant2 {

// The simulation's clock and grid, which place the elements in time and size their push.
struct Shape_Clock {
    double simulation_time = 0;  // s
    float timestep = 0;          // steps per second
    float voxel_size = 0;        // m
};

// Appends one record per element; false, with nothing appended, when the element count
// rounds to 0 or less. Updates the node's trigger state.
bool append_burst_elements(nodes::Node_Shape_Burst& node, const Op_Transform& parent, const Shape_Clock& clock,
                           std::vector<fumorant_simulator::Distance_Op>& list);

}  // namespace fumorant2
