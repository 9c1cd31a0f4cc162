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

// Every frame: the grid's settings from its source node, two turns of the Render chain, and
// a Vector Field's longest vector when its key changed. The manipulators size the grid.
void update_vector_grid(fumorant_simulator::Context& ctx, graph::Context& root);

// Runs the reduction over the arrow buffer; `vector_grid_max_index` is where it ends.
void max_vector_grid(fumorant_simulator::Context& ctx);

// Fills the arrow buffer over the size the manipulators gave it and finds its longest
// arrow, when the grid is shown; an empty buffer leaves no longest arrow (-1).
void do_fill_vector_grid(fumorant_simulator::Context& ctx);

}  // namespace fumorant2
