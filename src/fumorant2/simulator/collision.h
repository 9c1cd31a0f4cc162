#pragma once
// The collision fields of a step: the tile masks near colliders and blocked faces, the
// per-voxel corner masks of the five solver levels, and the refill of voxel data inside
// colliders from their open neighbours.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Blocked domain faces as bits: 1 floor, 2 ceiling, 4 minus x, 8 plus x, 16 minus y,
// 32 plus y.
uint32_t blocked_faces(const Simulation_Context& sim);

// The collider uniforms and "colliderCount" of a program, from the collision record.
void set_uniforms_colliders(Context& ctx, Program_Type program);

void do_prepare_collision(Context& ctx);

// Reads offset 0 of `voxels`, writes offset 1; the caller rotates.
void extrapolate_collider_voxels(Context& ctx, Texture_Name voxels, int32_t upscale);

}  // namespace fumorant_simulator
