/*
 * Sizes and maps the memory a VDB export reads voxels back into, and makes the block-mask textures
 * used beside it. volume_readback_init lays out four parts with Arena_Layout, maps them as one
 * anonymous region and points the Export_State spans into it: scalar and velocity voxels at 8
 * bytes each, then one byte per 8x8x8 block for each mask. volume_readback_fit compares the
 * simulator's current grid sizes with those recorded in the state and, until a volume has been
 * captured, releases and inits again. volume_readback_release undoes both.
 */
#include "fumorant2/export/readback_arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "fumorant2/simulator/texture_access.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// Alignment must not be 0; for example, 13 to a multiple of 8 gives (13 + 7) / 8 * 8 = 16, and an
// exact multiple stays as it is.
size_t round_up(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Widened before multiplying: 2048^3 voxels is 2^33 and would wrap in 32 bits.
uint64_t voxel_count(std::array<uint32_t, 3> size) { return uint64_t(size[0]) * size[1] * size[2]; }

// The velocity mask needs two textures: its mask pass writes one, the dilation reads it
// and writes the other.
std::optional<fs::Texture_Swap_Chain> make_mask_chain(std::array<uint32_t, 3> blocks, int32_t length) {
    return fs::make_texture_chain({.name = fs::Texture_Name::External,
                                   .chain_length = length,
                                   .internal = fs::Internal_Texture_Format::R8UI,
                                   .linear = false,
                                   .addressing = fs::Texture_Addressing_Mode::Clamp,
                                   .size = blocks});
}

}  // namespace

// Example: end 10 and alignment 4 give offset 12 and a new end of 12 + size; a zero-size part
// still gets an offset.
size_t aggregate_insert(Arena_Layout* layout, size_t size, size_t alignment) {
    const size_t offset = round_up(layout->end, alignment);
    layout->parts.push_back({size, alignment, offset});
    layout->end = offset + size;
    layout->max_alignment = std::max(layout->max_alignment, alignment);
    return offset;
}

// Example: end 4097, largest alignment 2 and pages of 4096 give 4098, then 8192; an empty layout
// gives 0.
size_t aggregate_total(const Arena_Layout& layout, size_t page_size) {
    return round_up(round_up(layout.end, layout.max_alignment), page_size);
}

std::array<uint32_t, 3> mask_block_counts(std::array<uint32_t, 3> grid_size) {
    return {(grid_size[0] + 7) / 8, (grid_size[1] + 7) / 8, (grid_size[2] + 7) / 8};
}

bool volume_readback_init(Export_State* state, const fs::Context& sim, bool scalars, bool velocity) {
    const bool upscaled = sim.sim_ctx.upscaling != fs::Upscaler_Setting::None;
    const std::array<uint32_t, 3> scalar_size =
        fs::size_of(sim, upscaled ? fs::Texture_Name::Advection_Upscaled : fs::Texture_Name::Advection);
    const std::array<uint32_t, 3> velocity_size = fs::size_of(sim, fs::Texture_Name::Velocity);
    const std::array<uint32_t, 3> scalar_blocks = mask_block_counts(scalar_size);
    const std::array<uint32_t, 3> velocity_blocks = mask_block_counts(velocity_size);

    const uint64_t scalar_voxels = scalars ? voxel_count(scalar_size) : 0;
    const uint64_t velocity_voxels = velocity ? voxel_count(velocity_size) : 0;
    Arena_Layout layout;
    // The 8-byte voxel areas come first from offset 0, so both start at multiples of 8, as the
    // uint64_t spans below need; a kind not asked for gets 0 bytes. For 32^3 grids with 4096-byte
    // pages: scalars at 0, velocity at 262144, masks at 524288 and 524352, end 524416, total 129
    // pages.
    const size_t data_at = aggregate_insert(&layout, scalar_voxels * 8, 2);
    const size_t velocity_at = aggregate_insert(&layout, velocity_voxels * 8, 2);
    const size_t mask_at = aggregate_insert(&layout, voxel_count(scalar_blocks), 1);
    const size_t velocity_mask_at = aggregate_insert(&layout, voxel_count(velocity_blocks), 1);
    const size_t total = aggregate_total(layout, size_t(sysconf(_SC_PAGESIZE)));

    // mmap refuses a length of 0, so an empty layout goes to the failure branch.
    void* region = total > 0 ? mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                             : MAP_FAILED;
    if (region == MAP_FAILED) {
        runtime::log_error("Cannot map {} bytes for the VDB read-back", total);
        return false;
    }
    // Recorded before the textures are made, so a later false still leaves the region in the state
    // for release.
    state->vdb_arena = region;
    state->vdb_reads_scalars = scalars;
    state->vdb_reads_velocity = velocity;
    state->vdb_scalar_size = scalar_size;
    state->vdb_velocity_size = velocity_size;
    state->vdb_arena_size = total;
    auto* base = static_cast<uint8_t*>(region);
    state->vdb_data = {reinterpret_cast<uint64_t*>(base + data_at), size_t(scalar_voxels)};
    state->vdb_velocity_data = {reinterpret_cast<uint64_t*>(base + velocity_at), size_t(velocity_voxels)};
    state->vdb_mask = {base + mask_at, size_t(voxel_count(scalar_blocks))};
    state->vdb_velocity_mask = {base + velocity_mask_at, size_t(voxel_count(velocity_blocks))};

    // The scalar mask chain is made even when scalars are off; the two-long velocity chain is made
    // only with velocity.
    std::optional<fs::Texture_Swap_Chain> mask = make_mask_chain(scalar_blocks, 1);
    if (!mask) return false;
    state->vdb_mask_chain = *mask;
    if (velocity) {
        std::optional<fs::Texture_Swap_Chain> velocity_mask = make_mask_chain(velocity_blocks, 2);
        if (!velocity_mask) return false;
        state->vdb_velocity_mask_chain = *velocity_mask;
    }
    return true;
}

bool volume_readback_fit(Export_State* state, const fs::Context& sim) {
    const bool upscaled = sim.sim_ctx.upscaling != fs::Upscaler_Setting::None;
    const std::array<uint32_t, 3> scalar_size =
        fs::size_of(sim, upscaled ? fs::Texture_Name::Advection_Upscaled : fs::Texture_Name::Advection);
    if (scalar_size == state->vdb_scalar_size && fs::size_of(sim, fs::Texture_Name::Velocity) == state->vdb_velocity_size)
        return true;
    // The read-back memory holds the captured grids: other sizes would overrun it.
    if (state->vdb_captured) {
        runtime::log_error("The simulation grid changed size during the VDB export");
        return false;
    }
    // Init reads the sizes again and gets the flags recorded by the first init.
    volume_readback_release(state);
    return volume_readback_init(state, sim, state->vdb_reads_scalars, state->vdb_reads_velocity);
}

void volume_readback_release(Export_State* state) {
    // Pointer and size are reset, so a second call does not unmap again.
    if (state->vdb_arena != nullptr) munmap(state->vdb_arena, state->vdb_arena_size);
    state->vdb_arena = nullptr;
    state->vdb_arena_size = 0;
    fs::delete_texture_chain(state->vdb_mask_chain);
    fs::delete_texture_chain(state->vdb_velocity_mask_chain);
}

}  // namespace fumorant2
