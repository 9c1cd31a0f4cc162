#pragma once
// The debug window's "Simulation" section: the simulator's clock and, for the project's
// Simulation node, how its emitter, collider and force shapes were compiled into lists of
// shape operations, with the nesting depth of each stack. A "print" switch writes the
// operations of the open sections to standard output once. The nested "Stats" section
// follows, whether or not there is a Simulation node.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fumorant2/simulator/gpu_records.h"
#include "tessel/context.h"
#include "tessel/debug_panel/debug_panel.h"

namespace graph {
struct Context;
struct Node;
}
namespace fumorant_simulator {
struct Context;
}

namespace fumorant2 {

// The uniform slots of emitters and colliders: sections past them are summed up in a row.
inline constexpr size_t shape_slot_count = 8;

// The emitter and collider nodes linked to the unique enabled Simulation node, relays seen
// through, in link order; `found` is false with none or several Simulation nodes.
struct Simulation_Shapes {
    bool found = false;
    std::vector<graph::Node*> emitters;
    std::vector<graph::Node*> colliders;
};
Simulation_Shapes simulation_shapes(graph::Context* graph);

// The kind of an operation as shown: a primitive's, modifier's or blend's member name, or
// the plain number.
std::string operation_kind_name(int32_t type);

struct Operation_Row {
    int64_t index = 0, depth = 0, peak = 0;
    const fumorant_simulator::Distance_Op* op = nullptr;
};
struct Operation_Walk {
    std::vector<Operation_Row> rows;
    int64_t depth = 0, peak = 0;  // after the last operation
};
// The operations [start, start + count) of the list, clamped to it, with the running
// depth: a primitive opens a level, a blend closes one.
Operation_Walk walk_operations(std::span<const fumorant_simulator::Distance_Op> list, int64_t start, int64_t count);

// The section's rows, inside the open "Simulation" section.
void ui_debug_simulation(tessel::Context* ctx, tessel_debug_panel::Section_State* sections, graph::Context* graph,
                         fumorant_simulator::Context* simulator);

}  // namespace fumorant2
