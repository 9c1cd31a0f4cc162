/*
 * Draws one frame into the Render_Final texture, chosen by Draw_Mode. render_frame first sizes the
 * final, bloom and opaque targets to render_pixels. Then it runs the live raymarched viewport, the
 * capture preview, or lighting alone. The viewport path sets the background in slot 0 of the
 * Render chain and draws geometry into Render_Opaque. It then raymarches shapes, rotates the chain
 * so that image becomes the volume's background, and raymarches the volume and particles. Bloom,
 * post-processing and an optional backplate finish the frame in Render_Final. The guard helpers
 * keep static state, so each problem is logged once until it changes.
 */
#include "fumorant2/simulator/viewport.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/bloom.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/geometry_render.h"
#include "fumorant2/simulator/frame_passes.h"
#include "fumorant2/simulator/gpu_particles_lighting.h"
#include "fumorant2/simulator/ground.h"
#include "fumorant2/simulator/postprocess.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/raymarch.h"
#include "fumorant2/simulator/render_background.h"
#include "fumorant2/simulator/render_backplate.h"
#include "fumorant2/simulator/render_image.h"
#include "fumorant2/simulator/render_sixpoint.h"
#include "fumorant2/simulator/shape_stack_variant.h"
#include "fumorant2/simulator/shapes_raymarch.h"
#include "fumorant2/simulator/skybox.h"
#include "fumorant2/simulator/stylize.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/uniform_records.h"
#include "fumorant2/simulator/viewport_particles.h"
#include "fumorant2/simulator/volume_lighting.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// The size is changed only when it differs, so the per-frame calls from render_preview cost just a
// size query once the flipbook textures match.
void resize_to(Context& ctx, Texture_Name name, uint32_t w, uint32_t h) {
    const auto s = size_of(ctx, name);
    if (s[0] != w || s[1] != h) texture_change_size(ctx, name, w, h, 0);
}

// The captured image, as it is.
void copy_into_final(Context& ctx, Texture_Name source, int64_t offset) {
    // The dispatch covers the render_pixels size. The barrier makes the Copy's image writes
    // visible to later image loads and texture fetches of Render_Final.
    const auto [w, h] = render_pixels(ctx.sim_ctx);
    texture_bind_texture(ctx, source, 0, offset);
    texture_bind_image(ctx, N::Render_Final, 0, 0);
    execute_compute(ctx, P::Copy, {w, h, 1}, false);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

// A camera that is not finite leaves the image as it was; say so once per change.
bool camera_finite(const Uniforms_Raymarch& r) {
    // The static flag is shared by every call. For the sequence finite, not, not, finite, not,
    // this warns on the 2nd and 5th calls only, because a finite camera clears the flag.
    static bool reported = false;
    const bool finite = camera_vectors_finite(r);
    if (!finite && !reported) runtime::log_warn("The camera is not finite: the viewport keeps its last image");
    reported = !finite;
    return finite;
}

// Shapes nested too deep leave the image as it was; say so once per change.
bool shapes_renderable(int64_t depth) {
    // This remembers the last unrenderable depth. Two frames at one too-deep depth warn once, a
    // different too-deep depth warns again, and a renderable depth resets the memory to 0.
    static int64_t reported = 0;
    const bool renderable = depth <= deepest_shape_stack;
    if (!renderable && depth != reported)
        runtime::log_warn("Shapes nested {} deep cannot be rendered: the viewport keeps its last image", depth);
    reported = renderable ? 0 : depth;
    return renderable;
}

// Both early returns leave Render_Final untouched, so the previous frame stays on screen. The
// camera check runs before the profile block opens.
void render_viewport(Context& ctx) {
    Simulation_Context& sim = ctx.sim_ctx;
    if (!camera_finite(sim.uniforms_raymarch)) return;
    Profile_Block block("Render: Viewport");
    const bool hybrid = hybrid_particles(ctx);
    if (sim.particles_data.has_particles) do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
    do_lighting_and_scattering(ctx, {});
    const bool colored = sim.simulation_mode == Simulation_Mode::Colored_Smoke;
    const P lit = colored ? P::Raytrace_Raymarch_LW_Colored_Smoke : P::Raytrace_Raymarch_LW_Combustion;
    // Unlit mode wins over the hybrid path. Only a lit program is wrapped by
    // hybrid_volume_program.
    const P program = sim.unlit_mode ? (colored ? P::Raytrace_Raymarch_Unlit_LW_Colored_Smoke
                                                : P::Raytrace_Raymarch_Unlit_LW_Combustion)
                                     : (hybrid ? hybrid_volume_program(lit) : lit);
    const bool backplate = backplate_present(sim);
    const bool checkerboard = sim.vp_checkerboard_rendering && !backplate;
    // These three fields must be set before do_preraymarch_volume, which uploads the whole record
    // with set_uniform_fields and no prefix.
    sim.uniforms_raymarch.render_layer = Render_Layer::Render_Combined;
    sim.uniforms_raymarch.show_bbox = false;
    sim.uniforms_raymarch.checkerboard_rendering = checkerboard;
    if (sim.raymarch_accelerator) do_preraymarch_volume(ctx);
    do_preraymarch_sdf(ctx);
    const bool show_masking = sim.debug_data.show_masking;
    Texture_Swap_Chain& render = chain(ctx, N::Render);
    const bool backdrop = !backplate && !show_masking;
    // With hybrid particles, sky and ground are deferred to the composite step instead of being
    // drawn into the Render chain here.
    const Deferred_Background deferred{.sky = backdrop && hybrid && ctx.shading_ctx.has_skybox,
                                       .ground = backdrop && hybrid && ctx.shading_ctx.has_ground};
    // Slot 0 is cleared when there is no backdrop (backplate or masking view), no skybox, or a
    // deferred sky. Otherwise the skybox fills it.
    if (!backdrop || !ctx.shading_ctx.has_skybox || deferred.sky)
        texture_chain_clear(render, 0);
    else
        do_raymarch_skybox(ctx, render, 0, checkerboard);
    if (backdrop && ctx.shading_ctx.has_ground && !deferred.ground)
        do_raymarch_ground(ctx, render, 0, 0, checkerboard, Ground_Mode::Lit);
    // Vorticles and models share Render_Opaque; the shape pass mixes it in once drawn.
    bool opaque_drawn = false;
    if (sim.debug_data.show_vorticles) do_render_vorticles(ctx, opaque_drawn);
    constexpr uint8_t lit_shading_only = 1u << 2;
    do_render_geometry(ctx, lit_shading_only, opaque_drawn);
    const int64_t depth = shape_stack_depth(sim);
    // The background and geometry are already drawn at this point, but nothing has reached
    // Render_Final yet.
    if (!shapes_renderable(depth)) return;
    // The shape image becomes the current texture, the volume's background.
    do_raymarch_sdf(ctx, *shape_program(Shape_Level::Lit, depth), render, 0, 1,
                    {.half_width = checkerboard, .mix_geometry = opaque_drawn});
    rotate_texture_chain(render);
    // The cooldown advances every viewport frame, whether or not hybrid particles are drawn.
    const Soit_Refresh refresh = advance_soit_cooldown(ctx, hybrid);
    if (hybrid) render_hybrid_particles(ctx, program, refresh);
    const auto size = size_of(ctx, N::Render);
    Raymarch_Settings settings;
    settings.show_masking = show_masking;
    settings.volume_and_particles = hybrid;
    do_raymarch_volume(ctx, program, {float(size[0]), float(size[1])}, {0.5f, 0.5f},
                       {N::Render, 0, 1, checkerboard ? 1u : 0u}, settings);
    const Texture_Name frame = composite_viewport_particles(ctx, hybrid, deferred);
    // When the composite hands back the Render chain, it is read at offset 1. Any other texture is
    // read at offset 0.
    const int64_t frame_offset = frame == N::Render ? 1 : 0;
    const auto [w, h] = render_pixels(sim);
    // Bloom reads the frame before post-processing writes Render_Final. The later passes then work
    // on Render_Final in order, and the backplate is applied last, only when present.
    do_bloom(ctx, frame, frame_offset);
    do_raymarch_postprocess(ctx, frame, frame_offset, N::Render_Final, {float(w), float(h)}, {0.5f, 0.5f}, false);
    do_raymarch_sdf_postprocess(ctx, N::Render_Final, 0, 1, false, false);
    do_raymarch_postprocess_extra(ctx, N::Render_Final, N::Render_Extra);
    do_raymarch_postprocess_secondary(ctx, N::Render_Final, !backplate);
    if (backplate) backplate_render(ctx, chain(ctx, N::Render_Final));
}

// A failed capture keeps the last preview image; say so once per reason.
void report_preview(const Render_Result& result) {
    // The static view keeps the last reported reason. An ok result clears it, so the same failure
    // is reported again after a success.
    static std::string_view reported;
    if (!result.ok && result.reason != reported) runtime::log_warn("The capture preview cannot render: {}", result.reason);
    reported = result.ok ? std::string_view() : result.reason;
}

// Both flipbook targets follow the render size. A six-point type renders into the light-direction
// chain, and that is also the texture copied into Render_Final.
void render_preview(Context& ctx) {
    const auto [w, h] = render_pixels(ctx.sim_ctx);
    resize_to(ctx, N::Render_Flipbook, w, h);
    resize_to(ctx, N::Render_Flipbook_Lightdir, w, h);
    const Capture_Data& capture = ctx.sim_ctx.capture_data;
    const Capture_Type type = capture.capture_type;
    const bool sixpoint = type == Capture_Type::Sixpoint_TLR || type == Capture_Type::Sixpoint_BBF ||
                          type == Capture_Type::Sixpoint_Normal_Map;
    const std::array<int32_t, 2> size = {int32_t(w), int32_t(h)};
    const std::array<float, 2> size_f = {float(w), float(h)};
    if (sixpoint)
        report_preview(render_sixpoint_image(ctx, chain(ctx, N::Render_Flipbook_Lightdir), size, size_f, {0.5f, 0.5f},
                                             type == Capture_Type::Sixpoint_Normal_Map,
                                             type == Capture_Type::Sixpoint_BBF));
    else
        report_preview(render_image(ctx, chain(ctx, N::Render_Flipbook), type, capture.blend_mode, {0, 0, 0}, false,
                                    capture.emissive_alpha_mode, size, size_f, {0.5f, 0.5f}));
    copy_into_final(ctx, sixpoint ? N::Render_Flipbook_Lightdir : N::Render_Flipbook, 0);
}

}  // namespace

// The whole raymarch record goes out unprefixed first, then the pass's own uniforms. The upscaling
// setting selects both the mip texture and the volume whose size is reported, so the two always
// match.
void do_preraymarch_volume(Context& ctx) {
    Profile_Block block("Render: Viewport Pre Raymarch");
    const Simulation_Context& sim = ctx.sim_ctx;
    const P p = P::Raytrace_Pre_Raymarch;
    const bool upscaled = sim.upscaling != Upscaler_Setting::None;
    set_uniform_fields(ctx, p, sim.uniforms_raymarch, "");
    texture_bind_texture(ctx, upscaled ? N::Mip_Adv_Upscale : N::Mip0_Adv, 0, 0);
    texture_bind_image(ctx, N::Render_Accelerator, 0, 0);
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_bool(ctx, p, "render_volume",
                     sim.particles_data.main_rendering_mode != Main_Rendering_Mode::Particles_Experimental);
    set_uniform_f32(ctx, p, "upscale", float(upscale_factor(sim.upscaling)));
    const auto accelerator = size_of(ctx, N::Render_Accelerator);
    set_uniform_f32x2(ctx, p, "image_size", {float(accelerator[0]), float(accelerator[1])});
    const auto volume = size_of(ctx, upscaled ? N::Advection_Upscaled : N::Advection);
    set_uniform_f32x3(ctx, p, "volume_size", {float(volume[0]), float(volume[1]), float(volume[2])});
    set_uniform_f32x2(ctx, p, "camera_pixel_offset", {0.5f, 0.5f});
    // The dispatch covers Render_Accelerator's size. The barrier lets the later raymarch read what
    // this pass wrote.
    execute_compute(ctx, p, {accelerator[0], accelerator[1], 1}, false);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

void render_frame(Context& ctx, Draw_Mode mode) {
    // No_Render returns before any resize, so the render targets keep their sizes.
    if (mode == Draw_Mode::No_Render) return;
    const auto [w, h] = render_pixels(ctx.sim_ctx);
    resize_render_final_texture(ctx, int32_t(w), int32_t(h));
    resize_bloom_textures(ctx, int32_t(w), int32_t(h));
    resize_render_opaque_texture(ctx, int32_t(w), int32_t(h));
    switch (mode) {
    case Draw_Mode::Raytracer:
        // The SOIT targets are sized for hybrid particles only when they are in use. The preview
        // branch always passes true.
        resize_SOIT_textures(ctx, int32_t(w), int32_t(h), hybrid_particles(ctx));
        resize_image_textures(ctx, int32_t(w), int32_t(h));
        render_viewport(ctx);
        break;
    case Draw_Mode::Preview:
        // A hybrid capture sorts its particles into these targets at the preview's size.
        resize_SOIT_textures(ctx, int32_t(w), int32_t(h), true);
        render_preview(ctx);
        break;
    case Draw_Mode::Debug:
        // Debug mode resizes the targets but only runs lighting, so Render_Final is not redrawn
        // here.
        do_lighting_and_scattering(ctx, {});
        break;
    case Draw_Mode::No_Render:
        break;
    }
}

}  // namespace fumorant_simulator
