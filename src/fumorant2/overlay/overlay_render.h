#pragma once
// The overlay record's GPU side: made once with the GL context current, drawn into every
// overlay pass of the viewport, released before the context goes.
//
//   overlay::Context overlay;
//   overlay::init(overlay, {render_width, render_height});
//   const renderer::Overlay_Drawing drawing = overlay::drawing(overlay);  // the frame's overlay
//   ...
//   overlay::fini(overlay);

#include <array>
#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"

namespace overlay {

// The plane template: the square [-1, 1]² at z = -1 as two triangles, w the float 1.
std::array<std::array<float, 4>, 6> generate_plane_vertices();

// Appends a mesh to `vertices` and records its range.
void place_vertex_data(Context& overlay, const std::array<float, 4>* data, size_t count, Gizmo_Mesh mesh);

// The gizmo meshes, their storage buffers, the dot program and the vertex array.
void init(Context& overlay, std::array<int32_t, 2> max_size);
void fini(Context& overlay);

// What the renderer's overlay passes call; the gizmos are drawn unless the mode is
// Hidden. The record must outlive the drawing.
renderer::Overlay_Drawing drawing(Context& overlay);

// Everything the gizmo drawing shows, for telling whether the picture changed.
uint64_t view_key(const Context& overlay);

}  // namespace overlay
