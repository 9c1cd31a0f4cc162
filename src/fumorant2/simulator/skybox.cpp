/*
 * Computes the sky behind the volume in one compute pass that writes the chosen handle of the
 * target. The same pass reads the sky palette as a texture and updates it as an image. The
 * raymarch uniforms, the simulation time and the skybox settings are uploaded first, and the
 * percentage settings are scaled to fractions.
 */
#include "fumorant2/simulator/skybox.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

void do_raymarch_skybox(Context& ctx, Texture_Swap_Chain& target, int64_t write, bool half_width) {
    Profile_Block block("Render: Viewport Raymarch Skybox");
    using N = Texture_Name;
    const Program_Type p = Program_Type::Raytrace_Raymarch_Skybox;
    const Simulation_Context& sim = ctx.sim_ctx;
    const Skybox_Data& sky = ctx.shading_ctx.skybox_data;
    texture_bind_texture(ctx, N::Render_Sky_Palette, 0, 0);
    texture_bind_image(ctx, N::Render_Sky_Palette, 1, 0);
    texture_chain_bind_image(target, 0, write);
    set_uniform_fields(ctx, p, sim.uniforms_raymarch, "");
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_bool(ctx, p, "render_volume",
                     sim.particles_data.main_rendering_mode != Main_Rendering_Mode::Particles_Experimental);
    set_uniform_bool(ctx, p, "hasSun", sky.has_sun);
    // Without a sun the angle uniforms keep whatever values the program last held.
    if (sky.has_sun) {
        set_uniform_f32(ctx, p, "light_azimuth", sky.sun_light_data.azimuth);
        set_uniform_f32(ctx, p, "light_elevation", sky.sun_light_data.elevation);
    }
    set_uniform_i32(ctx, p, "background_style", int32_t(sky.background_style));
    set_uniform_f32x3(ctx, p, "background_color", sky.background_color);
    set_uniform_f32x3(ctx, p, "background_atm_color", sky.background_atm_color);
    set_uniform_f32x3(ctx, p, "background_secondary_color", sky.background_secondary_color);
    // These settings are in percent: an intensity of 100 reaches the shader as 1.0.
    set_uniform_f32(ctx, p, "background_intensity", sky.background_intensity / 100);
    set_uniform_f32(ctx, p, "background_atm_RAYLEIGH", sky.background_atm_RAYLEIGH / 100);
    set_uniform_f32(ctx, p, "background_atm_MIE", sky.background_atm_MIE / 100);
    set_uniform_f32(ctx, p, "background_shade_min", sky.background_shade_min / 100);
    set_uniform_f32(ctx, p, "background_shade_max", sky.background_shade_max / 100);
    set_uniform_i32x2(ctx, p, "pixel_offset", {0, 0});
    const uint32_t w = target.size[0], h = target.size[1];
    // Half width rounds up, so 1921 columns become 961 invocations across.
    execute_compute(ctx, p, {half_width ? (w + 1) / 2 : w, h, 1}, false);
    // Makes the image writes visible to later image loads and texture fetches of the target and
    // the palette.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace fumorant_simulator
