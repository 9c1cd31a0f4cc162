#pragma once
// The overlay record's GPU side: made once with the GL context current, drawn into every
// overlay pass of the viewport, released before the context goes.
//
//   overlay::Context overlay;
//   if (const std::string fault = overlay::init(overlay, {render_width, render_height}); !fault.empty()) ...
//   const renderer::Overlay_Drawing drawing = overlay::drawing(overlay);  // the frame's overlay
//   ...
//   overlay::fini(overlay);

#include <array>
#include <cstdint>
#include <string>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

// The gizmo meshes, their storage buffers, the programs and the vertex array; what
// is wrong with the meshes or programs, or empty. After a fault only `fini` may follow.
std::string init(Context& overlay, std::array<int32_t, 2> max_size);
void fini(Context& overlay);

// What the renderer's overlay passes call; the gizmos are drawn unless the mode is
// Hidden. The record must outlive the drawing.
renderer::Overlay_Drawing drawing(Context& overlay);

// The node-specific gizmos of one pass, each kind by its own section, over the ones
// before it. Leaves premultiplied blending, back-face culling and no depth test.
void render_manip_specific(Context& overlay, const renderer::Viewport_Rect& rect, int64_t sample);

// Everything the gizmo drawing shows, for telling whether the picture changed.
uint64_t view_key(const Context& overlay);

}  // namespace overlay
