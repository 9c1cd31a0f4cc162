/*
 * Hashes the setup records each frame and uses the last three hashes to decide whether to draw.
 * setup_hash_begin shifts the history and restarts the current hash, and the setup then fills the
 * records. setup_hash_finish hashes them with the project time, and setup_hash_draw_mode compares
 * the result with the history.
 */
#include "fumorant2/setup/setup_hash.h"

namespace fumorant2 {

using namespace fumorant_simulator;

uint64_t fnv1_bytes(uint64_t h, std::span<const std::byte> bytes) {
    // FNV-1 order: multiply by the prime, then xor the byte.
    for (std::byte b : bytes) h = (h * fnv1_prime) ^ uint64_t(b);
    return h;
}

uint64_t setup_records_hash(uint64_t h, Simulation_Context& sim, const Shading_Context& shading,
                            const GPU_Particles_Context& particles, double project_time) {
    const int64_t oddness = sim.frame_oddness;
    // The parity is zeroed while hashing, so that its flip alone does not change the hash, and is
    // then restored.
    sim.frame_oddness = 0;
    sim.uniforms_postprocess.frame_oddness = 0;
    sim.uniforms_raymarch.frame_oddness = 0;
    h = hash_value(h, sim);
    h = hash_value(h, shading);
    h = hash_value(h, particles);
    sim.frame_oddness = oddness;
    sim.uniforms_postprocess.frame_oddness = int32_t(oddness);
    sim.uniforms_raymarch.frame_oddness = int32_t(oddness);
    return hash_value(h, project_time);
}

Setup_Hash_History setup_hash_begin(Context& ctx) {
    const Setup_Hash_History history{ctx.hashes[0], ctx.hashes[1]};
    ctx.hashes[1] = history.previous;
    ctx.hashes[0] = fnv1_offset_basis;
    return history;
}

void setup_hash_finish(Context& ctx, double project_time) {
    ctx.hashes[0] = setup_records_hash(ctx.hashes[0], ctx.sim_ctx, ctx.shading_ctx, ctx.gpu_particles_ctx, project_time);
}

Draw_Mode setup_hash_draw_mode(const Context& ctx, Setup_Hash_History history, Draw_Mode wanted, bool has_viewport) {
    // The render is skipped only when the hash equals both earlier ones, or when there is no
    // viewport.
    const bool unchanged = ctx.hashes[0] == history.previous && ctx.hashes[0] == history.before_previous;
    return unchanged || !has_viewport ? Draw_Mode::No_Render : wanted;
}

}  // namespace fumorant2
