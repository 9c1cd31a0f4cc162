#pragma once
// The size of the arrow grid that previews a force field: how many cells cover a box at a
// density, and the arrow buffer made to hold them. Sizing is where a grid's cell count is
// checked, so the fill and the preview only ever see a size the buffer holds.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/simulation_context.h"

namespace fumorant_simulator {

// More cells than this would take gigabytes and minutes of GPU time a frame: such a grid is
// refused rather than allocated.
inline constexpr int64_t vector_grid_max_cells = int64_t(1) << 24;

// The density the fill program and the grid's size take: a plane (mode 1) packs its
// arrows 3.75 times as densely as the whole grid.
inline float vector_grid_shader_density(float density, int64_t mode) { return mode != 0 ? density * 3.75f : density; }

struct Vector_Grid_Cells {
    std::array<int32_t, 3> size{};  // cells along x, y and z
    int64_t count = 0;              // the cells shown: all of them, or one plane
    bool refused = false;           // more than `vector_grid_max_cells`: size and count are zero
};

// The cells over a box of `extent` (world units) at `density` cells per unit; a plane
// across `axis` (0 x, 1 y, anything else counts as x) unless `whole_grid`. A density that
// is not a positive number gives no cells.
Vector_Grid_Cells vector_grid_cells(const std::array<double, 3>& extent, double density, bool whole_grid, int64_t axis);

// Writes `vector_grid_size` and makes `ssbo_vector_grid` two 16-byte words a cell, which
// `ssbo_vector_grid_size` counts; an unchanged count leaves the buffer alone. A refused
// grid, or a buffer that could not be made, leaves no cells.
void size_vector_grid(Simulation_Context& sim, const std::array<double, 3>& extent, double density, bool whole_grid,
                      int64_t axis);

}  // namespace fumorant_simulator
