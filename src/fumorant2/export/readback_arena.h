#pragma once
// The VDB read-back memory of an export run: one page-granular read-write region holding
// the scalar and velocity voxel areas and the two block masks, sized once per run so the
// per-frame step never allocates it, and the 3D block-mask textures beside it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fumorant2/export/export_state.h"

namespace fumorant_simulator {
struct Context;
}

namespace fumorant2 {

// Sub-buffers laid out one after the other, each starting at the previous end rounded up
// to its alignment.
struct Arena_Layout {
    struct Part {
        size_t size = 0;
        size_t alignment = 1;
        size_t offset = 0;
    };
    std::vector<Part> parts;
    size_t end = 0;
    size_t max_alignment = 1;
};

// Appends a part and returns its offset.
size_t aggregate_insert(Arena_Layout* layout, size_t size, size_t alignment);
// The end rounded up to the largest alignment, then to whole pages.
size_t aggregate_total(const Arena_Layout& layout, size_t page_size);

// One block per started 8x8x8 voxels on each axis.
std::array<uint32_t, 3> mask_block_counts(std::array<uint32_t, 3> grid_size);

// Maps the region and makes the mask textures for the grids the simulator has now
// (upscaled when upscaling is on). False when the region or a texture cannot be had;
// what was made stays in the state for export cancel to release.
bool volume_readback_init(Export_State* state, const fumorant_simulator::Context& sim, bool scalars, bool velocity);

// Before the run's first volume capture, lays the read-back out again when the grids
// differ from those it was made for; after it, other grids are refused. False when the
// grids cannot be read back.
bool volume_readback_fit(Export_State* state, const fumorant_simulator::Context& sim);

// Unmaps the region and deletes the mask textures; nothing for what there is not.
void volume_readback_release(Export_State* state);

}  // namespace fumorant2
