#pragma once
// A grow-only arena of reserved virtual memory for a grid's leaf values. Pieces are
// 64-byte aligned and zero-filled (fresh pages); nothing is freed singly, everything
// goes at once with the grid. Tree-fill jobs carve from it on several threads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "taskpool/sync.h"

namespace assetry {

struct Volume_Arena {
    struct Block {
        uint8_t* base = nullptr;
        uint64_t size = 0;
    };
    taskpool::Mutex mutex;
    std::vector<Block> blocks;
    uint64_t used = 0;  // bytes handed out of the last block
};

constexpr uint64_t VOLUME_ARENA_MIN_BLOCK = 1 << 20;

// Reserves the first block; when that fails the arena stays empty and reserves on
// first use.
void volume_arena_init(Volume_Arena* arena, uint64_t first_reservation);
// Nil when the system refuses more memory.
uint8_t* volume_arena_alloc(Volume_Arena* arena, uint64_t size, uint64_t align);
void volume_arena_release(Volume_Arena* arena);

}  // namespace assetry
