/*
 * Chooses how particles are combined with the ray-marched volume on the viewport and drives the
 * draws on either side of the main ray-march. In hybrid mode the volume writes a translucency
 * summary that the particle draw is dimmed by. The two images are then merged over a deferred sky
 * and ground. Otherwise the particles are drawn straight over the ray-marched layer of `Render`.
 * The camera matrix, simulation time and `soit_cooldown` kept in the GPU particles context carry
 * over between calls, and the refresh they yield steers `render_hybrid_particles`.
 */
#include "fumorant2/simulator/viewport_particles.h"

#include <cstring>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_merge.h"
#include "fumorant2/simulator/gpu_particles_render.h"
#include "fumorant2/simulator/ground.h"
#include "fumorant2/simulator/raymarch.h"
#include "fumorant2/simulator/skybox.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// The viewport's ray-march writes texture 1 of `Render` over the background in texture 0,
// whose alpha holds the distance of the shapes the SDF ray-march hit.
constexpr int64_t background_offset = 0;
constexpr int64_t raymarched_offset = 1;

bool low_quality(const Simulation_Context& s) { return s.viewport_SOIT_quality == SOIT_Quality::Low; }

// The unlit programs keep no summary: a summary-only pass would just draw the volume.
bool writes_summary(Program_Type p) {
    return p == P::Raytrace_Raymarch_LW_Combustion_SOIT || p == P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT;
}

}  // namespace

bool hybrid_particles(const Context& ctx) {
    const Simulation_Context& s = ctx.sim_ctx;
    return s.particles_data.has_particles &&
           s.particles_data.main_rendering_mode == Main_Rendering_Mode::Hybrid_Experimental &&
           ctx.gpu_particles_ctx.compact_particle_count != 0;
}

Soit_Refresh advance_soit_cooldown(Context& ctx, bool hybrid) {
    const Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // The camera matrix is compared byte for byte. The previous values are stored even outside
    // hybrid mode, so a frame that switches into hybrid compares against the last frame rather
    // than the last hybrid one.
    const bool unchanged = !hybrid || (std::memcmp(p.prev_pvm_mat.data(), s.pvm_mat.data(), sizeof s.pvm_mat) == 0 &&
                                       p.prev_simulation_time == s.simulation_time);
    p.prev_pvm_mat = s.pvm_mat;
    p.prev_simulation_time = s.simulation_time;
    Soit_Refresh r;
    if (!hybrid) return r;
    r.changed = !unchanged;
    if (r.changed) {
        p.soit_cooldown = 10;
        r.refine = true;
    } else {
        // Example: a change sets the count to 10 and refines. Unchanged frames then refine at
        // counts 10 down to 2, which is nine frames. The frame that finds 1 stops refining and
        // leaves 0.
        r.refine = p.soit_cooldown >= 2;
        p.soit_cooldown = r.refine ? p.soit_cooldown - 1 : 0;
    }
    return r;
}

Program_Type hybrid_volume_program(Program_Type plain) {
    return plain == P::Raytrace_Raymarch_LW_Colored_Smoke ? P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT
           : plain == P::Raytrace_Raymarch_LW_Combustion  ? P::Raytrace_Raymarch_LW_Combustion_SOIT
                                                          : plain;
}

void render_hybrid_particles(Context& ctx, Program_Type volume_program, const Soit_Refresh& refresh) {
    Simulation_Context& s = ctx.sim_ctx;
    const bool lowres = refresh.refine && low_quality(s);
    // A change always comes with `refine`, so at Low quality the summary pass runs only while
    // refining and is skipped once the count has run out; at any other quality it runs every
    // frame.
    const bool summary_pass = refresh.changed || !low_quality(s) || refresh.refine;
    if (summary_pass && writes_summary(volume_program)) {
        Raymarch_Settings settings;
        settings.show_masking = s.debug_data.show_masking;
        settings.enable_rendering = false;
        settings.lowres_soit = lowres;
        settings.volume_and_particles = true;
        const auto size = size_of(ctx, N::Render);
        do_raymarch_volume(ctx, volume_program, {float(size[0]), float(size[1])}, {0.5f, 0.5f},
                           {N::Render, background_offset, raymarched_offset, 0}, settings);
    }
    Translucent_Particles_Options o;
    o.soit = true;
    o.lowres_soit = lowres;
    o.soit_occluded = true;
    texture_chain_clear(chain(ctx, N::Render_Particles), 0);
    do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render, N::Render_Particles,
                                    background_offset, 0, o);
}

Texture_Name composite_viewport_particles(Context& ctx, bool hybrid, Deferred_Background deferred) {
    if (!hybrid) {
        if (ctx.sim_ctx.particles_data.has_particles)
            do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render, N::Render,
                                            background_offset, raymarched_offset, {});
        return N::Render;
    }
    do_GPU_particles_merge(ctx, true, N::Render, N::Render, raymarched_offset, raymarched_offset);
    // The background the volume and particles are laid over, at full width whatever the
    // checkerboard setting: the merge reads every column.
    Texture_Swap_Chain& particles = chain(ctx, N::Render_Particles);
    // This is the layer `render_hybrid_particles` drew the particles into; it is cleared only
    // after the first merge above.
    texture_chain_clear(particles, 0);
    if (deferred.sky) do_raymarch_skybox(ctx, particles, 0, false);
    if (deferred.ground) do_raymarch_ground(ctx, particles, 0, 0, false, Ground_Mode::Lit);
    // Lays the merged layer 1 of `Render` over the sky and ground, so layer 0 of
    // `Render_Particles` becomes the frame returned.
    do_GPU_particles_merge(ctx, false, N::Render, N::Render_Particles, raymarched_offset, 0);
    return N::Render_Particles;
}

}  // namespace fumorant_simulator
