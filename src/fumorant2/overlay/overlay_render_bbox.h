#pragma once
// The simulation domain's box in the node-specific gizmo pass: one draw of the box's
// bracket mesh, aligned with the world axes, with the pass's jittered view.

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

void render_bbox(Context& overlay, const Manip& box, const Mat4& jittered, const renderer::Viewport_Rect& rect);

}  // namespace overlay
