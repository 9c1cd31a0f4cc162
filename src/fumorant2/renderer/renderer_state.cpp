/*
 * Builds and tears down the renderer's GPU state and looks up built-in shader text. Every target
 * is created at the one size given: RGBA8 with linear filtering, except the depth texture. The
 * volume viewer is pointed at the viewport texture's name and size. Destruction releases the two
 * programs, then the textures, then the framebuffer, each through its own destroy function.
 */
#include "fumorant2/renderer/renderer_state.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "shaders/shader_sources.h"

namespace renderer {

std::string_view builtin_shader_text(std::string_view name) {
    const std::span<const shaders::Shader_Source> table = shaders::shader_source_table();
    // This is a binary search by name, so the table must be sorted by name for a present name to
    // be found. A miss, or a name that only shares a prefix, gives an empty view.
    auto found = std::ranges::lower_bound(table, name, {}, &shaders::Shader_Source::name);
    return found != table.end() && found->name == name ? found->bytes : std::string_view();
}

std::unique_ptr<Renderer_State> renderer_state_create(int32_t width, int32_t height) {
    auto state = std::make_unique<Renderer_State>();
    state->framebuffer = framebuffer_create();
    state->overlay_texture = texture_create(width, height, GL_RGBA8, true);
    state->accum_texture = texture_create(width, height, GL_RGBA8, true);
    state->depth_texture = texture_create(width, height, GL_DEPTH_COMPONENT, true);
    state->viewport_texture = texture_create(width, height, GL_RGBA8, true);
    if (state->viewport_texture != nullptr)
        state->volume_viewer.output_texture = {state->viewport_texture->handle, state->viewport_texture->width,
                                               state->viewport_texture->height};
    // Both programs draw the same full-screen triangle.
    const std::string_view fullscreen_vs = builtin_shader_text("shaders/Viewport/placeholder_vs.glsl");
    state->present_program = shader::render_program_create(
        fullscreen_vs, builtin_shader_text("shaders/Viewport/placeholder_fs.glsl"), "placeholder_vs.glsl",
        "placeholder_fs.glsl");
    // The accumulation program reuses the placeholder vertex text; only its fragment stage
    // differs.
    state->accum_program = shader::render_program_create(
        fullscreen_vs, builtin_shader_text("shaders/Viewport/overlay_accum_fs.glsl"), "overlay_accum_vs.glsl",
        "overlay_accum_fs.glsl");
    return state;
}

void renderer_state_destroy(std::unique_ptr<Renderer_State> state) {
    if (state == nullptr) return;
    shader::render_program_destroy(std::move(state->accum_program));
    shader::render_program_destroy(std::move(state->present_program));
    texture_destroy(std::move(state->viewport_texture));
    texture_destroy(std::move(state->depth_texture));
    texture_destroy(std::move(state->accum_texture));
    texture_destroy(std::move(state->overlay_texture));
    framebuffer_destroy(std::move(state->framebuffer));
}

}  // namespace renderer
