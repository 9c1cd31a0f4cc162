/*
 * Draws the particle pool into a render target as sorted, blended quads. Each capture type looks
 * up a row that sets the render-layer mode and decides whether the export program and the lit or
 * emissive parts apply. The pass attaches the target and the optional occlusion textures to a
 * shared framebuffer, refreshes the per-emitter parameters and sorts the pool. It then binds a
 * program, sets its uniforms and issues an indirect strip draw whose counts sit in the indirect
 * buffer. The framebuffer is unbound on every path that reaches the set-up.
 */
#include "fumorant2/simulator/gpu_particles_render.h"

#include <epoxy/gl.h>

#include <cmath>

#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_sort.h"
#include "fumorant2/simulator/gpu_particles_spawn.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

using C = Capture_Type;

// What an export of one capture type draws: its render-layer mode, whether it needs the
// export program (else the viewport's), and which particles show in colour.
struct Capture_Row {
    // `mode` goes to the program as "advanced_mode" only when exporting. `render`, `lit` and
    // `emissive` switch off those parts of the draw during an export.
    Capture_Type type;
    int32_t mode;
    bool export_program;
    bool render;
    bool lit;
    bool emissive;
};

constexpr Capture_Row capture_rows[] = {
    {C::Render_Viewport, 0, false, true, true, true},
    {C::Render_All, 0, false, true, true, true},
    {C::Smoke, 18, false, true, true, false},
    {C::Emissive_Scattering, 5, true, true, true, true},
    {C::Emissive, 3, true, true, false, true},
    {C::Scattering, 4, true, true, true, false},
    {C::Direct_Light, 1, true, true, true, false},
    {C::Ambient_Light, 2, true, true, true, false},
    {C::Alpha, 6, false, true, true, true},
    {C::Depth, 17, true, true, true, false},
    {C::Motion_Vector, 15, true, true, true, false},
    {C::Sixpoint_TLR, 23, true, true, true, false},
    {C::Sixpoint_BBF, 24, true, true, true, false},
    {C::Sixpoint_Normal_Map, 21, true, true, true, false},
    {C::Gradient_Normal_Map, 22, true, true, true, false},
    {C::Albedo, 16, true, true, true, false},
    {C::Smoke_Mask, 18, true, true, true, false},
    {C::Flames_Mask, 20, true, true, true, false},
    {C::Temperature, 19, true, true, true, false},
    {C::Shapes_All, 7, true, false, true, false},
    {C::Shapes_Direct_Light, 8, true, false, true, false},
    {C::Shapes_Ambient_Light, 9, true, false, true, false},
    {C::Shapes_Emissive, 10, true, false, true, false},
    {C::Shapes_Scattering, 11, true, false, true, false},
    {C::Shapes_Emissive_Scattering, 12, true, false, true, false},
    {C::Shapes_Shadow_RGB, 13, true, false, true, false},
    {C::Shapes_Alpha, 25, true, false, true, false},
};

// A capture type with no row falls back to the first row, the viewport's.
const Capture_Row& capture_row(Capture_Type capture) {
    for (const Capture_Row& row : capture_rows)
        if (row.type == capture) return row;
    return capture_rows[0];
}

std::array<float, 3> normalised(const std::array<float, 3>& v) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is returned unchanged instead of dividing by a zero length.
    if (l <= 0) return v;
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Colour attachment 0 is the target; 1 to 4 the occlusion textures with the summary on,
// detached otherwise so that nothing is written into them.
void attach_targets(Context& ctx, Texture_Name target, int64_t target_offset, bool soit) {
    const GLuint fb = ctx.framebuffer5;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // The depth renderbuffer is detached, so the draw has no depth attachment and relies on the
    // sort for order.
    glNamedFramebufferRenderbuffer(fb, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glNamedFramebufferTexture(fb, GL_COLOR_ATTACHMENT0, GLuint(chain_handle(chain(ctx, target), target_offset)), 0);
    const Texture_Swap_Chain& occlusion = chain(ctx, Texture_Name::Render_Particles_Occl);
    for (int k = 0; k < 4; ++k)
        glNamedFramebufferTexture(fb, GLenum(GL_COLOR_ATTACHMENT1 + k),
                                  soit && occlusion.current_handle != 0 ? GLuint(chain_handle(occlusion, k)) : 0, 0);
}

void set_draw_uniforms(Context& ctx, Program_Type t, const Capture_Row& row, const Translucent_Particles_Options& o) {
    const Simulation_Context& s = ctx.sim_ctx;
    const Uniforms_Raymarch& ray = s.uniforms_raymarch;
    set_uniform_fields(ctx, t, ray, "");
    set_uniform_f32x4x4(ctx, t, "M", s.model_mat);
    set_uniform_f32x4x4(ctx, t, "PVM", s.pvm_mat);
    set_uniform_f32x3(ctx, t, "cam_f_p", normalised(s.cam_f));
    set_uniform_f32x3(ctx, t, "cam_u_p", normalised(s.cam_u));
    set_uniform_f32x3(ctx, t, "cam_r_p", normalised(s.cam_r));
    set_uniform_i32x2(ctx, t, "image_size", {int32_t(s.render_size[0]), int32_t(s.render_size[1])});
    // Outside an export the mode is 0 and all three render switches below are on, whatever the
    // capture row says.
    set_uniform_i32(ctx, t, "advanced_mode", o.exporting ? row.mode : 0);
    set_uniform_bool(ctx, t, "do_soit", o.soit);
    set_uniform_bool(ctx, t, "write_soit", o.soit);
    set_uniform_bool(ctx, t, "soit_occluded", o.soit_occluded);
    set_uniform_bool(ctx, t, "render_particles", o.render_particles);
    set_uniform_bool(ctx, t, "do_render", !o.exporting || row.render);
    set_uniform_bool(ctx, t, "lowres_soit", o.lowres_soit);
    set_uniform_i32(ctx, t, "lowres_soit_cooldown", int32_t(ctx.gpu_particles_ctx.soit_cooldown));
    set_uniform_bool(ctx, t, "do_render_lit", !o.exporting || row.lit);
    set_uniform_bool(ctx, t, "do_render_emissive", !o.exporting || row.emissive);
    set_uniform_bool(ctx, t, "rendering_depth", ray.render_layer == Render_Layer::Depth);
    const bool upscaled = s.upscaling != Upscaler_Setting::None;
    // Uses the upscaled advection volume's size whenever an upscaler is selected.
    const auto volume = size_of(ctx, upscaled ? Texture_Name::Advection_Upscaled : Texture_Name::Advection);
    set_uniform_f32x3(ctx, t, "volume_size", {float(volume[0]), float(volume[1]), float(volume[2])});
}

void draw(Context& ctx, Texture_Name distance_field, int64_t distance_field_index) {
    Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    texture_bind_texture(ctx, distance_field, 0, distance_field_index);
    texture_bind_texture(ctx, Texture_Name::Curve_Array_Texture, 10, 0);
    bind_ssbo_raw(0, p.ssbo);
    bind_ssbo_raw(1, p.ssbo_emitter);
    bind_ssbo_raw(2, p.ssbo_indices);
    bind_ssbo_raw(3, s.ssbo_soit_volume);
    bind_ssbo_raw(4, p.ssbo_indirect);
    Profile_Block block("Particles: Only Render");
    // Covers the indirect arguments and indices the sort wrote, as well as the texture reads,
    // before the draw consumes them.
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
    // The vertex and instance counts come from the indirect buffer, so the CPU never reads how
    // many particles are live.
    draw_strip_indirect_without_attributes(p.ssbo_indirect);
}

}  // namespace

int32_t particle_render_mode(Capture_Type capture) { return capture_row(capture).mode; }

void do_render_translucent_particles(Context& ctx, Capture_Type capture, Texture_Name distance_field,
                                     Texture_Name target, int64_t distance_field_index, int64_t target_offset,
                                     const Translucent_Particles_Options& o) {
    Simulation_Context& s = ctx.sim_ctx;
    if (s.particles_data.main_rendering_mode == Main_Rendering_Mode::Volumetric) return;
    // Without a made target or the framebuffer there is nothing to draw into, so even the clear is
    // skipped.
    if (chain(ctx, target).current_handle == 0 || ctx.framebuffer5 == 0) return;
    Profile_Block scope("Render: Translucent Particles");
    // Scissoring is off so that the clear and the draw cover the whole viewport.
    glDisable(GL_SCISSOR_TEST);
    attach_targets(ctx, target, target_offset, o.soit);
    glViewport(0, 0, GLsizei(s.render_size[0]), GLsizei(s.render_size[1]));
    if (o.soit) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (s.particles_data.has_particles) {
        const Capture_Row& row = capture_row(capture);
        const bool high_quality = s.particles_data.part_HQ_rendering || o.force_high_quality;
        // The export program applies only when exporting with a row that asks for it. Otherwise
        // the high-quality program is used when the setting or the caller forces it.
        const Program_Type t = o.exporting && row.export_program ? Program_Type::Particles_Render_Export_HQ
                               : high_quality                    ? Program_Type::Particles_Render_HQ
                                                                 : Program_Type::Particles_Render_LQ;
        Profile_Block render("Particles: Render");
        update_per_emitter_parameters(ctx);
        // The sort runs before the draw program is bound, so that program is the one bound when
        // the draw is issued.
        do_GPU_particles_sort(ctx);
        bind_program(ctx, t);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Premultiplied alpha: the colour is already scaled by its alpha. This call sets every
        // attachment, and attachments 1 to 4 are overridden just below.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The occlusion outputs are optical depths: they add up along the view.
        for (GLuint k = 1; k <= 4; ++k) glBlendFunci(k, GL_ONE, GL_ONE);
        glDisable(GL_DEPTH_TEST);
        set_draw_uniforms(ctx, t, row, o);
        draw(ctx, distance_field, distance_field_index);
        glDisable(GL_BLEND);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fumorant_simulator
