#pragma once
// The timeline's toolbar: transport buttons that perform commands, the loop toggle, the
// play position with the other unit beside it, the search box and the mode toggles.

#include <string_view>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// The command the reset button performs under the held modifiers: Shift alone asks for
// the hard reset.
std::string_view reset_command(tessel::Modifiers modifiers);

// Both toolbar rows in the next layout cell.
void timeline_toolbar(tessel::Context* ctx, Timeline_State* state);

}  // namespace tessel_graph_timeline
