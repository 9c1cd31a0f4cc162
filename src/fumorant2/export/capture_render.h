#pragma once
// The capture as the simulator renders it: the simulation takes the camera's aspect,
// the capture's size and the Render node's settings, then renders the batch's pass (or
// its six-point images) into the chain: `render_capture_with_simulator` (export.h), the
// host's `render_capture` unless a test puts a pattern in its place.

#include "fumorant2/export/export.h"

namespace fumorant2 {

// Width over height of the camera's display resolution; 1 for a height of 0.
float capture_aspect(const nodes::Node_Camera* camera);

}  // namespace fumorant2
