/*
 * Draws the ground plane with one compute program into a swap-chain target. It binds the volume,
 * two mip levels, the target's read handle and the sky palette. Uniforms shared by all passes are
 * set once, and lengths are converted to voxel units. Then there is one pass without a light and
 * one pass per scene light. Each pass is followed by an image-access and texture-fetch barrier, so
 * the next pass reads what the last one wrote.
 */
#include "fumorant2/simulator/ground.h"

#include <epoxy/gl.h>

#include <fmt/format.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"
#include "fumorant2/simulator/volume_lighting.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
// Every uniform and dispatch in this file goes to this one program.
constexpr Program_Type p = Program_Type::Raytrace_Raymarch_Ground;
// The first pass lights the ground by the volume's scattered light alone.
constexpr int32_t no_light = 99;

void set_ground_uniforms(Context& ctx, Ground_Mode mode) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Shading_Context& sh = ctx.shading_ctx;
    const Ground_Data& g = sh.ground_data;
    // Lengths are divided by the voxel size and scales multiplied by it: with voxels of 0.5, a
    // ground distance of 2 becomes 4 voxels.
    const float v = sim.voxel_size;
    set_uniform_fields(ctx, p, sim.uniforms_raymarch, "");
    set_uniform_u32(ctx, p, "gradient_flags", sim.uniforms_gradients.gradient_flags);
    const auto& cam = sim.uniforms_raymarch.cam_pos;
    const auto& offset = sim.bounds_offset;
    // The camera is shifted by the bounds offset in voxels, and light_counter_offset applies the
    // opposite shift.
    set_uniform_f32x3(ctx, p, "cam_pos", {cam[0] + offset[0] / v, cam[1] + offset[1] / v, cam[2] + offset[2] / v});
    set_uniform_f32x3(ctx, p, "light_counter_offset", {-offset[0] / v, -offset[1] / v, -offset[2] / v});
    set_uniform_f32(ctx, p, "ground_distance", g.ground_distance / v);
    set_uniform_f32(ctx, p, "ground_scale", g.ground_scale * v);
    set_uniform_f32x3(ctx, p, "ground_grid_color", g.ground_grid_color);
    set_uniform_f32x3(ctx, p, "ground_primary", g.ground_primary);
    set_uniform_f32x3(ctx, p, "ground_secondary", g.ground_secondary);
    set_uniform_f32x3(ctx, p, "ground_major_grid", g.ground_major_grid);
    set_uniform_f32x3(ctx, p, "ground_minor_grid", g.ground_minor_grid);
    set_uniform_f32x3(ctx, p, "ground_axis_x", g.ground_axis_x);
    set_uniform_f32x3(ctx, p, "ground_axis_y", g.ground_axis_y);
    set_uniform_f32(ctx, p, "ground_axis_thickness", g.ground_axis_thickness);
    set_uniform_f32(ctx, p, "ground_major_thickness", g.ground_major_thickness);
    set_uniform_f32(ctx, p, "ground_minor_thickness", g.ground_minor_thickness);
    set_uniform_f32(ctx, p, "ground_grid_smoothing", g.ground_grid_smoothing);
    // Percentages become fractions. Unlit mode zeroes the ground shadow, and shapes cast no shadow
    // unless the capture settings allow it.
    set_uniform_f32(ctx, p, "ground_shadow", sim.unlit_mode ? 0.0f : g.ground_shadow / 100);
    set_uniform_i32(ctx, p, "ground_style", int32_t(g.ground_style));
    set_uniform_f32(ctx, p, "ground_lit_radius", g.ground_lit_radius / v);
    set_uniform_f32(ctx, p, "shadowing_intensity", sh.shadowing_intensity / 100);
    set_uniform_f32(ctx, p, "shapes_shadowing_intensity",
                    sim.capture_data.shapes_cast_shadows ? sh.shapes_shadowing_intensity / 100 : 0.0f);
    set_uniform_bool(ctx, p, "unlit", sim.unlit_mode);
    // The mode goes to the shader as its enum value, 0 to 4.
    set_uniform_i32(ctx, p, "shadow_pass", int32_t(mode));
    set_uniform_i32x2(ctx, p, "pixel_offset", {0, 0});
    const Skybox_Data& sky = sh.skybox_data;
    set_uniform_bool(ctx, p, "hasSun", sky.has_sun);
    set_uniform_f32(ctx, p, "light_azimuth", sky.sun_light_data.azimuth);
    set_uniform_f32(ctx, p, "light_elevation", sky.sun_light_data.elevation);
}

void ground_pass(Context& ctx, const Texture_Swap_Chain& target, bool half_width) {
    const uint32_t w = target.size[0], h = target.size[1];
    // A half-width pass dispatches (w+1)/2 columns, rounding up: a width of 1921 gives 961.
    execute_compute(ctx, p, {half_width ? (w + 1) / 2 : w, h, 1}, false);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace

void do_raymarch_ground(Context& ctx, Texture_Swap_Chain& target, int64_t read, int64_t write, bool half_width,
                        Ground_Mode mode) {
    Profile_Block block("Render: Raymarch Ground Pass");
    const bool upscaled = ctx.sim_ctx.upscaling != Upscaler_Setting::None;
    // Unit 0 gets the upscaled advection texture when an upscaler is set, and the plain one
    // otherwise.
    if (upscaled)
        texture_bind_texture(ctx, N::Advection_Upscaled, 0, 0);
    else
        texture_bind_texture(ctx, N::Advection, 0, 1);
    texture_bind_texture(ctx, N::Mip0, 1, 0);
    texture_bind_texture(ctx, N::Mip1, 2, 0);
    texture_chain_bind_texture(target, 3, read);
    texture_bind_texture(ctx, N::Render_Sky_Palette, 4, 0);
    // The target's write handle is bound as image 0, while its read handle is texture unit 3.
    texture_chain_bind_image(target, 0, write);
    set_ground_uniforms(ctx, mode);
    {
        Profile_Block first("Render: Raymarch Ground");
        set_uniform_i32(ctx, p, "light_mode", no_light);
        ground_pass(ctx, target, half_width);
    }
    const auto& lights = ctx.shading_ctx.lights_data;
    // With no lights, only the first pass runs.
    for (size_t i = 0; i < lights.size(); ++i) {
        Profile_Block light(fmt::format("Render: Raymarch Ground Light {}", i));
        // Each light's direction and settings replace the previous light's, while the target
        // bindings stay as set above.
        set_light_uniforms(ctx, p, "light_dir", lights[i], {});
        ground_pass(ctx, target, half_width);
    }
}

}  // namespace fumorant_simulator
