#pragma once
// The viewport's overlays (gizmos, light symbols, force arrows, bounding boxes, shapes)
// are drawn four times per frame, each with its own sub-pixel offset, and averaged into
// the accumulation target: 4-sample anti-aliasing without a multisample target. Per frame:
//
//   for (int pass = 0; pass < 4; ++pass) {
//       renderer::render_overlay(state, overlay, rect, pass);
//       renderer::overlay_accum(state, rect.width, rect.height, pass == 0);
//   }
//
// The overlay drawing brings premultiplied colour (blend add, one, one minus source
// alpha), so the accumulation holds premultiplied colour over a transparent background.

#include <cstdint>

#include "fumorant2/renderer/renderer_state.h"

namespace renderer {

struct Viewport_Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// What the overlay code draws into one pass; the pass index picks its sub-pixel offset.
struct Overlay_Drawing {
    void* state = nullptr;
    // Hot-reload checks, storage buffers, vertex array and on-screen sizes.
    void (*prepare)(void* state, const Viewport_Rect& rect) = nullptr;
    void (*draw_node_overlays)(void* state, const Viewport_Rect& rect, int32_t pass) = nullptr;
    // Drawn over everything else: the depth buffer is cleared before. Nothing when no
    // gizmo is shown.
    void (*draw_gizmos)(void* state, const Viewport_Rect& rect, int32_t pass) = nullptr;
    // What the drawing shows, so that a change draws the viewport again; none: fixed.
    uint64_t (*view_key)(const void* state) = nullptr;
};

// Draws one pass into `overlay_texture`, clipped to the target size. Without an overlay
// the target is only cleared.
void render_overlay(Renderer_State& state, const Overlay_Drawing* overlay, const Viewport_Rect& rect, int32_t pass);

// Adds a quarter of the pass into `accum_texture` over (0, 0, width, height) clipped to
// the target; `clear` starts the frame's sum.
void overlay_accum(Renderer_State& state, int32_t width, int32_t height, bool clear);

}  // namespace renderer
