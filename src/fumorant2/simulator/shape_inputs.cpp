/*
 * Binds what the shape-list programs read: the eight animation volumes as texture units, and three
 * of the lists as storage buffers at bindings 0, 1 and 2, which the shaders must use.
 */
#include "fumorant2/simulator/shape_inputs.h"

#include <span>

#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

void bind_animation_textures(Context& ctx, uint32_t first_unit) {
    using N = Texture_Name;
    // Adding i to the first name steps through the enum, so the four velocity and four mask names
    // must be consecutive; first_unit 4 puts volumes on units 4 to 7 and masks on 8 to 11.
    for (uint32_t i = 0; i < 4; ++i) {
        texture_bind_texture(ctx, Texture_Name(size_t(N::Animation_SDF_Velocity0) + i), first_unit + i, 0);
        texture_bind_texture(ctx, Texture_Name(size_t(N::Animation_Mask0) + i), first_unit + 4 + i, 0);
    }
}

void upload_shape_lists(const Simulation_Context& sim) {
    update_ssbo_offset(sim.ssbo_distance_fields, std::span<const Distance_Op>(sim.uniforms_distance_ops), 0);
    update_ssbo_offset(sim.ssbo_distance_fields_collider,
                       std::span<const Distance_Op>(sim.uniforms_distance_ops_colliders), 1);
    update_ssbo_offset(sim.ssbo_particles, std::span<const Particle_GPU>(sim.uniforms_particles), 2);
}

}  // namespace fumorant_simulator
