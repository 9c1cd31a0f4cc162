#pragma once
// The model arena: one large storage buffer that holds the vertices, bone matrices and
// masks of every imported model, sub-allocated first-fit in regions that coalesce on
// release. The buffer grows by doubling and never shrinks.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "binser/names.h"

namespace fumorant_simulator {

struct Simulation_Context;

struct Arena_Region {
    uint64_t offset = 0;  // bytes into the model buffer
    uint64_t size = 0;
    bool free = false;
};
FUMO_RECORD_FIELDS(Arena_Region, offset, size, free)

// Regions sorted by offset tile the used prefix of the buffer without gaps; no two
// neighbours are both free.
struct Arena {
    std::vector<Arena_Region> regions;
};
FUMO_RECORD_FIELDS(Arena, regions)

// Where one model's blocks start in its region, in bytes from the region's start, each on
// a 256-byte boundary: vertices (80 bytes each), current and previous bone matrices (64
// bytes a bone each), bone masks (16 bytes a bone).
struct Model_Block_Layout {
    uint64_t bones_curr = 0;
    uint64_t bones_prev = 0;
    uint64_t bones_mask = 0;
    uint64_t size = 0;
};
Model_Block_Layout model_block_layout(uint64_t vertex_count, uint64_t bone_count);
inline uint64_t model_block_size(uint64_t vertex_count, uint64_t bone_count) {
    return model_block_layout(vertex_count, bone_count).size;
}

// First fit; a larger free region is split and its remainder stays free. Gives the start.
uint64_t arena_reserve(Arena& arena, uint64_t size);
// Frees the region starting at `offset` and merges it with free neighbours; false when no
// region starts there.
bool arena_release(Arena& arena, uint64_t offset);

inline constexpr uint64_t initial_model_storage_size = 134'217'728;  // 128 MiB

// Reserves a block and grows the buffer when the block reaches its end, copying every
// used region to the same offset in the new buffer. Nothing, with the arena as before,
// when the buffer cannot grow: a failed push never hands out another model's space.
std::optional<uint64_t> model_arena_allocate(Simulation_Context& storage, uint64_t size);

// Lays out the transformed vertices of the four model slots back to back (absent slots
// take no space) and gives the buffer size: 64 bytes a vertex, rounded up to 256.
struct Transformed_Vertices_Layout {
    std::array<uint64_t, 4> offsets = {};  // in vertices; 0 for an absent slot
    uint64_t size = 0;                     // bytes
};
Transformed_Vertices_Layout transformed_vertices_layout(const std::array<std::optional<uint64_t>, 4>& vertex_counts);

}  // namespace fumorant_simulator
