#include "fumorant2/simulator/vector_grid_sizing.h"

#include <cmath>

#include "fumorant2/simulator/storage_buffers.h"
#include "runtime/log.h"

namespace fumorant_simulator {

Vector_Grid_Cells vector_grid_cells(const std::array<double, 3>& extent, double density, bool whole_grid, int64_t axis) {
    if (!(std::isfinite(density) && density > 0)) return {};
    const double cell = 1 / density;
    std::array<double, 3> g{};
    for (size_t i = 0; i < 3; ++i) {
        g[i] = std::ceil(extent[i] / cell);
        if (!(g[i] > 0)) g[i] = 0;  // an empty, inverted or undefined extent
    }
    // Products in f64 first: a count past the limit is refused before it can wrap.
    const double count = whole_grid ? g[0] * g[1] * g[2] : axis == 1 ? g[0] * g[2] : axis == 2 ? g[0] * g[1] : g[1] * g[2];
    for (double n : g)
        if (n > double(vector_grid_max_cells)) return {.refused = true};
    if (count > double(vector_grid_max_cells)) return {.refused = true};
    return {{int32_t(g[0]), int32_t(g[1]), int32_t(g[2])}, int64_t(count), false};
}

void size_vector_grid(Simulation_Context& sim, const std::array<double, 3>& extent, double density, bool whole_grid,
                      int64_t axis) {
    const Vector_Grid_Cells cells = vector_grid_cells(extent, density, whole_grid, axis);
    sim.vector_grid_size = cells.size;
    const int64_t words = 2 * cells.count;
    if (sim.ssbo_vector_grid_size == words) return;
    // Said once, as the grid turns empty; the refused grid stays empty without a word.
    if (cells.refused)
        runtime::log_warn("The force preview's grid of more than {} cells is not shown: lower its density",
                          vector_grid_max_cells);
    sim.ssbo_vector_grid_size = 0;
    if (!resize_ssbo(sim.ssbo_vector_grid, uint64_t(words) * 16)) {
        sim.vector_grid_size = {};
        runtime::log_error("The vector grid's {} arrows do not fit in video memory", cells.count);
        return;
    }
    sim.ssbo_vector_grid_size = words;
}

}  // namespace fumorant_simulator
