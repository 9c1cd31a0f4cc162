/*
 * Composites the particle render with another image in one compute pass, one invocation per render
 * pixel. It writes the result into the destination chain as an image. Mode 0 is used with the
 * ray-tracer and mode 1 without it.
 */
#include "fumorant2/simulator/gpu_particles_merge.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant_simulator {

void do_GPU_particles_merge(Context& ctx, bool with_ray_tracer, Texture_Name source, Texture_Name destination,
                            int64_t source_index, int64_t destination_index) {
    Profile_Block scope(with_ray_tracer ? "Render: Merging particles with raytracer"
                                        : "Render: Merging particles+raytracer with background");
    const Simulation_Context& s = ctx.sim_ctx;
    const Texture_Swap_Chain& from = ctx.textures[size_t(source)];
    const Texture_Swap_Chain& to = ctx.textures[size_t(destination)];
    const Texture_Swap_Chain& particles = ctx.textures[size_t(Texture_Name::Render_Particles)];
    // If any of the three textures is missing, nothing is written and the destination keeps its
    // contents.
    if (from.current_handle == 0 || to.current_handle == 0 || particles.current_handle == 0) return;
    constexpr Program_Type t = Program_Type::Particles_Soit_Merge;
    bind_program(ctx, t);
    Render_Layer layer = s.uniforms_raymarch.render_layer;
    bool six_points = layer == Render_Layer::SixPoints1 || layer == Render_Layer::SixPoints2;
    set_uniform_i32(ctx, t, "mode", with_ray_tracer ? 0 : 1);
    set_uniform_bool(ctx, t, "alpha_blend", true);
    set_uniform_bool(ctx, t, "rendering_depth", layer == Render_Layer::Depth);
    // A white background applies only to the six-point layers, and only when the capture does not
    // ask for black.
    set_uniform_bool(ctx, t, "sixpoint_white_background", six_points && !s.capture_data.six_points_black_background);
    // The source chain's texture at source_index is read on unit 0 and the particle render on unit
    // 1; the destination is bound as image 0.
    texture_chain_bind_texture(from, 0, source_index);
    texture_chain_bind_texture(particles, 1, 0);
    texture_chain_bind_image(to, 0, destination_index);
    // Sized by render_size, not by the textures' own sizes.
    execute_compute(ctx, t, {uint32_t(s.render_size[0]), uint32_t(s.render_size[1]), 1}, true);
    // Later passes that load or fetch the destination then see this pass's writes.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace fumorant_simulator
