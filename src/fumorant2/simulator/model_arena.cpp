/*
 * Carves the single model storage buffer into regions and lays out what each model and the
 * transformed-vertex buffer hold. model_block_layout and transformed_vertices_layout only compute
 * byte offsets. arena_reserve and arena_release keep the region list sorted and coalesced, and
 * model_arena_allocate combines a reservation with growing the GL buffer, copying live regions
 * into the new one.
 */
#include "fumorant2/simulator/model_arena.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// Example: 300 becomes 512, while 256 stays 256.
uint64_t round_up_256(uint64_t n) { return (n + 255) / 256 * 256; }

}  // namespace

// The vertices sit at offset 0. Example: 1000 vertices and 10 bones give bones_curr 80128,
// bones_prev 80896, bones_mask 81664 and size 81920.
Model_Block_Layout model_block_layout(uint64_t vertex_count, uint64_t bone_count) {
    Model_Block_Layout layout;
    layout.bones_curr = round_up_256(vertex_count * 80);
    layout.bones_prev = layout.bones_curr + round_up_256(bone_count * 64);
    layout.bones_mask = layout.bones_prev + round_up_256(bone_count * 64);
    layout.size = layout.bones_mask + round_up_256(bone_count * 16);
    return layout;
}

uint64_t arena_reserve(Arena& arena, uint64_t size) {
    std::vector<Arena_Region>& r = arena.regions;
    for (size_t i = 0; i < r.size(); ++i) {
        if (!r[i].free || r[i].size < size) continue;
        uint64_t remainder = r[i].size - size;
        r[i].free = false;
        r[i].size = size;
        // Because no two free regions are adjacent, the split-off remainder never lands beside
        // another free region.
        if (remainder > 0) r.insert(r.begin() + ptrdiff_t(i) + 1, {r[i].offset + size, remainder, true});
        return r[i].offset;
    }
    // When no free region fits, the block goes after the last region, even if that region is free.
    uint64_t end = r.empty() ? 0 : r.back().offset + r.back().size;
    r.push_back({end, size, false});
    return end;
}

bool arena_release(Arena& arena, uint64_t offset) {
    std::vector<Arena_Region>& r = arena.regions;
    auto it = std::lower_bound(r.begin(), r.end(), offset,
                               [](const Arena_Region& region, uint64_t o) { return region.offset < o; });
    if (it == r.end() || it->offset != offset) return false;
    size_t i = size_t(it - r.begin());
    r[i].free = true;
    // Merging backwards and then forwards keeps the list free of adjacent free regions.
    while (i > 0 && r[i - 1].free) {
        r[i - 1].size += r[i].size;
        r.erase(r.begin() + ptrdiff_t(i));
        --i;
    }
    if (i + 1 < r.size() && r[i + 1].free) {
        r[i].size += r[i + 1].size;
        r.erase(r.begin() + ptrdiff_t(i) + 1);
    }
    return true;
}

std::optional<uint64_t> model_arena_allocate(Simulation_Context& storage, uint64_t size) {
    uint64_t start = arena_reserve(storage.model_arena, size);
    uint64_t end = start + size;
    // A block ending exactly at the buffer's end also triggers growth.
    if (end < uint64_t(storage.ssbo_model_size)) return start;

    // The size doubles until the block fits. Example: a 128 MiB buffer and a block ending at 200
    // MiB grow to 256 MiB.
    uint64_t new_size = std::max<uint64_t>(uint64_t(storage.ssbo_model_size), 1);
    while (new_size < end) new_size *= 2;
    std::optional<uint32_t> grown = create_ssbo(new_size);
    if (!grown) {
        runtime::log_error("Model storage cannot grow to {} bytes", new_size);
        // Releasing the fresh reservation undoes its split or append, leaving the region list as
        // it was.
        arena_release(storage.model_arena, start);
        return std::nullopt;
    }
    for (const Arena_Region& region : storage.model_arena.regions) {
        // The new block holds no data yet, so it is not copied.
        if (region.free || region.offset == start) continue;
        glCopyNamedBufferSubData(storage.ssbo_model, *grown, GLintptr(region.offset), GLintptr(region.offset),
                                 GLsizeiptr(region.size));
    }
    delete_ssbo(storage.ssbo_model);
    storage.ssbo_model = *grown;
    storage.ssbo_model_size = int64_t(new_size);
    return start;
}

// Example: counts of 100, none, 50 and 20 give offsets 0, 0, 100 and 150, for 170 vertices or
// 10880 bytes, rounded up to 11008.
Transformed_Vertices_Layout transformed_vertices_layout(const std::array<std::optional<uint64_t>, 4>& vertex_counts) {
    Transformed_Vertices_Layout layout;
    uint64_t total = 0;
    for (size_t i = 0; i < vertex_counts.size(); ++i) {
        if (!vertex_counts[i]) continue;
        layout.offsets[i] = total;
        total += *vertex_counts[i];
    }
    layout.size = round_up_256(total * 64);
    return layout;
}

}  // namespace fumorant_simulator
