/*
 * Draws one overlay pass into the overlay texture and then adds it into the accumulation texture,
 * both through the renderer's single framebuffer. The two functions share that framebuffer, and
 * the accumulation reads the pass target, so they alternate pass by pass as the header's loop
 * shows. Each function leaves the default framebuffer bound. Viewports are clamped to the target
 * sizes, so a rect larger than the textures never draws outside them.
 */
#include "fumorant2/renderer/overlay_passes.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/profile_block.h"

namespace renderer {

void render_overlay(Renderer_State& state, const Overlay_Drawing* overlay, const Viewport_Rect& rect, int32_t pass) {
    fumorant_simulator::Profile_Block block("UI: Render Overlay");
    framebuffer_bind_texture(*state.framebuffer, *state.overlay_texture, state.depth_texture.get());
    glViewport(0, 0, std::clamp(rect.width, 0, state.overlay_texture->width),
               std::clamp(rect.height, 0, state.overlay_texture->height));
    // Cleared with or without an overlay, so the accumulation never adds stale texels.
    glClearColor(0, 0, 0, 0);
    // glClear obeys the depth write mask, so the mask is turned on first in case earlier drawing
    // left it off. Without this the depth buffer would keep the previous pass's values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (overlay != nullptr) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        overlay->prepare(overlay->state, rect);
        overlay->draw_node_overlays(overlay->state, rect, pass);
        // Gizmos are never hidden behind the node overlays.
        glClear(GL_DEPTH_BUFFER_BIT);
        overlay->draw_gizmos(overlay->state, rect, pass);
    }
    framebuffer_unbind();
}

void overlay_accum(Renderer_State& state, int32_t width, int32_t height, bool clear) {
    shader::render_program_update(*state.accum_program);
    framebuffer_bind_texture(*state.framebuffer, *state.accum_texture, nullptr);
    // The sum needs blending whether or not a pass drew anything that enabled it.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    // Example: a 20 x 5 rect on an 8 x 8 target gives w 8 and h 5.
    const int32_t w = std::clamp(width, 0, state.accum_texture->width);
    const int32_t h = std::clamp(height, 0, state.accum_texture->height);
    glViewport(0, 0, w, h);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(state.accum_program->handle);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.overlay_texture->handle);
    // pixel_ratio is the share of the overlay texture that this viewport covers: 8/8 and 5/8 in
    // that example.
    shader::set_uniform_f32x2(*state.accum_program, "pixel_ratio",
                              {float(w) / float(state.overlay_texture->width),
                               float(h) / float(state.overlay_texture->height)});
    // Three vertices and one instance make the full-screen triangle, with no vertex buffers bound.
    fumorant_simulator::draw_triangles_without_attributes(0, 3, 1);
    framebuffer_unbind();
}

}  // namespace renderer
