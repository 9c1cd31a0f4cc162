#pragma once
// Storage buffers for the per-frame shape and force lists. They start at the capacities
// the usual scenes need and grow when a frame's list is longer, so a long list is
// neither written past the buffer's end nor dropped.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fumorant2/simulator/gpu_records.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant_simulator {

inline constexpr size_t distance_op_capacity = 292;
inline constexpr size_t force_capacity = 32;

// Uploads the bytes at the start of the buffer, creating it with room for
// `initial_capacity` bytes or growing it (to twice the need) first when they do not fit.
// False, with nothing written, when GL could not provide the room (logged).
bool upload_list_bytes(uint32_t& handle, std::span<const std::byte> bytes, uint64_t initial_capacity, uint32_t binding);

inline bool upload_distance_ops(uint32_t& handle, std::span<const Distance_Op> ops, uint32_t binding) {
    return upload_list_bytes(handle, std::as_bytes(ops), distance_op_capacity * sizeof(Distance_Op), binding);
}

inline bool upload_forces(uint32_t& handle, std::span<const Force> forces, uint32_t binding) {
    return upload_list_bytes(handle, std::as_bytes(forces), force_capacity * sizeof(Force), binding);
}

// The particles that particle leaves of the shape lists read, at storage binding 2; their
// buffer keeps its fixed size. Nothing happens before the buffer exists.
void upload_particles(const Simulation_Context& sim);

}  // namespace fumorant_simulator
