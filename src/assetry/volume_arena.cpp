#include "assetry/volume_arena.h"

#include <sys/mman.h>

#include <algorithm>

namespace assetry {

namespace {

// Blocks double up to this size so that a large volume needs few mappings.
constexpr uint64_t MAX_GROWTH_BLOCK = uint64_t{256} << 20;

bool reserve_block(Volume_Arena* arena, uint64_t size) {
    // MAP_NORESERVE: pages cost memory only once a leaf touches them.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    arena->blocks.push_back({static_cast<uint8_t*>(p), size});
    arena->used = 0;
    return true;
}

}  // namespace

void volume_arena_init(Volume_Arena* arena, uint64_t first_reservation) {
    taskpool::Lock_Guard held(arena->mutex);
    reserve_block(arena, std::max(first_reservation, VOLUME_ARENA_MIN_BLOCK));
}

uint8_t* volume_arena_alloc(Volume_Arena* arena, uint64_t size, uint64_t align) {
    taskpool::Lock_Guard held(arena->mutex);
    if (!arena->blocks.empty()) {
        const Volume_Arena::Block& last = arena->blocks.back();
        uint64_t start = (arena->used + align - 1) & ~(align - 1);
        if (start <= last.size && size <= last.size - start) {
            arena->used = start + size;
            return last.base + start;
        }
    }
    uint64_t grown = arena->blocks.empty() ? VOLUME_ARENA_MIN_BLOCK
                                           : std::min(arena->blocks.back().size * 2, MAX_GROWTH_BLOCK);
    // Mappings are page aligned, which covers any alignment asked for here.
    if (!reserve_block(arena, std::max({grown, size, VOLUME_ARENA_MIN_BLOCK}))) return nullptr;
    arena->used = size;
    return arena->blocks.back().base;
}

void volume_arena_release(Volume_Arena* arena) {
    taskpool::Lock_Guard held(arena->mutex);
    for (const Volume_Arena::Block& b : arena->blocks) munmap(b.base, b.size);
    arena->blocks.clear();
    arena->used = 0;
}

}  // namespace assetry
