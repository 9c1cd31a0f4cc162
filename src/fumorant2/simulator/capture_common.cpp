/*
 * Helpers that the capture paths share to run ray-march and particle passes against a chain the
 * caller owns. External_Target copies the context's External chain, puts the caller's chain in
 * that slot, and restores the copy when it goes out of scope. Each helper that runs a pass scopes
 * one of these, so passes that address Texture_Name::External read and write the caller's chain
 * for exactly that call. The other helpers reset ray-march switches, check that a program exists,
 * clear targets and validate camera vectors.
 */
#include "fumorant2/simulator/capture_common.h"

#include <cmath>

#include "fumorant2/simulator/gpu_particles_merge.h"
#include "fumorant2/simulator/gpu_particles_render.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

bool camera_vectors_finite(const Uniforms_Raymarch& r) {
    float sum = 0;
    // Sums every component of the four camera vectors: any NaN or infinity makes the sum
    // non-finite. Finite values whose sum overflows also fail.
    for (const auto* v : {&r.cam_pos, &r.cam_f, &r.cam_u, &r.cam_r})
        for (float c : *v) sum += c;
    return std::isfinite(sum);
}

void set_capture_raymarch_switches(Simulation_Context& sim, Render_Layer layer) {
    Uniforms_Raymarch& r = sim.uniforms_raymarch;
    r.render_layer = layer;
    r.show_bbox = false;
    r.checkerboard_rendering = false;
    r.raymarch_accelerator = false;
    // The mip level is still copied from the context even though the accelerator is switched off.
    r.raymarch_accelerator_mip = sim.raymarch_accelerator_mip;
    r.show_shapes = false;
}

bool program_built(const Context& ctx, Program_Type program) {
    // Invalid is tested first, so it is never used as an index into the program table.
    return program != Program_Type::Invalid && ctx.programs[size_t(program)].handle != 0;
}

void clear_capture_targets(Context& ctx, Texture_Swap_Chain& target) {
    Profile_Block block("Render: Clear background");
    texture_chain_clear(chain(ctx, Texture_Name::Render), 0);
    // Clears handles 0, 1 and 2 of the caller's chain; only the current handle of Render is
    // cleared.
    for (int64_t handle = 0; handle < 3; ++handle) texture_chain_clear(target, handle);
}

void raymarch_into(Context& ctx, Program_Type program, Texture_Swap_Chain& target, int64_t background, int64_t write,
                   std::array<float, 2> size_f, std::array<float, 2> camera_pixel_offset,
                   const Raymarch_Settings& settings) {
    External_Target slot(ctx, target);
    do_raymarch_volume(ctx, program, size_f, camera_pixel_offset, {Texture_Name::External, background, write, 0},
                       settings);
}

External_Target::External_Target(Context& ctx, Texture_Swap_Chain& target)
    : slot_(chain(ctx, Texture_Name::External)), saved_(slot_) {
    slot_ = target;
}

// Copies the saved chain back, whichever way the scope ends.
External_Target::~External_Target() { slot_ = saved_; }

void merge_particles(Context& ctx, Texture_Swap_Chain& target, int64_t handle,
                     void (*background)(Context& ctx, Texture_Swap_Chain& particles, const void* data),
                     const void* data) {
    External_Target slot(ctx, target);
    // The first merge runs with the flag set, before Render_Particles is cleared. The second runs
    // after the optional background has drawn into it.
    do_GPU_particles_merge(ctx, true, Texture_Name::External, Texture_Name::External, handle, handle);
    Texture_Swap_Chain& particles = chain(ctx, Texture_Name::Render_Particles);
    texture_chain_clear(particles, 0);
    if (background) background(ctx, particles, data);
    do_GPU_particles_merge(ctx, false, Texture_Name::External, Texture_Name::External, handle, handle);
}

void draw_capture_particles(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, bool volume_summary) {
    const Capture_Data& capture = ctx.sim_ctx.capture_data;
    External_Target slot(ctx, target);
    // Occlusion is dimmed only when the volume summary was just written and the capture asks for
    // it.
    do_render_translucent_particles(ctx, type, Texture_Name::External, Texture_Name::Render_Particles, 0, 0,
                                    {.soit = true,
                                     .soit_occluded = volume_summary && capture.volume_occludes_particles,
                                     .render_volume = capture.volume_rendered,
                                     .render_particles = capture.particles_rendered});
}

void draw_particles_over_capture(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, int64_t handle) {
    const Capture_Data& capture = ctx.sim_ctx.capture_data;
    External_Target slot(ctx, target);
    // Writes to handle `handle` of the caller's chain in export mode, with no translucency
    // summary.
    do_render_translucent_particles(ctx, type, Texture_Name::External, Texture_Name::External, 0, handle,
                                    {.exporting = true,
                                     .render_volume = capture.volume_rendered,
                                     .render_particles = capture.particles_rendered});
}

}  // namespace fumorant_simulator
