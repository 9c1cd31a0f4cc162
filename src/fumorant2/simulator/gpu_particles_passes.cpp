#include "fumorant2/simulator/gpu_particles_passes.h"

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_chain.h"
#include "runtime/log.h"

namespace fumorant_simulator {

void set_particle_bounds_uniforms(Context& ctx, Program_Type type) {
    const Simulation_Context& s = ctx.sim_ctx;
    std::array<float, 3> lo{}, hi{};
    for (int a = 0; a < 3; ++a) {
        float extent = float(s.num_voxels[size_t(a)]) * s.voxel_size;
        float centre = extent / 2 - s.zero_position_in_units[size_t(a)];
        lo[size_t(a)] = centre - extent / 2;
        hi[size_t(a)] = centre + extent / 2;
    }
    set_uniform_f32x3(ctx, type, "min_bounds", lo);
    set_uniform_f32x3(ctx, type, "max_bounds", hi);
    set_uniform_f32(ctx, type, "units_scale", s.voxel_size * 100.0f);
    set_uniform_f32x3(ctx, type, "center_pos", s.zero_position_in_units);
    set_uniform_f32(ctx, type, "to_voxel_scale", 1.0f / s.voxel_size);
    set_uniform_f32(ctx, type, "time_in_seconds", float(s.simulation_time));
}

std::optional<Program_Type> depth_variant(Program_Type variant_2, int64_t depth) {
    int offset = depth <= 2 ? 0 : depth <= 4 ? 1 : depth <= 8 ? 2 : depth <= 21 ? 3 : -1;
    if (offset < 0) return std::nullopt;
    return Program_Type(int(variant_2) + offset);
}

std::optional<Program_Type> depth_variant_or_warn(Program_Type variant_2, int64_t depth, bool& warned,
                                                  std::string_view shapes, std::string_view consequence) {
    std::optional<Program_Type> type = depth_variant(variant_2, depth);
    if (!type && !warned) runtime::log_warn("The {} nest {} deep, more than 21: {}", shapes, depth, consequence);
    warned = !type;
    return type;
}

void bind_chain_if_made(Context& ctx, Texture_Name name, uint32_t unit) {
    const Texture_Swap_Chain& chain = ctx.textures[size_t(name)];
    if (chain.current_handle != 0) texture_chain_bind_texture(chain, unit, 0);
}

Mean_Spread mean_and_spread(float min, float max, float floor) {
    float mean = (min + max) / 2;
    if (mean <= 0) mean = floor;
    return {mean, ((max - min) / 2) / mean};
}

}  // namespace fumorant_simulator
