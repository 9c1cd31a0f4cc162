#pragma once
// The emission shape section of the node-specific gizmo pass: the primitive's exact
// silhouette, ray-cast over its proxy cube, and its wireframe, in one draw.

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

// Draws nothing for a shape with a zero extent.
void render_shape(Context& overlay, const Manip& shape, const Mat4& jittered, const renderer::Viewport_Rect& rect);

}  // namespace overlay
