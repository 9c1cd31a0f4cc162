/*
 * Produces each frame's viewport image. When there is something new to show, render_viewport_frame
 * renders the four overlay passes into the accumulation, updates and fills the vector grid, and
 * draws into the cleared viewport texture. On the Debug tab it draws a volume slice and reads back
 * the probed voxel; otherwise it draws Render_Final with the accumulated overlay and handles the
 * automatic thumbnail. Without a redraw, only the vector grid is updated. Both drawing paths start
 * with begin_viewport_texture and end with framebuffer_unbind, and then hand the drawn size, the
 * texture handle and the texture size to the main UI's viewport image.
 */
#include "fumorant2/app/viewport_textures.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/app/app.h"
#include "fumorant2/app/automatic_thumbnail.h"
#include "fumorant2/app/vector_grid.h"
#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using shader::Render_Program;

// Narrows double colour settings to the float triples the uniforms take.
std::array<float, 3> f32x3(const std::array<double, 3>& v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// Each of the four passes is rendered and then accumulated; the last argument to overlay_accum is
// true only for pass 0.
void render_overlays(App& app, renderer::Renderer_State& state) {
    fs::Profile_Block block("Render Overlay");
    const tessel::Rect& r = app.main_ui.viewport_rect;
    const renderer::Viewport_Rect rect{r.x, r.y, r.w, r.h};
    for (int32_t pass = 0; pass < 4; ++pass) {
        renderer::render_overlay(state, app.frame_render.overlay, rect, pass);
        renderer::overlay_accum(state, rect.width, rect.height, pass == 0);
    }
    update_vector_grid(*app.simulator_ctx, *current_project->graph);
    do_fill_vector_grid(*app.simulator_ctx);
}

// The viewport texture as the target, over (0, 0, size), cleared.
void begin_viewport_texture(renderer::Renderer_State& state, std::array<int32_t, 2> size) {
    // Only a colour attachment; no second attachment is given.
    renderer::framebuffer_bind_texture(*state.framebuffer, *state.viewport_texture, nullptr);
    glViewport(0, 0, size[0], size[1]);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Blending ONE, ZERO makes the draw replace the cleared texels. Unit 0 is Render_Final and unit 1
// the overlay accumulation. pixel_ratio relates the drawn area to the texture: 960x540 drawn into
// 1920x1080 gives (0.5, 0.5). The overlay appears only on the Scene tab. Straight alpha applies
// only when straight blending is set and the capture is not a viewport render. The draw is a
// single attribute-less triangle.
void render_simulator(App& app, renderer::Renderer_State& state, std::array<int32_t, 2> output_size) {
    fs::Profile_Block block("UI: Render Simulator Texture");
    fs::Context& ctx = *app.simulator_ctx;
    Render_Program& program = *state.present_program;
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
    glUseProgram(program.handle);
    glBindTextureUnit(0, fs::chain(ctx, fs::Texture_Name::Render_Final).current_handle);
    glBindTextureUnit(1, state.accum_texture->handle);
    const fs::Capture_Data& capture = ctx.sim_ctx.capture_data;
    shader::set_uniform_bool(program, "render_viewport", true);
    shader::set_uniform_f32x2(program, "pixel_ratio",
                              {float(output_size[0]) / float(state.viewport_texture->width),
                               float(output_size[1]) / float(state.viewport_texture->height)});
    shader::set_uniform_bool(program, "render_overlay", current_project->viewport_tab == Viewport_Tab::Scene);
    shader::set_uniform_bool(program, "straight_alpha",
                             capture.capture_type != fs::Capture_Type::Render_Viewport &&
                                 capture.blend_mode == fs::Blend_Mode::Straight_Alpha);
    fs::draw_triangles_without_attributes(0, 3, 1);
}

// Only these three unsigned integer formats are treated as integers, both by the shader and by the
// readback below.
bool is_unsigned_format(fs::Internal_Texture_Format format) {
    using F = fs::Internal_Texture_Format;
    return format == F::R8UI || format == F::R16UI || format == F::R32UI;
}

// The same texture goes to units 2 and 3, and t selects the active texture's own range, scale and
// swizzle settings.
void render_volume_viewer(renderer::Volume_Viewer& viewer, renderer::Renderer_State& state,
                          const fs::Texture_Swap_Chain& chain) {
    fs::Profile_Block block("UI: Render Volume Viewer");
    Render_Program& program = *state.present_program;
    const bool as_uint = is_unsigned_format(chain.internal);
    const size_t t = size_t(viewer.active_texture);
    glUseProgram(program.handle);
    glBindTextureUnit(3, chain.current_handle);
    glBindTextureUnit(2, chain.current_handle);
    // The viewer shows texels as they are; the texture's own filters come back after.
    GLint min_filter = 0, mag_filter = 0;
    glGetTextureParameteriv(chain.current_handle, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTextureParameteriv(chain.current_handle, GL_TEXTURE_MAG_FILTER, &mag_filter);
    glTextureParameteri(chain.current_handle, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(chain.current_handle, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    shader::set_uniform_bool(program, "render_viewport", false);
    shader::set_uniform_f32x1(program, "slice", float(viewer.slice_position));
    shader::set_uniform_i32x1(program, "slice_direction", int32_t(viewer.slice_direction));
    shader::set_uniform_f32x1(program, "min_range", float(viewer.range_min[t]));
    shader::set_uniform_f32x1(program, "max_range", float(viewer.range_max[t]));
    shader::set_uniform_f32x1(program, "scale", float(viewer.colour_scale[t]));
    shader::set_uniform_i32x3(program, "swizzles",
                              {int32_t(viewer.swizzle[0][t]), int32_t(viewer.swizzle[1][t]), int32_t(viewer.swizzle[2][t])});
    shader::set_uniform_bool(program, "as_uint", as_uint);
    shader::set_uniform_bool(program, "show_clipped", viewer.show_clipped);
    shader::set_uniform_bool(program, "show_nan", viewer.show_nan);
    shader::set_uniform_bool(program, "show_inf", viewer.show_inf);
    shader::set_uniform_bool(program, "log_colors", viewer.log_colors);
    shader::set_uniform_f32x3(program, "clipped_color", f32x3(viewer.clipped_colour));
    shader::set_uniform_f32x3(program, "nan_color", f32x3(viewer.nan_colour));
    shader::set_uniform_f32x3(program, "inf_color", f32x3(viewer.inf_colour));
    fs::draw_triangles_without_attributes(0, 3, 1);
    glTextureParameteri(chain.current_handle, GL_TEXTURE_MIN_FILTER, min_filter);
    glTextureParameteri(chain.current_handle, GL_TEXTURE_MAG_FILTER, mag_filter);

    // The probed voxel, read from its layer through the same framebuffer.
    std::array<int32_t, 3> voxel{};
    // A probe that clamp_probe_voxel rejects leaves the last readback unchanged. Otherwise the
    // probed layer replaces the colour attachment of the framebuffer still bound, and one texel is
    // read from it.
    if (!renderer::clamp_probe_voxel(viewer.probe_voxel, chain.size, &voxel)) return;
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, chain.current_handle, 0, voxel[2]);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Integer textures have to be read as RGBA_INTEGER and are then converted to float; other
    // formats are read as float directly.
    if (as_uint) {
        std::array<uint32_t, 4> value{};
        glReadPixels(voxel[0], voxel[1], 1, 1, GL_RGBA_INTEGER, GL_UNSIGNED_INT, value.data());
        for (size_t i = 0; i < 4; ++i) viewer.readback[i] = float(value[i]);
    } else {
        glReadPixels(voxel[0], voxel[1], 1, 1, GL_RGBA, GL_FLOAT, viewer.readback.data());
    }
}

// The shown image's aspect; before the window has shown one, the slice's own.
std::array<int32_t, 2> viewer_aspect(const renderer::Volume_Viewer& viewer) {
    // Both sides must be positive to use the shown size; otherwise the slice's size for the active
    // texture is used, with each side at least 1.
    if (viewer.display_size[0] > 0 && viewer.display_size[1] > 0) return viewer.display_size;
    const size_t t = size_t(viewer.active_texture);
    return {int32_t(std::max<int64_t>(viewer.slice_width[t], 1)), int32_t(std::max<int64_t>(viewer.slice_height[t], 1))};
}

}  // namespace

// The simulator's output size is clamped into the texture, so 2560x1440 in a 1920x1080 texture
// draws 1920x1080, and a negative side becomes 0. render_size tells the UI how much of the texture
// holds the image.
void render_viewport_textures(App& app) {
    fs::Profile_Block block("UI: Render Viewport Texture");
    renderer::Renderer_State& state = *app.frame_render.renderer;
    shader::render_program_update(*state.present_program);
    const std::array<int64_t, 2>& output = app.simulator_ctx->sim_ctx.output_size;
    const std::array<int32_t, 2> size = {int32_t(std::clamp<int64_t>(output[0], 0, state.viewport_texture->width)),
                                         int32_t(std::clamp<int64_t>(output[1], 0, state.viewport_texture->height))};
    begin_viewport_texture(state, size);
    render_simulator(app, state, size);
    renderer::framebuffer_unbind();
    app.main_ui.viewport_image.render_size = size;
}

// When the chain has no handle or no depth, the texture is only cleared, at the fitted size.
void render_volume_viewer_textures(App& app) {
    renderer::Renderer_State& state = *app.frame_render.renderer;
    renderer::Volume_Viewer& viewer = state.volume_viewer;
    shader::render_program_update(*state.present_program);
    const std::array<int32_t, 2> size = renderer::fit_slice_aspect(
        viewer_aspect(viewer), {state.viewport_texture->width, state.viewport_texture->height});
    begin_viewport_texture(state, size);
    const fs::Texture_Swap_Chain& chain = fs::chain(*app.simulator_ctx, viewer.active_texture);
    if (chain.current_handle != 0 && chain.size[2] > 0) render_volume_viewer(viewer, state, chain);
    renderer::framebuffer_unbind();
    app.main_ui.viewport_image.render_size = size;
}

// Without a renderer, nothing happens at all. On the Debug tab, no automatic thumbnail is taken.
void render_viewport_frame(App& app, bool redraw) {
    if (app.frame_render.renderer == nullptr) return;
    if (!redraw) {
        update_vector_grid(*app.simulator_ctx, *current_project->graph);
        return;
    }
    renderer::Renderer_State& state = *app.frame_render.renderer;
    render_overlays(app, state);
    fs::Profile_Block block("Render Viewport Textures");
    if (current_project->viewport_tab == Viewport_Tab::Debug) {
        render_volume_viewer_textures(app);
    } else {
        render_viewport_textures(app);
        handle_automatic_thumbnail_creation(app);
    }
    // The whole texture's handle and size are set on every tab; render_size, set earlier, marks
    // the used part.
    app.main_ui.viewport_image.native_handle = state.viewport_texture->handle;
    app.main_ui.viewport_image.texture_size = {state.viewport_texture->width, state.viewport_texture->height};
}

}  // namespace fumorant2
