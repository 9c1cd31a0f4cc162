#pragma once
// The level operations of the pressure solver and the two solve schedules: the default
// V-cycle from the projection settings, and one block of a projection recipe.

#include <array>
#include <cstdint>
#include <span>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Each projection kernel runs 2 x 2 x 2 cells per invocation: its dispatch covers half
// the extent, truncated.
std::array<uint32_t, 3> half_extent(std::array<uint32_t, 3> size);

// The number of coarse levels the default V-cycle uses for a grid (0 to 3).
int32_t multigrid_levels(std::array<int64_t, 3> num_voxels);

// The solution, right-hand side and collision mask of level 0 (finest) to 4.
struct Multigrid_Level {
    Texture_Name x;
    Texture_Name b;
    Texture_Name collision;
};
Multigrid_Level multigrid_level(int32_t level);

void do_projection_iterate(Context& ctx, Program_Type program, int32_t level, int64_t iterations, float omega);
void do_projection_residual(Context& ctx, int32_t level);
void do_projection_restrict(Context& ctx, int32_t level);
void do_projection_prolongate(Context& ctx, int32_t level);

void do_multigrid(Context& ctx);
void do_multigrid_recipe(Context& ctx, std::span<const Multigrid_Node> block);

}  // namespace fumorant_simulator
