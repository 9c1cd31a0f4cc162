#pragma once
// The arrow grid that shows a force field of the manipulated node in the viewport: how
// dense it is (a limited grid is thinned to 250,000 arrows, never clipped), its fill on
// the GPU and the reduction that finds the longest arrow for the colour scale.

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

inline constexpr double vector_grid_arrow_limit = 250'000;

// The density after the arrow limit (only when `limit` is set); `mode` 1 is a plane
// across `axis`.
float limited_vector_grid_density(float density, float voxel_size, const std::array<int64_t, 3>& num_voxels,
                                  int64_t mode, int64_t axis, bool limit);

// What the fill program gets: a plane grid packs its arrows 3.75 times as densely.
float vector_grid_shader_density(float density, int64_t mode);

// The cells of the arrow grid over a box of `extent` (world units) at `density` cells per
// unit, and how many of them the shown grid uses: all for the 3D grid, one plane across
// `axis` for mode 1.
std::array<int32_t, 3> vector_grid_size(const std::array<double, 3>& extent, double density);
int64_t vector_grid_cell_count(const std::array<int32_t, 3>& size, int64_t mode, int64_t axis);

// The cache key of a Vector Field's longest vector: its vectors and its visual settings.
uint64_t vector_field_grid_hash(const nodes::Node_Force_Vector_Field& field);

// One pass of the maximum reduction over the arrow buffer of `n` entries. The last
// pass's write offset holds the maximum.
struct Max_Reduction_Pass {
    int64_t read_offset = 0;
    int64_t write_offset = 0;
    bool first = false;
    int64_t invocations = 0;
};
std::vector<Max_Reduction_Pass> max_reduction_passes(int64_t n);

// Every frame: the grid's settings and size from its source node, two turns of the Render
// chain, and a Vector Field's longest vector when its key changed.
void update_vector_grid(fumorant_simulator::Context& ctx, graph::Context& root);

// Runs the reduction over the arrow buffer; `vector_grid_max_index` is where it ends.
void max_vector_grid(fumorant_simulator::Context& ctx);

// Sizes the arrow buffer to the grid, fills it and finds its longest arrow, when the grid
// is shown.
void do_fill_vector_grid(fumorant_simulator::Context& ctx);

}  // namespace fumorant2
