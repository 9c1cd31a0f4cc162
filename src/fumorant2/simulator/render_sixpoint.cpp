/*
 * Renders the six-point lighting images and the normal map into the caller's seven-handle chain.
 * Every check that can fail runs before anything is drawn, and then the scattering mip chain is
 * built once for the whole capture. For each direction in use, the loop rebuilds the shadow mips,
 * relights the volume from that direction with `relight`, draws particles and shape masks when
 * there are particles, and ray-marches into that direction's handle. `assemble` then reads the
 * direction handles and writes the packed or normal-map result into handle 0. `sixpoint_direction`
 * supplies each light vector, taken either from the camera basis or from fixed world axes.
 */
#include "fumorant2/simulator/render_sixpoint.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_injection.h"
#include "fumorant2/simulator/gpu_particles_lighting.h"
#include "fumorant2/simulator/masking.h"
#include "fumorant2/simulator/mip_pyramid.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shapes_raymarch.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/viewport_particles.h"
#include "fumorant2/simulator/volume_lighting.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// Scales v to length one and then by sign; for example {3, 0, 4} with sign -1 gives {-0.6, 0,
// -0.8}. A zero or NaN length gives the zero vector instead of dividing by it.
std::array<float, 3> unit(std::array<float, 3> v, float sign) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0)) return {0, 0, 0};
    return {sign * v[0] / length, sign * v[1] / length, sign * v[2] / length};
}

// Picks the shadowing percentage for one direction. The normal map has a single value, and
// six-point captures use the global value unless per-direction parameters are on. Direction must
// be 1 to 6, because it indexes the six per-direction values directly; the capture loop only
// passes 1 to 6.
float attenuation_pc(const Capture_Data& c, int direction, bool normal_map) {
    if (normal_map) return c.normal_global_att_pc;
    if (!c.six_points_per_direction_params) return c.six_points_global_att_pc;
    const float per_direction[] = {c.six_points_global_att_pc_up, c.six_points_global_att_pc_lt,
                                   c.six_points_global_att_pc_rg, c.six_points_global_att_pc_dn,
                                   c.six_points_global_att_pc_bk, c.six_points_global_att_pc_fr};
    // Direction 1 reads the up value and direction 6 reads the front value, in the same top, left,
    // right, bottom, back, front order as the camera table in sixpoint_direction.
    return per_direction[direction - 1];
}

// The volume lit by one white directional light, at full shadow resolution.
void relight(Context& ctx, std::array<float, 3> dir, float attenuation_pc, float density_boost) {
    Simulation_Context& sim = ctx.sim_ctx;
    const P p = P::Lighting_Simple;
    set_lighting_common_uniforms(ctx);
    // The capture setting is a percentage and the shader takes a fraction, so 75 becomes 0.75.
    set_uniform_f32(ctx, p, "shadowing_intensity", attenuation_pc / 100);
    set_uniform_f32(ctx, p, "shapes_shadowing_intensity", 1);
    set_uniform_f32(ctx, p, "quality_multiplier", 1);
    set_uniform_bool(ctx, p, "force_complete_lighting", true);
    set_uniform_i32(ctx, p, "light_mode", 0);
    set_uniform_f32x3(ctx, p, "light_color", {0.5f, 0.5f, 0.5f});
    set_uniform_f32x3(ctx, p, "dir", dir);
    set_uniform_f32(ctx, p, "light_inherit_sun", 0);
    set_uniform_bool(ctx, p, "initial_pass", true);
    set_uniform_f32x3(ctx, p, "light_position", {0, 0, 0});
    set_uniform_bool(ctx, p, "no_raymarch_mips", true);
    set_uniform_bool(ctx, p, "pure_shadow", false);
    set_uniform_bool(ctx, p, "occlusion_cache", false);
    do_mask(ctx, float(sim.simulation_time), density_boost, true);
    bind_lighting_inputs(ctx);
    // The dispatch covers the Shadow texture's whole size, which is what gives the relighting its
    // full shadow resolution.
    execute_compute(ctx, p, size_of(ctx, N::Shadow), true);
}

// Combines the per-direction images into handle 0. The normal map reads all six handles. A
// six-point image reads three handles: 1 to 3, or 4 to 6 when bottom_back_front is set, so that
// case packs bottom, back and front.
void assemble(Context& ctx, Texture_Swap_Chain& target, std::array<int32_t, 2> size, bool normal_map,
              bool bottom_back_front) {
    const Capture_Data& c = ctx.sim_ctx.capture_data;
    const P p = normal_map ? P::Assemble_Normal : P::Assemble_SixPoints;
    if (normal_map) {
        // right, left, up, down, forward, back: the directions' handles in order.
        for (uint32_t unit = 0; unit < 6; ++unit) texture_chain_bind_texture(target, unit, unit + 1);
        set_uniform_f32(ctx, p, "normal_intensity", c.normal_intensity / 100);
        set_uniform_bool(ctx, p, "normal_normalize", c.normal_normalize);
    } else {
        const int64_t first = bottom_back_front ? 4 : 1;
        for (uint32_t unit = 0; unit < 3; ++unit) texture_chain_bind_texture(target, unit, first + unit);
        set_uniform_f32(ctx, p, "six_points_exposure", c.six_points_exposure);
        set_uniform_f32(ctx, p, "six_points_gamma", c.six_points_gamma);
        set_uniform_f32(ctx, p, "six_points_blacks", c.six_points_blacks);
        set_uniform_f32(ctx, p, "six_points_whites", c.six_points_whites);
    }
    texture_chain_bind_image(target, 0, 0);
    // Negative sizes are clamped to 0 so they dispatch nothing instead of wrapping to a huge
    // unsigned count.
    execute_compute(ctx, p, {uint32_t(std::max(size[0], 0)), uint32_t(std::max(size[1], 0)), 1}, false);
    // The barrier makes the image writes to handle 0 visible to later image loads and texture
    // fetches.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace

// Each table entry is a pointer to a camera basis member plus a sign, so one lookup covers both
// the six-point order and the normal-map order.
std::array<float, 3> sixpoint_direction(const Uniforms_Raymarch& r, int direction, bool normal_map, bool world_space) {
    struct Axis {
        std::array<float, 3> Uniforms_Raymarch::* vector;
        float sign;
    };
    using U = Uniforms_Raymarch;
    // Top, left, right, bottom, back, front; the normal map takes right, left, up, down,
    // forward, back.
    constexpr std::array<Axis, 6> camera = {
        {{&U::cam_u, 1}, {&U::cam_r, -1}, {&U::cam_r, 1}, {&U::cam_u, -1}, {&U::cam_f, 1}, {&U::cam_f, -1}}};
    constexpr std::array<Axis, 6> normal = {
        {{&U::cam_r, 1}, {&U::cam_r, -1}, {&U::cam_u, 1}, {&U::cam_u, -1}, {&U::cam_f, 1}, {&U::cam_f, -1}}};
    constexpr std::array<std::array<float, 3>, 6> world = {
        {{0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}}};
    // Out-of-range directions are clamped, so 0 acts as 1 and 9 acts as 6.
    const size_t i = size_t(std::clamp(direction, 1, 6) - 1);
    // World space only applies to six-point images; the normal map always follows the camera
    // basis.
    if (!normal_map && world_space) return world[i];
    const Axis& axis = normal_map ? normal[i] : camera[i];
    return unit(r.*axis.vector, axis.sign);
}

Render_Result render_sixpoint_image(Context& ctx, Texture_Swap_Chain& target, std::array<int32_t, 2> size,
                                    std::array<float, 2> size_f, std::array<float, 2> camera_pixel_offset,
                                    bool normal_map, bool bottom_back_front) {
    Simulation_Context& sim = ctx.sim_ctx;
    // Like every check before the drawing starts, this failure leaves the target untouched.
    if (!camera_vectors_finite(sim.uniforms_raymarch)) return render_failure("the camera is not finite");
    const Capture_Data& capture = sim.capture_data;
    const bool has_particles = sim.particles_data.has_particles;
    const int mode = int(sim.simulation_mode);
    // Only simulation modes 0 and 1 have ray-march programs; index arithmetic below depends on
    // that.
    if (mode != 0 && mode != 1) return render_failure("the simulation mode has no ray-march program");
    // The program is chosen by offset from the combustion ray-march program: the mode is added,
    // plus 2 when there are particles. For example, mode 1 with particles gives the base program
    // plus 3.
    const P program = Program_Type(int(P::Raytrace_Raymarch_Combustion) + mode + (has_particles ? 2 : 0));
    // The lit shape program is needed only when there are particles.
    const std::optional<Program_Type> shape = shape_program(Shape_Level::Lit, shape_stack_depth(sim));
    // Known before anything is drawn, so a capture that cannot assemble leaves the target
    // as it was.
    if (has_particles && !shape) return render_failure("the shapes are nested too deep to render");
    if (!program_built(ctx, program) || (has_particles && !program_built(ctx, *shape)))
        return render_failure("a program this capture needs is not built");

    // This object lives for the whole capture, across every direction pass.
    Capture_Overrides overrides(sim);
    set_capture_raymarch_switches(sim, normal_map          ? Render_Layer::Normal
                                       : bottom_back_front ? Render_Layer::SixPoints2
                                                           : Render_Layer::SixPoints1);
    {
        Profile_Block block("Render: Scattering");
        // The scattering mips are built once, because they are shared by every direction.
        do_mip0(ctx, false, true, false);
        {
            Profile_Block fill("Mip Accelerator Fill");
            do_mip_fill_accelerator(ctx);
        }
        do_mip_inject_colliders(ctx, false, false);
        do_mip1(ctx);
        do_mip2(ctx);
        do_mip3(ctx);
        do_mip_bloom(ctx);
    }
    clear_capture_targets(ctx, target);
    Raymarch_Settings settings;
    settings.composite_background = 0;
    settings.invert_alpha = 0;
    settings.default_background = {0, 0, 0, 0};
    // In holdout mode the shapes add no alpha.
    settings.sdf_alpha = capture.shapes_rendering == Shape_Rendering_Mode::Holdout ? 0.0f : 1.0f;
    settings.show_volumetric = 1;
    settings.show_masking = false;
    settings.volumetric_mask_rgb = 1;
    settings.volumetric_mask_a = 0;
    // Six-point images get a black background; the normal map does not.
    settings.six_points_black_background = !normal_map;
    settings.volume_and_particles = hybrid_particles(ctx);
    const float density_boost = normal_map ? capture.normal_density_boost : capture.six_points_density_boost;
    for (int i = 1; i <= 6; ++i) {
        // Example: with bottom_back_front set, directions 4 to 6 run; otherwise directions 1 to 3
        // run; the normal map runs all six.
        const bool used = normal_map || (bottom_back_front ? i >= 4 : i <= 3);
        if (!used) continue;
        if (has_particles) do_inject_shadow_particles(ctx);
        // The shadow-side mips are rebuilt for each direction, before that direction's relighting.
        do_mip0(ctx, true, false, true);
        do_mip1(ctx);
        do_mip2(ctx);
        do_mip2_shadow(ctx);
        do_mip3(ctx);
        relight(ctx, sixpoint_direction(sim.uniforms_raymarch, i, normal_map, capture.six_points_world_space),
                attenuation_pc(capture, i, normal_map), density_boost);
        if (has_particles) {
            do_GPU_particles_lighting(ctx, capture.capture_type);
            sim.uniforms_raymarch.show_shapes = false;
            do_preraymarch_sdf(ctx);
            // With the shapes off this marks every pixel of handle 0 as having no shape.
            do_raymarch_sdf(ctx, *shape, target, 1, 0, {.render_emissive = 0, .render_scattering = 0});
            ctx.gpu_particles_ctx.soit_cooldown = 10;
            // The first ray-march has rendering disabled, and it runs before the particles are
            // drawn. The second ray-march, after the particle draw, writes the image into
            // direction i.
            Raymarch_Settings prepare = settings;
            prepare.enable_rendering = false;
            raymarch_into(ctx, program, target, 0, i, size_f, camera_pixel_offset, prepare);
            draw_capture_particles(ctx, target, capture.capture_type, settings.volume_and_particles);
        }
        raymarch_into(ctx, program, target, 0, i, size_f, camera_pixel_offset, settings);
        // Merges the particles into handle i, after that direction's volume has been ray-marched.
        if (has_particles) merge_particles(ctx, target, i, nullptr, nullptr);
    }
    // Assembly runs only after every used direction's handle has been filled.
    assemble(ctx, target, size, normal_map, bottom_back_front);
    return {};
}

}  // namespace fumorant_simulator
