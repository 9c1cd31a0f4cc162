#pragma once
// The checkerboard that the inspector's image previews (colour ramps, shader views) sit
// on, so that transparent texels read as such.

#include "tessel/context.h"

namespace fumorant2 {

// The checkerboard over `rect`, clipped one pixel in from its left and right edges.
void draw_preview_backdrop(tessel::Context* ctx, tessel::Rect rect);

// The texture over `rect` under a white tint, clipped to the rectangle; nothing when the
// back end has no slot left for it this frame.
void draw_preview_texture(tessel::Context* ctx, tessel::Rect rect, tessel_renderer::Texture* texture,
                          std::array<double, 2> uv0, std::array<double, 2> uv1);

}  // namespace fumorant2
