#pragma once
// The point, line and torus force sections of the node-specific gizmo pass: one draw each, with
// the pass's jittered view and the GL state the pass has set.

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

// The falloff sphere's proxy cube and the inner radius's great circles.
void render_point_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect);

// The force volume's proxy box, the end rings, the push and twist arrows and the axis.
void render_line_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect);

// The two tori of the force volume, the dashed ring, and the twist, repel and push arrows
// of the strengths that are not zero, the hovered one white.
void render_torus_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect);

}  // namespace overlay
