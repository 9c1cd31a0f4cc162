/*
 * Keeps the growable list buffers: a handle of 0 is created on first upload, and an existing one
 * is enlarged before writing when the list has outgrown it.
 */
#include "fumorant2/simulator/shape_list_buffers.h"

#include <algorithm>

#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

bool upload_list_bytes(uint32_t& handle, std::span<const std::byte> bytes, uint64_t initial_capacity,
                       uint32_t binding) {
    if (handle == 0) {
        // The larger of the usual capacity and the current need, so a first list longer than the
        // default needs no resize right away.
        auto created = create_ssbo(std::max<uint64_t>(initial_capacity, bytes.size()));
        if (!created) return false;
        handle = *created;
    }
    // Growth goes to twice the need, e.g. 5000 bytes in a 4096-byte buffer resizes it to 10000.
    if (ssbo_size(handle) < bytes.size() && !resize_ssbo(handle, 2 * uint64_t(bytes.size()))) return false;
    return update_ssbo_bytes(handle, bytes, binding);
}

void upload_particles(const Simulation_Context& sim) {
    if (sim.ssbo_particles == 0) return;
    update_ssbo_offset(sim.ssbo_particles, std::span<const Particle_GPU>(sim.uniforms_particles), 2);
}

}  // namespace fumorant_simulator
