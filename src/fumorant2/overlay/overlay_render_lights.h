#pragma once
// The light gizmos of the node-specific pass, one draw each with the pass's jittered
// view-projection: the point light's sphere with its ground marks, the directional
// light's ring and rays, the ambient light's dome and the spot light's cone, the last two
// kinds with a dashed look-at line while their target dot is active.

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

void render_point_light(Context& overlay, const Manip& manip, const Mat4& jittered, const renderer::Viewport_Rect& rect);
void render_dir_light(Context& overlay, const Manip& manip, const Mat4& jittered, const renderer::Viewport_Rect& rect);
void render_ambient_light(Context& overlay, const Manip& manip, const Mat4& jittered,
                          const renderer::Viewport_Rect& rect);
void render_spot_light(Context& overlay, const Manip& manip, const Mat4& jittered, const renderer::Viewport_Rect& rect);

// The spot light's model matrix: the mesh's cone (apex at the origin, a circle of radius
// 0.8 at z = -3) turned by the light, reaching its target and opening at its angle; 10
// units long when the target is closer than 0.001.
Mat4 spot_light_matrix(const Manip& manip);

}  // namespace overlay
