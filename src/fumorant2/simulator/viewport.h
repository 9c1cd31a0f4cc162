#pragma once
// The render phase of a displayed frame: sizes the render targets and renders the
// simulation into `Render_Final` by the draw mode's road (the interactive viewport, the
// preview image, or lighting alone for debugging).

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Nothing for `No_Render`.
void render_frame(Context& ctx, Draw_Mode mode);

// Fills `Render_Accelerator` for the ray-marchers.
void do_preraymarch_volume(Context& ctx);

}  // namespace fumorant_simulator
