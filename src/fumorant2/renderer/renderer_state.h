#pragma once
// The viewport renderer's GPU state, made once at start-up at a fixed size (the largest
// display) and never resized: the framebuffer, the overlay targets, the viewport texture
// the viewport panels show, and the presentation and overlay accumulation programs.

#include <memory>

#include "fumorant2/renderer/gl_objects.h"
#include "fumorant2/renderer/volume_viewer.h"
#include "fumorant2/shader/render_program.h"

namespace renderer {

struct Renderer_State {
    std::unique_ptr<Framebuffer> framebuffer;
    std::unique_ptr<Texture> overlay_texture;  // RGBA8: one overlay pass
    std::unique_ptr<Texture> accum_texture;    // RGBA8: the average of the four passes
    std::unique_ptr<Texture> depth_texture;
    std::unique_ptr<Texture> viewport_texture;  // RGBA8: what the viewport panels show
    std::unique_ptr<shader::Render_Program> present_program;
    std::unique_ptr<shader::Render_Program> accum_program;
    // Draws its slice into the viewport texture, which the Debug tab shows in place of
    // the scene.
    Volume_Viewer volume_viewer = volume_viewer_defaults();
};

// The built-in GLSL text of that name ("shaders/Viewport/placeholder_fs.glsl"); empty
// when there is none.
std::string_view builtin_shader_text(std::string_view name);

std::unique_ptr<Renderer_State> renderer_state_create(int32_t width, int32_t height);
void renderer_state_destroy(std::unique_ptr<Renderer_State> state);

}  // namespace renderer
