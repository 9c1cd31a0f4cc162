#pragma once
// The frames of an export node's run, one rule for Render, VDB and particle nodes. A
// looping simulation runs through one whole range before the frames that are written:
//
//   first 10, 50 frames, stride 2:  start 10, end 110; steps 10, 12, ... are written
//   the same with Loop_Simulation:  last 109, start 110, end 210

#include <cstdint>

#include "fumorant2/simulator/types_enums.h"

namespace graph {
struct Node;
}

namespace fumorant2 {

struct Export_Frame_Range {
    int64_t first = 0;
    int64_t count = 0;   // frames written
    int64_t stride = 1;  // simulation steps between them; at least 1
};

// The rounded range of a Render, VDB export or particle export node; nothing for other
// nodes. A Render node's count is its frame count without the export's cached sizes.
Export_Frame_Range export_frame_range(const graph::Node* node);

// The last step of the range: first + count x stride - 1.
int64_t export_last_frame(const Export_Frame_Range& range);
int64_t export_start_frame(fumorant_simulator::Simulation_Looping_Mode looping, const Export_Frame_Range& range);
int64_t export_end_frame(fumorant_simulator::Simulation_Looping_Mode looping, const Export_Frame_Range& range);

// Whether the node writes at this simulation step: it is ready, the step is not before
// the start, and it falls on the stride.
bool is_export_frame(fumorant_simulator::Simulation_Looping_Mode looping, int64_t steps, bool ready_for_export,
                     const Export_Frame_Range& range);

}  // namespace fumorant2
