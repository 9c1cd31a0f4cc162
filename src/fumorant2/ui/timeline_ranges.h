#pragma once
// The stretches of the timeline that nodes occupy with work or animation of their own:
// exports, renders, animated backplates and imported animations. Exports and renders show
// their own fields; the others show values made for the frame (in `shown`), and the drags
// on imported animations are written back to their nodes afterwards.

#include <array>
#include <vector>

#include "fumorant2/nodes/import.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/graph/timeline/timeline.h"

namespace fumorant2 {

struct Timeline_Ranges {
    tessel_graph_timeline::Animation_Region_Map regions;
    std::vector<std::array<double, 3>> shown;  // first, length and stride of the made-up ranges
};

// Frames of the timeline per frame of the Import node's animation, and that animation's
// frame count. A rate that cannot divide (0, or a result that is not finite) gives 1, so
// that no NaN or infinity reaches the node.
struct Import_Timing {
    double r = 1;
    double frames = 0;
};
Import_Timing import_timing(Main_Ui* ui, const nodes::Node_Import& node, double simulation_rate);

// The Simulation node's `timestep`, 60 without one.
double simulation_rate(Main_Ui* ui);

// One range per node of the root graph that occupies time, in node order.
void build_timeline_ranges(Main_Ui* ui, Timeline_Ranges* ranges);

// The Import ranges the timeline changed become the nodes' offsets.
void write_back_import_ranges(Main_Ui* ui, const Timeline_Ranges& ranges);

}  // namespace fumorant2
